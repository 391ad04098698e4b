#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/command_header.h"
#include "serial/deadline.h"
#include "serial/rs232c.h"
#include "writer/identification_text.h"
#include "writer/operator_panel.h"

namespace romwriter {

struct ChipFindings;
struct ChipVerification;

// Every reply the writer owes must arrive within this time of the start of its read.
inline constexpr std::chrono::milliseconds kLineTimeout{2000};
// A programming run whose writer sends no write-status byte for this long is given up.
inline constexpr std::chrono::milliseconds kWriteStatusTimeout{30000};
// How often a writer reports progress is its own affair: as often as once per byte of the range,
// and this many bytes more (a last partial block, a closing 100%). A stream beyond that is a
// writer out of step.
inline constexpr std::int64_t kSurplusProgressAllowance = 16;
// The image's bytes go to the port this many at a time, one write each, and a programming run
// looks for the writer's write-status bytes after each: every write and every look is a trip
// into the system, and on the line the bytes go out back to back either way. A writer sends
// about one status byte per byte programmed at most, so no more than this many wait between
// two looks, far inside the receive queue, and a write error or an early finish is seen within
// this many bytes, fewer than the transmit queue holds ahead of the writer anyway.
inline constexpr std::int32_t kBytesPerWrite = 64;

struct WriterTimeouts {
  std::chrono::milliseconds line = kLineTimeout;  // rs232c1's rxtimeout and txtimeout
  std::chrono::milliseconds writeStatus = kWriteStatusTimeout;
};

// How an operation ended, for callers that act on it (the command-line tool's exit status).
// The user has already been told everything through the operator panel.
enum class OperationOutcome {
  Done,                 // the operation's success text was shown
  Failed,               // a transfer or read failed, a reply did not come whole, the writer
                        // reported a failure or a write error, the checksums differ, the chip
                        // is not blank, the writer stopped sending write-status bytes, or the
                        // operation refused to start (a ROM type text that names no type, an
                        // address range inverted or outside the image buffer)
  Declined,             // the user answered No: to programming a chip that is not blank, or
                        // to sending a file with bad lines
  ImageNotLoaded,       // the image file could not be loaded; the port was not touched
  PortNotOpened,        // the serial port could not be opened
  WriterNotIdentified,  // no writer answered, or its answer differs
  Cancelled,            // the run was asked to stop, and stopped between two exchanges
};

// What a probe of a port found.
enum class WriterProbeResult {
  Answered,       // the identification answer came as expected
  OtherAnswer,    // something answered, but not with the expected answer
  Silent,         // nothing answered within the line time-out
  PortNotOpened,  // the port could not be opened
};

struct WriterProbe {
  WriterProbeResult result;
  std::string text;  // what the user is told: the status text, then the answer or the reason
};

// The link to the writer and the user operations, one connection per operation. An operation
// runs on one thread, the one that calls the panel (an OperationThread in both faces). While it
// runs, the page control is disabled, so no second operation can start meanwhile.
class WriterOperations {
 public:
  // `lineEvents` carries rs232c1's line events to this thread; by default a LineEventQueue.
  // `ports` opens rs232c1's port: ports from NativeCommPortSystem(token) end the operation at
  // its next wait once the token is set.
  explicit WriterOperations(OperatorPanel& panel, WriterTimeouts timeouts = {},
                            std::unique_ptr<LineEventDispatcher> lineEvents = nullptr,
                            std::shared_ptr<CommPortSystem> ports = NativeCommPortSystem());
  ~WriterOperations();
  WriterOperations(const WriterOperations&) = delete;
  WriterOperations& operator=(const WriterOperations&) = delete;

  // The serial port, with the writer's line settings; its port name is set at each OpenPort.
  Trs232c rs232c1;
  // Advanced by 16 for each progress byte of a programming run; reset when one starts.
  std::int32_t WriteProgress = 0;
  // The query and answer of the identification exchange; defaults until set.
  Identification identification;
  // Whether a 27xx whose bytes need an erase first may be programmed over at the user's Yes.
  // When false such a chip is refused without a question, so that a blanket Yes (the
  // command-line tool's --yes without --force) never spoils it.
  bool mayProgramOverConflicts = true;
  // Whether programming from the image file or buffer reads the range back afterwards and
  // compares it with the image: the run is done only when the chip equals it.
  bool verifyAfterProgramming = false;
  // Set from another thread to stop a programming run where the writer waits for nothing: before
  // its blank check, before the data go out, before the read-back, or at a question about the
  // chip. An exchange under way runs to its end, so that the writer is never left in the middle
  // of a command; the run then ends as Cancelled.
  const std::atomic<bool>* stopRequest = nullptr;
  // How many times every read of the chip into the PC reads it (a download, a verify, a
  // read-back, the read before programming over a chip that is not blank), 1 to kMostChipReads.
  // Reads that differ fail the operation, naming the addresses and the data bits: a loose pin
  // reads wrong now and then, with a matching checksum.
  int chipReads = 1;
  // Runs when a programming run from the image file or buffer has its image loaded and checked
  // and the writer has answered the blank check, before the chip is asked about and before
  // anything is sent: a production run takes the chip's serial number here and stamps it into
  // the panel's image. Anything but Done ends the run with that outcome, nothing sent.
  std::function<OperationOutcome()> beforeProgramming;

