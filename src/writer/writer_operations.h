#pragma once

#include <chrono>
#include <cstdint>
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

  // The link. An operation calls OpenPort, then SendCommand, then exchanges its data, and
  // calls ClosePort on every way out.
  bool OpenPort();
  void ClosePort();
  bool SendCommand(int op);
  void rs232c1Open(Trs232c& sender);
  void rs232c1Close(Trs232c& sender);

  // The replies. QueryChecksum runs on the open port; 0 when the writer was not identified.
  std::uint16_t QueryChecksum();
  // A whole exchange of its own; false for a chip that is not blank and for every failure.
  bool CheckBlank();
  // 0 when the writer reported completion, 255 on an error, 1 when no byte is waiting.
  std::uint8_t PollWriteStatus();
  // The transfer-and-program run behind Button1Click and Button2Click, which disable the page
  // control around it.
  OperationOutcome ProgramRom();

  // The user operations, named after the controls that start them in the window.
  OperationOutcome Button1Click();   // load the image file, then program the chip with it
  OperationOutcome Button2Click();   // program the chip with the image buffer
  OperationOutcome B2Click();        // program the chip from the writer's memory
  OperationOutcome B3Click();        // load the image file and send it to the writer's memory
  OperationOutcome Button8Click();   // read the chip into the image buffer
  OperationOutcome Button9Click();   // read the chip into the writer's memory
  OperationOutcome Button11Click();  // compare the chip with the writer's memory
  OperationOutcome B8Click();        // blank check
  void ComboBox2Change();            // announce a new ROM type with a checksum query

 private:
  struct ChecksumReply {
    std::uint16_t value;  // missing bytes count as 0
    bool received;        // identified, and both bytes arrived
  };
  struct ResultTexts {
    std::string_view successStatus, successBox, failureStatus, failureBox;
  };

  OperationOutcome Connect(int op);
  ChecksumReply QueryChecksumReply();
  OperationOutcome CompareChecksum(std::int32_t runningSum, std::string_view successText);
  OperationOutcome RunBlankCheck();
  OperationOutcome BlankPreCheck();
  OperationOutcome RunInWriterCheck(int op, const ResultTexts& texts);
  enum class StatusWait { Arrived, Silent, LineLost };
  StatusWait AwaitWriteStatus();
  OperationOutcome EndStatusWait(StatusWait why);
  bool CheckImageRange(std::int32_t start, std::int32_t end);
  void SetUpProgress(ProgressBarId bar, std::int32_t start, std::int32_t end);
  void HideBothBars();

  OperatorPanel& panel_;
  WriterTimeouts timeouts_;
};

}  // namespace romwriter
