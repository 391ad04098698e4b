#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "writer/serial_counter.h"
#include "writer/serial_number.h"

namespace romwriter {

// The serial numbers of one production run over several ports. Each port takes its number only
// when its chip is ready to be programmed (the image loaded and checked, the writer answering),
// so a port that never reaches its chip uses up no number; and the ports take theirs in their
// order, whichever is ready first, so the first port's chip still gets the first number.
class SerialNumberTurns {
 public:
  // From the number file `file` when one is named (reserved there one at a time, while other
  // processes may take theirs), else counting on from the spec's start.
  SerialNumberTurns(const SerialNumberSpec& spec, std::string file, std::size_t ports);
  SerialNumberTurns(const SerialNumberTurns&) = delete;
  SerialNumberTurns& operator=(const SerialNumberTurns&) = delete;

  const SerialNumberSpec& Spec() const { return spec_; }
  const std::string& File() const { return file_; }

  // Port `port`'s number, taken once every port before it has taken its own or passed.
  ReservedSerialNumbers Take(std::size_t port);
  // Port `port` takes no number in this run.
  void Pass(std::size_t port);
  // Without a number file, the number the next run starts from; none once the width's largest
  // number has been given.
  std::optional<std::uint64_t> NextWithoutFile() const;

 private:
  ReservedSerialNumbers Reserve();
  // Marks the port's turn as over and lets the next ports go.
  void EndTurn(std::size_t port);

  const SerialNumberSpec spec_;
  const std::string file_;
  mutable std::mutex mutex_;
  std::condition_variable turnEnded_;
  std::vector<bool> ended_;            // whether each port has taken its number or passed
  std::size_t firstWaiting_ = 0;       // the first port whose turn has not ended
  std::optional<std::uint64_t> next_;  // without a file; none past the largest
};

}  // namespace romwriter
