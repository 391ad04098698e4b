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

// Collects what a load shows on the status line, in order, a run of one diagnostic as the
// command-line tool prints it: "アドレスオーバー行:7<65536> ×8".
struct StatusLog {
  Texts texts;
  StatusSink Sink() {
    return [this](const std::string& text, std::uint64_t repeats) {
      texts.push_back(RunText(text, repeats));
    };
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