  // The link. An operation opens the port, identifies the writer and sends its command
  // header, exchanges its data, and closes the port on every way out.
  bool OpenPort();
  void ClosePort();

  // The user operations.
  OperationOutcome ProgramFromFile();          // load the image file, then program the chip with it
  OperationOutcome ProgramFromBuffer();        // program the chip with the image buffer
  OperationOutcome ProgramFromWriterMemory();  // program the chip from the writer's memory
  OperationOutcome UploadFile();          // load the image file and send it to the writer's memory
  OperationOutcome ReadChipToBuffer();    // read the chip into the image buffer
  OperationOutcome ReadChipIntoWriter();  // read the chip into the writer's memory
  OperationOutcome CompareChipWithWriter();  // compare the chip with the writer's memory
  OperationOutcome BlankCheck();
  // For a text that names a ROM type: set the range to its chip and query the checksum, which
  // tells the writer the type. Any other text is not sent. A port that does not open or a
  // writer that does not answer is told on the status line only, without a box or a beep.
  void AnnounceRomType();
  // Asks whatever is on `portName` for the writer's identification and tells the result on
  // the status line, without a box or a beep. A writer that answers is then asked for its
  // checksum, which leaves it at rest without changing what it holds.
  WriterProbe ProbeWriter(const std::string& portName);
  // Reads the chip over the range into a buffer of its own and compares it with the image
  // buffer, which stays as it is; the writer keeps the chip's bytes in its memory, as after
  // any read of the chip.
  ChipVerification VerifyChipAgainstBuffer();
  // Loads the image file as for a transfer, then VerifyChipAgainstBuffer: a file with bad
  // lines, or one that misses the range, would show its unread bytes as differences of the
  // chip, or an erased chip as equal to it, so such a load reads no chip.
  ChipVerification VerifyChipAgainstFile();
  // Loads the image file for a transfer over the range; anything but Done means nothing is to
  // be sent: the panel refused its bad lines or its bytes outside the range, or it gave no
  // byte in the range.
  OperationOutcome LoadImageToSend();
  // What the last read-back after programming found; empty until one has run.
  const ChipVerification& LastReadBack() const { return *lastReadBack_; }
  // What the last download, verify or programming run found on the chip: what a read holds,
  // reads that disagreed, the classes of a verify's differences. Every read and verify has
  // told it through the panel already.
  const ChipFindings& LastFindings() const { return *lastFindings_; }

 private:
  struct ChecksumReply {
    std::uint16_t value;  // missing bytes count as 0
    bool identified;      // the writer answered the query's identification
    bool received;        // identified, and both bytes arrived
  };
  // A blank check's exchange: the writer's answer, or how the link failed (already reported).
  struct BlankCheckReply {
    OperationOutcome link;  // Done when the result word came
    bool blank;             // the writer's answer, when it came
  };
  struct ResultTexts {
    std::string_view successStatus, successBox, failureStatus, failureBox;
  };

  // What one poll of the writer's write-status bytes found; the values are the writer's own
  // end-of-run bytes, with Pending for "nothing waiting".
  enum class WriteStatus : std::uint8_t { Done = 0, Pending = 1, WriteError = 255 };

