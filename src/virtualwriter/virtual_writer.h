#pragma once

// A simulated writer: the writer's side of the protocol, served on a pseudo-terminal (or on a
// descriptor it is given), with a chip in its socket, its own 32 KiB memory, settable faults
// and a trace of every byte. It is the program's test peer and its demo mode.
//
//   auto created = VirtualWriter::OnPseudoTerminal();
//   VirtualWriter& writer = *created.writer;       // created.error says why when null
//   writer.setChip(image);                         // what the chip in the socket holds
//   writer.start();                                // serves on a thread of its own
//   ... open writer.slavePath() as the program's serial port ...
//   writer.waitForCompletedCommands(2, 1s);        // then assert on writer.chip(), trace()

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/command_header.h"
#include "virtualwriter/trace.h"
#include "virtualwriter/writer_faults.h"
#include "writer/identification.h"

namespace romwriter {

// One byte on a 9600 bit/s line: a start bit, eight data bits and a stop bit.
inline constexpr std::chrono::microseconds kByteTimeAt9600{1042};
// The writer's memory, and the largest chip (27256) its socket takes.
inline constexpr std::size_t kWriterMemorySize = 0x8000;

// How closely the writer keeps to the time that a 9600 bit/s line takes for each byte.
enum class LinePacing {
  None,  // as fast as the descriptor takes and gives bytes
  // The writer's own bytes at the line's pace; the bytes it receives as they come. A
  // pseudo-terminal takes at once whatever the program writes, where a serial port's transmit
  // queue would hold the program to the line's pace: reading those bytes at the line's pace
  // would leave the writer seconds behind a program that then waits 2 s for a reply.
  Replies,
  // Both directions at the line's pace, for measuring a run as a real line would time it.
  Strict,
};

struct VirtualWriterOptions {
  LinePacing pacing = LinePacing::None;
  // How long programming one byte takes (codes 1 and 2).
  std::chrono::microseconds programTimePerByte{0};
  // A progress byte after every this many bytes programmed (codes 1 and 2); 0 sends none
  // before the completion byte. Real writers differ in this.
  std::size_t bytesPerProgress = 16;
  // The chip's contents are loaded from this raw file when it exists, and saved to it by
  // saveChipFile. Empty: an erased chip, nothing saved.
  std::string chipFile;
  std::string idQuery{kDefaultIdQuery};
  std::string idAnswer{kDefaultIdAnswer};
  // Keeps every byte in the trace, for tests that look at it. Off, the trace stays empty and
  // memory stays flat however long the writer serves; the byte counts of waitForBytes go on
  // either way.
  bool keepTrace = false;
};

class VirtualWriter {
 public:
  struct Created {
    std::unique_ptr<VirtualWriter> writer;  // null on failure
    std::string error;                      // why it failed
  };

  // A writer on a new pseudo-terminal: the program opens slavePath() as its serial port.
  static Created OnPseudoTerminal(VirtualWriterOptions options = {});
  // A writer on a descriptor that it takes over (one end of a socket pair, say).
  static Created OnFd(int fd, VirtualWriterOptions options = {});

  VirtualWriter(const VirtualWriter&) = delete;
  VirtualWriter& operator=(const VirtualWriter&) = delete;
  ~VirtualWriter();  // stops serving and joins the thread

  // The pseudo-terminal's device path; empty for a writer on a given descriptor.
  const std::string& slavePath() const;

  // Serves on a background thread until stop(). Calling start() twice does nothing.
  void start();
  // Promptly ends the background serving and joins the thread; the chip, memory and trace
  // are kept, and start() serves again.
  void stop();
  // Serves on the calling thread (with no background thread running) until requestStop()
  // or a hang-up.
  void serve();
  // Asks serve() to return. Safe from any thread and from a signal handler. A writer stopped
  // this way does not serve again.
  void requestStop();
  // True once a hang-up fault has closed the line: the writer serves no more.
  bool hungUp() const;

  // The chip in the socket, 32 KiB whatever the type: a 2764 uses the first 8 KiB. Bytes
  // beyond the span given are erased (0xFF).
  void setChip(std::span<const std::uint8_t> bytes);
  void fillChip(std::uint8_t value);
  std::vector<std::uint8_t> chip() const;
  // Saves the chip to the options' chipFile; true when there is none to save to.
  bool saveChipFile(std::string* error = nullptr) const;

  // The writer's own 32 KiB memory (initially 0xFF).
  void setMemory(std::span<const std::uint8_t> bytes);
  void fillMemory(std::uint8_t value);
  std::vector<std::uint8_t> memory() const;

  void setFaults(const WriterFaults& faults);
  WriterFaults faults() const;
  // While held, codes 1 and 2 wait before each write-status byte, progress and completion
  // alike, and program nothing meanwhile: a test can let the program reach its wait for the
  // status before any status comes, and then release it.
  void holdWriteStatus(bool held);

  // Every byte received and sent, in order. A byte sent is in the trace before it reaches
  // the line, so whatever the program has read is there; a byte received is there once the
  // writer has taken it in (wait for that with waitForTrace).
  std::vector<TraceEntry> trace() const;
  std::vector<std::uint8_t> received() const;
  std::vector<std::uint8_t> sent() const;
  void clearTrace();
  // Waits until the trace holds at least count bytes that went this way (counted from the
  // last clearTrace); false on timeout.
  bool waitForBytes(TraceDirection direction, std::size_t count,
                    std::chrono::milliseconds timeout) const;
  // Waits until done(trace) holds, or the timeout passes; false on timeout. done runs with
  // the writer's state locked, after every byte: keep it cheap (waitForBytes is, for long
  // transfers) and call nothing of the writer from it.
  bool waitForTrace(const std::function<bool(std::span<const TraceEntry>)>& done,
                    std::chrono::milliseconds timeout) const;

  // Every command header received, in order (kept across clearTrace).
  std::vector<HeaderFields> headers() const;
  // Commands served to their end: the last reply sent, or an unknown command ignored.
  std::size_t completedCommands() const;
  bool waitForCompletedCommands(std::size_t count, std::chrono::milliseconds timeout) const;
  // Waits until the writer has seen `count` programs close its pseudo-terminal, each time
  // freeing the line for the next (see serve); false on timeout.
  bool waitForLinesFreed(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  struct Impl;
  explicit VirtualWriter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace romwriter
