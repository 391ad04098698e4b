#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace romwriter {

// Misbehaviour of the virtual writer, for tests of the program's failure paths. A set of
// faults holds from the moment it is set until the next one is set.
struct WriterFaults {
  // Identification queries get no answer at all.
  bool noAnswer = false;
  // Sent in place of the identification answer: a wrong text, or a short one.
  std::optional<std::string> answer;
  // The result word of codes 5, 7 and 8, whatever the chip holds.
  std::optional<std::uint16_t> resultWord;
  // The checksum of code 9 is one more than the sum (modulo 65536).
  bool checksumOffByOne = false;
  // Code 9 gets no reply.
  bool noChecksum = false;
  // Programming this chip address (codes 1 and 2) fails with the write-status byte 0xFF.
  std::optional<std::uint16_t> writeErrorAt;
  // Programming this chip address (codes 1 and 2) reports success but leaves the cell as it
  // was: a weak cell that only reading the chip back finds.
  std::optional<std::uint16_t> unprogrammedAt;
  // Codes 1 and 2 send this many write-status bytes and then no more, completion included,
  // while the writer goes on programming in silence.
  std::optional<std::size_t> statusBytesBeforeStall;
  // Codes 1 and 2 send this many progress bytes more than the range explains, after the last
  // byte is programmed and before completion.
  std::size_t surplusProgressBytes = 0;
  // A loose pin or a dirty socket: the first read of this chip address to the PC (code 4)
  // after the faults were set gives its byte with `flippedBits` inverted, and every later read
  // the byte as it is. The writer sums what it read, so its checksum matches the wrong byte.
  struct Misread {
    std::uint16_t address = 0;
    std::uint8_t flippedBits = 0;
  };
  std::optional<Misread> misreadOnce;
  // Waited before every reply: an identification answer, a result word, a checksum, each
  // write-status byte, and the data of a read to the PC.
  std::chrono::milliseconds replyDelay{0};
  // The writer closes its side of the line once this many bytes, both ways together and
  // counted from when the faults were set, have crossed it. That ends the writer's serving.
  std::optional<std::size_t> hangUpAfterBytes;
};

}  // namespace romwriter
