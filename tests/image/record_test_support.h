#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/line_diagnostic.h"
#include "image/staging_area.h"

namespace romwriter::test {

using Texts = std::vector<std::string>;
using Stores = std::vector<std::pair<std::uint32_t, std::uint8_t>>;

// Collects what a load shows on the status line, in order.
struct StatusLog {
  Texts texts;
  StatusSink Sink() {
    return [this](const std::string& text) { texts.push_back(text); };
  }
};

inline std::unique_ptr<StagingBuf> ErasedStaging() {
  auto staging = std::make_unique<StagingBuf>();
  staging->fill(0xFF);
  return staging;
}

inline std::unique_ptr<StagingBuf> StagingWith(const Stores& stores) {
  auto staging = ErasedStaging();
  for (const auto& [address, value] : stores) (*staging)[address] = value;
  return staging;
}

}  // namespace romwriter::test
