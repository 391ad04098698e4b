#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "writer/serial_number.h"

namespace romwriter {

// Why no number could be taken.
enum class SerialNumberFailure {
  None,
  NotANumberFile,  // the file holds something else than one decimal line, or is no regular file
  PastLargest,     // the numbers would not fit
  NotSaved,        // the file could not be replaced, or its lock not taken
};

// The first of the numbers taken, or why none could be: the window phrases the failure in its
// own words, romwriter-cli prints `error`, which names the file.
struct ReservedSerialNumbers {
  std::optional<std::uint64_t> first;
  SerialNumberFailure failure = SerialNumberFailure::None;
  std::string error;
};

// The next number a serial number file keeps; none when there is no file, it is not a regular
// file of one decimal line, or it says that every number has been given.
std::optional<std::uint64_t> ReadSerialCounter(const std::string& path);

// A serial number file keeps the next serial number between runs, as one decimal line. Takes
// `count` numbers from `spec.start`, or from the file's number when the file exists, and
// replaces the file with the number after them (whole or not at all). The read and the
// replacement happen under the exclusive lock of a file beside it (its name with ".lock"
// behind), so that any number of processes and windows sharing the file never take a number
// twice. The number after the last one of the width is kept too, and refuses the next run.
ReservedSerialNumbers ReserveSerialNumbers(const std::string& path, const SerialNumberSpec& spec,
                                           std::uint64_t count);

// What ReserveSerialNumbers would answer now, taking nothing: a run checks its file before the
// first chip. Another process may still take the numbers before this one does.
ReservedSerialNumbers PeekSerialNumbers(const std::string& path, const SerialNumberSpec& spec,
                                        std::uint64_t count);

// The window's words for a failure with the number file `path`.
std::string SerialNumberFailureText(SerialNumberFailure failure, const std::string& path);

}  // namespace romwriter