  bool SendCommand(int op);
  void SendHeader(int op);
  void WriteHeader(const CommandHeader& header);
  void EndProbedExchange();
  // Sends a checksum query's header to a writer just identified and reads its answer, whose
  // value is not needed.
  void QueryChecksumOfIdentified(const CommandHeader& header);
  struct IdentificationReply {
    // The buffer's text up to its first zero byte: what is compared with the expected answer.
    // The answer is read over the query, so a short answer keeps the query's bytes after it.
    std::string text;
    std::string received;  // the bytes that came, as they came
  };
  IdentificationReply ExchangeIdentification();
  void rs232c1Open(Trs232c& sender);
  void rs232c1Close(Trs232c& sender);
  OperationOutcome Connect(int op);
  ChecksumReply QueryChecksumReply();
  OperationOutcome CompareChecksum(std::int32_t runningSum, std::string_view successText);
  BlankCheckReply RunBlankCheck();
  // What a programming run will write: the image buffer (whose fit over a chip that is not
  // blank can be checked) or the writer's memory (which the PC does not know).
  enum class PreCheckImage { Buffer, WriterMemory };
  // What the checks before programming found: Done to go on, else how the run ends; or a chip
  // that holds the image already, which needs no programming.
  struct PreCheck {
    OperationOutcome outcome;
    bool chipHoldsImage = false;
  };
  PreCheck BlankPreCheck(PreCheckImage image);
  PreCheck OverprogramPreCheck();  // overprogram_check.cpp
  // Reads the chip's range into `into` at the chip's addresses, then compares the checksums.
  OperationOutcome ReadChipOnce(std::int32_t start, std::int32_t end, ImageBuffer& into,
                                std::string_view successText);
  // Reads it chipReads times, into `into` the first time, and fails when any two reads differ.
  OperationOutcome ReadChipRange(std::int32_t start, std::int32_t end, ImageBuffer& into,
                                 std::string_view successText);
  // Tells what the range of the chip read holds, and keeps it in the findings.
  void ReportChipContents(std::int32_t start, std::int32_t end, const ImageBuffer& chip);
  OperationOutcome RunInWriterCheck(int op, const ResultTexts& texts);
  enum class StatusWait { Arrived, Silent, LineLost };
  // Waits for a received byte until `deadline`, letting the panel's messages run every slice
  // of the wait so the user's side stays painted.
  StatusWait AwaitInput(const Deadline& deadline);
  StatusWait AwaitWriteStatus();
  // Reads a reply the writer owes within the line time-out, waiting as AwaitInput does; false
  // when it did not come whole.
  bool ReadReply(std::span<std::uint8_t> reply);
  // The same, telling how many bytes came.
  std::size_t ReadReplyBytes(std::span<std::uint8_t> reply);
  OperationOutcome EndStatusWait(StatusWait why);
  WriteStatus PollWriteStatus();
  // The transfer-and-program run behind ProgramFromFile and ProgramFromBuffer.
  OperationOutcome ProgramRom();
  // The read-back after a programming run that succeeded, when asked for.
  OperationOutcome ReadBackIfAsked(OperationOutcome programmed);
  bool StopRequested() const;
  // Reads the chip over the range and compares it with the image buffer (chip_verify.cpp).
  ChipVerification CompareChipWithBuffer();
  // Ends a failed run: hides the bars it showed, shows the status text (unless empty: the status
  // line then keeps what it shows) and fails. The port is closed by the run's PortSession.
  OperationOutcome FailRun(std::string_view status, std::initializer_list<ProgressBarId> shownBars);
  // Refuses to start, with the reason shown, unless the ROM type box names a ROM type and the
  // address range runs upwards inside the image buffer.
  bool CanStart();
  void SetUpProgress(ProgressBarId bar, std::int32_t start, std::int32_t end);
  // The transfer bar once the range's bytes have moved.
  void EndTransferProgress(std::int32_t start, std::int32_t end);
  // Resets WriteProgress for a programming run over the range and bounds its progress bytes.
  void StartWriteProgress(std::int32_t start, std::int32_t end);
  // The programming bar at WriteProgress, but never past what the writer can have programmed:
  // how many progress bytes stand for how many bytes is the writer's own choice.
  void ShowWriteProgress();
  void CountProgressByte();
  void HideBothBars();

  OperatorPanel& panel_;
  WriterTimeouts timeouts_;
  std::unique_ptr<ChipVerification> lastReadBack_;
  std::unique_ptr<ChipFindings> lastFindings_;
  // The most progress bytes that the range being programmed explains, and how many came.
  std::int64_t progressBytesAllowed_ = 0;
  std::int64_t progressBytes_ = 0;
  // The bytes the writer has had to program so far: the programming bar's ceiling.
  std::int32_t programmable_ = 0;
  // Set once a progress byte has come for every byte of the range: the completion byte is
  // due by then, whatever progress still comes.
  std::optional<Deadline> completionDue_;
};

}  // namespace romwriter
