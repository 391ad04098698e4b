#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "serial/rs232c.h"
#include "writer/identification_text.h"
#include "writer/operator_panel.h"

namespace romwriter {

// Every reply the writer owes must arrive within this time of the start of its read.
inline constexpr std::chrono::milliseconds kLineTimeout{2000};
// A programming run whose writer sends no write-status byte for this long is given up.
inline constexpr std::chrono::milliseconds kWriteStatusTimeout{30000};

struct WriterTimeouts {
  std::chrono::milliseconds line = kLineTimeout;  // rs232c1's rxtimeout and txtimeout
  std::chrono::milliseconds writeStatus = kWriteStatusTimeout;
};

// How an operation ended, for callers that act on it (the command-line tool's exit status).
// The user has already been told everything through the operator panel.
enum class OperationOutcome {
  Done,                 // the operation's success text was shown
  Failed,               // a transfer or read failed, the writer reported a failure or a
                        // write error, the checksums differ, the chip is not blank, the
                        // writer stopped sending write-status bytes, or the address range
                        // lies outside the image buffer
  Declined,             // the user answered No to programming a chip that is not blank
  ImageNotLoaded,       // the image file could not be loaded; the port was not touched
  PortNotOpened,        // the serial port could not be opened
  WriterNotIdentified,  // no writer answered, or its answer differs
};

// The link to the writer and the user operations, one connection per operation. Runs on one
// thread, the panel's. While an operation runs, the page control is disabled, so no second
// operation can start from the panel's ProcessMessages.
class WriterOperations {
 public:
  // `lineEvents` carries rs232c1's line events to this thread; by default a LineEventQueue.
  explicit WriterOperations(OperatorPanel& panel, WriterTimeouts timeouts = {},
                            std::unique_ptr<LineEventDispatcher> lineEvents = nullptr);
  WriterOperations(const WriterOperations&) = delete;
  WriterOperations& operator=(const WriterOperations&) = delete;

  // The serial port, with the writer's line settings; its port name is set at each OpenPort.
  Trs232c rs232c1;
  // Advanced by 16 for each progress byte of a programming run; reset when one starts.
  std::int32_t WriteProgress = 0;
  // The query and answer of the identification exchange; defaults until set.
  Identification identification;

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
  void AnnounceRomType();  // set the range to the new ROM type's chip and query the checksum

 private:
  struct ChecksumReply {
    std::uint16_t value;  // missing bytes count as 0
    bool received;        // identified, and both bytes arrived
  };
  struct ResultTexts {
    std::string_view successStatus, successBox, failureStatus, failureBox;
  };

  // What one poll of the writer's write-status bytes found; the values are the writer's own
  // end-of-run bytes, with Pending for "nothing waiting".
  enum class WriteStatus : std::uint8_t { Done = 0, Pending = 1, WriteError = 255 };

  bool SendCommand(int op);
  void rs232c1Open(Trs232c& sender);
  void rs232c1Close(Trs232c& sender);
  OperationOutcome Connect(int op);
  // 0 when the writer was not identified.
  std::uint16_t QueryChecksum();
  ChecksumReply QueryChecksumReply();
  OperationOutcome CompareChecksum(std::int32_t runningSum, std::string_view successText);
  OperationOutcome RunBlankCheck();
  OperationOutcome BlankPreCheck();
  OperationOutcome RunInWriterCheck(int op, const ResultTexts& texts);
  enum class StatusWait { Arrived, Silent, LineLost };
  StatusWait AwaitWriteStatus();
  OperationOutcome EndStatusWait(StatusWait why);
  WriteStatus PollWriteStatus();
  // The transfer-and-program run behind ProgramFromFile and ProgramFromBuffer.
  OperationOutcome ProgramRom();
  // Ends a failed run: hides the bars it showed, shows the status text (unless empty: the status
  // line then keeps what it shows) and fails. The port is closed by the run's PortSession.
  OperationOutcome FailRun(std::string_view status, std::initializer_list<ProgressBarId> shownBars);
  bool CheckImageRange(std::int32_t start, std::int32_t end);
  void SetUpProgress(ProgressBarId bar, std::int32_t start, std::int32_t end);
  void HideBothBars();

  OperatorPanel& panel_;
  WriterTimeouts timeouts_;
};

}  // namespace romwriter
