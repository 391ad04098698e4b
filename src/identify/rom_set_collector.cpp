/*
 * Gathers one DatabaseSet between Begin and End and hands it to the sink at End. Describe, Add and
 * End outside such a pair do nothing. The name and description are capped at kLongestDatabaseText.
 */
#include "identify/rom_set_collector.h"

#include <algorithm>

#include "identify/rom_attributes.h"

namespace romwriter {

void RomSetCollector::Begin(std::optional<std::string> name, bool clone) {
  // Starts empty, so a Begin without an End drops the unfinished set.
  set_ = {};
  set_.clone = clone;
  if (name && name->size() > kLongestDatabaseText) name->resize(kLongestDatabaseText);
  set_.name = std::move(name);
  inSet_ = true;
}

void RomSetCollector::Describe(std::string_view text) {
  if (!inSet_) return;
  // room is zero once the cap is reached; min keeps the subtraction from wrapping.
  const std::size_t room = kLongestDatabaseText - std::min(kLongestDatabaseText, set_.description.size());
  set_.description.append(text.substr(0, room));
}

void RomSetCollector::Add(DatabaseRom rom) {
  if (inSet_) set_.roms.push_back(std::move(rom));
}

void RomSetCollector::End() {
  if (!inSet_) return;
  inSet_ = false;
  // sink_ is a reference, so the sink must outlive the collector.
  sink_(set_);
}

}  // namespace romwriter
