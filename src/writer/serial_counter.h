#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace romwriter {

// Why no number could be taken.
enum class SerialNumberFailure {
  None,
  NotANumberFile,  // the file holds something else than one decimal line
  PastLargest,     // the numbers would not fit
  NotSaved,        // the file could not be replaced
};

// The first of the numbers taken, or why none could be: the window phrases the failure in its
// own words, romwriter-cli prints `error`, which names the file.
struct ReservedSerialNumbers {
  std::optional<std::uint64_t> first;
  SerialNumberFailure failure = SerialNumberFailure::None;
  std::string error;
};

// The next number a serial number file keeps; none when there is no file or it holds
// something else than one decimal line.
std::optional<std::uint64_t> ReadSerialCounter(const std::string& path);

// A serial number file keeps the next serial number between runs, as one decimal line. Takes
// `count` numbers from `start`, or from the file's number when the file exists, and replaces
// the file with the number after them (whole or not at all) before any chip gets one: a run cut
// short by a kill or a failed chip never gives a number twice. No more than `largest`.
ReservedSerialNumbers ReserveSerialNumbers(const std::string& path, std::uint64_t start,
                                           std::uint64_t count, std::uint64_t largest);

}  // namespace romwriter
