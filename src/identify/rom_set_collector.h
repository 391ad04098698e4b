#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "identify/database_set.h"

namespace romwriter {

// Gathers one set while a reader goes through its entry, and hands it on whole at its end: the
// readers of every format build their sets through it.
class RomSetCollector {
 public:
  explicit RomSetCollector(const DatabaseSetSink& sink) : sink_(sink) {}

  void Begin(std::optional<std::string> name, bool clone = false);
  bool InSet() const { return inSet_; }
  // The description may come in pieces (XML character data); they are joined.
  void Describe(std::string_view text);
  void Add(DatabaseRom rom);
  void End();

 private:
  const DatabaseSetSink& sink_;
  DatabaseSet set_;
  bool inSet_ = false;
};

}  // namespace romwriter
