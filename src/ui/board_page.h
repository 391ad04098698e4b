#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/board_dump.h"
#include "board/socket_check.h"
#include "board/socket_run.h"
#include "platform/cancellation_token.h"
#include "ui/operation_panel.h"
#include "writer/identification_text.h"
#include "writer/operation_thread.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace romwriter {

class Dialogs;

// What a socket's connection takes from the window when its run starts: the writer's
// identification texts and how many times each read reads the chip.
struct BoardConnection {
  Identification identification;
  int chipReads = 1;
};

// The page "ボード": a board file's sockets in a table, each with its image's sums and whether
// it may be programmed, and a button per socket that works on the chip in the writer (program
// and verify, verify, or read into a copy of the board), one socket at a time on a thread of
// its own, as romwriter-cli board runs it; "ラベル" saves the chips' labels. While a socket
// runs, it is the operations' panel on the window's thread: the socket's type, range and image
// file, its own status line and bar; questions go to the window.
class BoardPage final : public QWidget, public OperatorPanel {
  Q_OBJECT

 public:
  // `window` asks the questions, beeps and keeps each socket's end on its status line and log;
  // `port` gives the writer page's port and `connection` the rest of its connection when a
  // socket starts. `title` captions the page's boxes.
  BoardPage(OperatorPanel& window, Dialogs& dialogs, const std::string& title,
            std::function<std::string()> port, std::function<BoardConnection()> connection,
            QWidget* parent = nullptr);
  // A run still going is cut short: its port is cancelled, its questions answered No.
  ~BoardPage() override;

  // "開く…": a board file chosen, read and checked; OpenBoardFile does it for a name.
  void OpenClick();
  bool OpenBoardFile(const QString& fileName);
  // A socket's button: the chosen action on its chip. False, and nothing starts, while a
  // socket runs, when its image may not be programmed, or when the read's copy has no place.
  bool SocketButtonClick(const QString& label);
  // "ラベル…": every socket's label, saved as PDF or SVG by the name's extension.
  void LabelsClick();
  bool Running() const { return m_thread.Running() || m_running; }
  // The result column's text for the socket, for the tests and the log.
  QString ResultText(const QString& label) const;

  std::int32_t StartAddress() override { return m_settings.start; }
  std::int32_t EndAddress() override { return m_settings.end; }
  std::string RomTypeText() override { return m_settings.romType; }
  std::string PortName() override { return m_port; }
  void ShowStatus(std::string_view text) override;
  void ShowStatusAtOnce(std::string_view text) override { ShowStatus(text); }
  void Beep() override { m_window.Beep(); }
  void ShowMessage(std::string_view text) override { ShowStatus(text); }
  bool AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) override;
  void ShowWriterChecksum(std::uint16_t) override {}
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override {}
  void SetPageControlEnabled(bool) override {}
  // The socket's image, placed as the board says, refused when its CRC-32 is not the board's.
  bool LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) override;
  // The table has said so already; a board's image is fixed in its file, not sent as it is.
  bool SendDespiteBadLines(const LoadDiagnostics&) override { return false; }
  bool LoadAgainWithOffset(std::string_view, std::optional<std::int64_t>) override { return false; }
  bool SendDespiteBytesOutside(std::string_view) override { return m_settings.partial; }
  void ApplyRomType() override {}
  ImageBuffer& ImageBuf() override { return m_image; }

 signals:
  // Around each socket's run: the window keeps its pages still meanwhile.
  void runStarted();
  void runEnded();

 private:
  struct Row {
    BoardSocket socket;
    SocketCheck check;
  };

  void ShowBoard();
  void ShowRow(int row);
  void ShowEnd(int row, const SocketRun& run);
  SocketAction ChosenAction() const;
  // The copy the chips are read into, asked for at the first read of a board.
  bool ReadyDump();
  int RowOf(const QString& label) const;

  OperatorPanel& m_window;
  Dialogs& m_dialogs;
  std::string m_title;
  std::function<std::string()> m_portOfWindow;
  std::function<BoardConnection()> m_connection;
  QLabel* m_boardLabel;
  QComboBox* m_action;
  QPushButton* m_labelsButton;
  QTableWidget* m_table;
  QProgressBar* m_progress;
  QLabel* m_status;

  std::string m_boardPath;
  Board m_board;
  std::vector<Row> m_rows;
  std::optional<BoardDump> m_dump;
  // The running socket's, read by the run on its thread; the window's thread leaves them alone
  // until the run has ended.
  BoardSocket m_socket;
  SocketSettings m_settings;
  std::string m_port;
  ImageBuffer m_image{};
  bool m_running = false;
  CancellationToken m_cancellation;
  OperationPanel m_panel;
  OperationThread m_thread;
};

}  // namespace romwriter
