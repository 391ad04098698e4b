#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/byte_sink.h"
#include "image/line_diagnostic.h"

namespace romwriter::test {

using Texts = std::vector<std::string>;
using Stores = std::vector<std::pair<std::int64_t, std::uint8_t>>;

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

// Every byte a reader or filter hands on, with its address, in order.
struct RecordingSink : ByteSink {
  Stores stores;
  void Put(std::int64_t address, std::span<const std::uint8_t> bytes) override {
    for (std::uint8_t byte : bytes) stores.emplace_back(address++, byte);
  }
};

}  // namespace romwriter::test
