/*
 * Shows a board file's sockets as a table and runs one chip operation at a time, for the socket
 * whose button is clicked. Opening a board checks each socket's image. A click takes that socket's
 * settings and starts the writer on m_thread; when the run ends, ShowEnd is posted back through
 * m_panel, fills the result cell and clears m_running. During a run the page answers the writer's
 * questions, progress, status and image loads through AskYesNo, SetProgress, LoadImageFile and the
 * rest, reading m_socket and m_settings, so those must stay fixed until ShowEnd. Reads share one
 * BoardDump for each opened board, and a label sheet can be saved once every socket is ready.
 */
#include "ui/board_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "board/board_file.h"
#include "board/label_sheet.h"
#include "image/load_diagnostics.h"
#include "ui/dialogs.h"
#include "ui/page_controls.h"
#include "ui/run_progress_bar.h"
#include "ui/ui_text.h"
#include "writer/chip_record.h"
#include "writer/range_checksum.h"
#include "writer/writer_operations.h"

namespace romwriter {
namespace {

// The reason the port of a run still going is cancelled for.
constexpr int kPageGone = 1;

// The result stands beside the socket's button, both in sight however narrow the window.
enum Column {
  // The values follow the order of the header labels given in the constructor, and kNote + 1 is
  // the column count, so a new column goes before kNote, with its label in the same place.
  kSocket,
  kResult,
  kType,
  kFile,
  kPlacement,
  kSum16,
  kCrc32,
  kExpected,
  kImage,
  kNote
};

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Upper-cases the digits but keeps the prefix lower: value 0x1f with 4 digits gives 0x001F.
QString Hex(unsigned value, int digits) {
  return QStringLiteral("0x%1")
      .arg(value, digits, 16, QLatin1Char('0'))
      .toUpper()
      .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

// A socket with no expected CRC shows a dash, not a mismatch.
QString ExpectedText(const std::optional<bool>& matches) {
  if (!matches) return QStringLiteral("-");
  return *matches ? UiText("一致") : UiText("不一致");
}

}  // namespace

// The port and connection functions are called at each click, so every run uses the window's
// choice as it stands at that moment.
BoardPage::BoardPage(OperatorPanel& window, Dialogs& dialogs, const std::string& title,
                     std::function<std::string()> port,
                     std::function<BoardConnection()> connection, QWidget* parent)
    : QWidget(parent),
      m_window(window),
      m_dialogs(dialogs),
      m_title(title),
      m_portOfWindow(std::move(port)),
      m_connection(std::move(connection)),
      m_panel(*this, *this) {
  setObjectName(QStringLiteral("BoardPage"));
  QPushButton* open = MakeButton(this, "OpenBoardButton", UiText("ボードファイルを開く…"));
  open->setToolTip(
      UiText("ボードファイル（.romset）を開き、ソケットごとの内容を確かめます"
             "（ライターとは通信しません）"));
  m_boardLabel = MakeLabel(this, UiText("ボードファイルがありません"));
  m_boardLabel->setObjectName(QStringLiteral("BoardNameLabel"));
  m_action = MakeComboBox(this, "BoardActionComboBox",
                          {UiText("書き込み＋照合"), UiText("照合"), UiText("読み出し")},
                          UiText("書き込み＋照合"));
  m_action->setEditable(false);
  m_action->setToolTip(UiText("ソケットのボタンでチップに行う操作"));
  m_labelsButton = MakeButton(this, "LabelsButton", UiText("ラベル…"));
  m_labelsButton->setToolTip(
      UiText("チップに貼るラベル（13×8 mm）を PDF か SVG に保存します"
             "（ライターとは通信しません）"));
  m_labelsButton->setEnabled(false);
  m_table = new QTableWidget(0, kNote + 1, this);
  m_table->setObjectName(QStringLiteral("SocketTable"));
  m_table->setHorizontalHeaderLabels({UiText("ソケット"), UiText("結果"), UiText("タイプ"),
                                      UiText("ファイル名"), UiText("配置"), QStringLiteral("sum16"),
                                      QStringLiteral("CRC-32"), UiText("期待値"),
                                      UiText("イメージ"), UiText("メモ")});
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->verticalHeader()->setVisible(false);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_progress = MakeProgressBar(this, "BoardProgressBar");
  m_progress->setVisible(false);
  m_status = MakeLabel(this, QString());
  m_status->setObjectName(QStringLiteral("BoardStatusLabel"));
  m_status->setWordWrap(true);

  auto* top = new QHBoxLayout;
  top->addWidget(open);
  top->addWidget(m_boardLabel, 1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(MakeLabel(this, UiText("ソケットのボタンで")));
  actions->addWidget(m_action);
  actions->addStretch();
  actions->addWidget(m_labelsButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(actions);
  layout->addWidget(m_table, 1);
  layout->addWidget(m_progress);
  layout->addWidget(m_status);

  connect(open, &QPushButton::clicked, this, &BoardPage::OpenClick);
  connect(m_labelsButton, &QPushButton::clicked, this, &BoardPage::LabelsClick);
}

// The worker's job reaches this page's members through its captured this, so the port is cancelled
// with kPageGone and the thread is waited for before any member goes away.
BoardPage::~BoardPage() {
  m_panel.Abandon();
  m_cancellation.Cancel(kPageGone);
  m_thread.Wait();
}

void BoardPage::OpenClick() {
  if (Running()) return;
  if (const std::optional<QString> name =
          m_dialogs.chooseFileToOpen(window(), QString::fromStdString(m_boardPath))) {
    OpenBoardFile(*name);
  }
}

// Returns false while a run is going, or when the file cannot be read.
bool BoardPage::OpenBoardFile(const QString& fileName) {
  if (Running()) return false;
  const BoardFileResult read = ReadBoardFile(fileName.toStdString());
  if (!read.board) {
    ShowErrorBox(m_dialogs, window(), m_title, read.error);
    return false;
  }
  // The board is replaced only after a good read; a failed read leaves the previous board and its
  // table as they were.
  m_boardPath = fileName.toStdString();
  m_board = *read.board;
  m_rows.clear();
  // A dump belongs to the board it was prepared for, so a new board asks for a new destination on
  // its first read.
  m_dump.reset();
  for (const BoardSocket& socket : m_board.sockets) {
    // Each socket's image is checked now, with its load messages dropped, so the table can show
    // sums and readiness before any run.
    m_rows.push_back(
        {socket, CheckSocket(m_board, socket, [](const std::string&, std::uint64_t) {})});
  }
  ShowBoard();
  return true;
}

void BoardPage::ShowBoard() {
  m_boardLabel->setText(
      UiText("「%1」 %2").arg(Text(m_board.name), QFileInfo(Text(m_boardPath)).fileName()));
  m_table->setRowCount(static_cast<int>(m_rows.size()));
  for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
    const QString label = Text(m_rows[static_cast<std::size_t>(row)].socket.label);
    // Each button is tied to its socket's label, not to its row, and RowOf looks the row up at
    // click time; with two sockets of one label, both buttons act on the first.
    auto* button = new QPushButton(label, m_table);
    button->setObjectName(QStringLiteral("SocketButton"));
    button->setToolTip(
        UiText("%1 のチップに選んだ操作を行います（ライターと通信します）").arg(label));
    connect(button, &QPushButton::clicked, this, [this, label] { SocketButtonClick(label); });
    m_table->setCellWidget(row, kSocket, button);
    ShowRow(row);
  }
  m_table->resizeColumnsToContents();
  // Labels need at least one socket.
  m_labelsButton->setEnabled(!m_rows.empty());
  ShowStatus(FillIn(Translate("ソケット %1 個"), {std::to_string(m_rows.size())}));
}

void BoardPage::ShowRow(int row) {
  const Row& r = m_rows[static_cast<std::size_t>(row)];
  // Sums are shown for every verdict except Unreadable, so a socket that is only not ready still
  // shows them.
  const bool loaded = r.check.verdict != SocketVerdict::Unreadable;
  const auto set = [this, row](int column, const QString& text) {
    m_table->setItem(row, column, new QTableWidgetItem(text));
  };
  set(kType, Text(r.socket.romType));
  set(kFile, Text(r.socket.file));
  set(kPlacement, Text(PlacementText(r.socket)));
  set(kSum16, loaded ? Hex(r.check.sums.sum16, 4) : QStringLiteral("-"));
  set(kCrc32, loaded ? Hex(r.check.sums.crc32, 8) : QStringLiteral("-"));
  set(kExpected, ExpectedText(r.check.crcMatches));
  set(kImage, r.check.verdict == SocketVerdict::Ready ? UiText("準備よし") : Text(r.check.reason));
  set(kResult, QString());
  set(kNote, Text(r.socket.note));
}

int BoardPage::RowOf(const QString& label) const {
  const auto same = [&](const Row& r) { return Text(r.socket.label) == label; };
  const auto found = std::find_if(m_rows.begin(), m_rows.end(), same);
  // Gives -1 for an unknown label; when labels repeat, the first row wins.
  return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// Empty for an unknown label, or for a row whose result cell has no item.
QString BoardPage::ResultText(const QString& label) const {
  const int row = RowOf(label);
  const QTableWidgetItem* item = row < 0 ? nullptr : m_table->item(row, kResult);
  return item != nullptr ? item->text() : QString();
}

SocketAction BoardPage::ChosenAction() const {
  // The indices follow the order of the combo's items; the default branch also takes index -1.
  switch (m_action->currentIndex()) {
    case 1:
      return SocketAction::Verify;
    case 2:
      return SocketAction::Read;
    default:
      return SocketAction::Program;
  }
}

bool BoardPage::ReadyDump() {
  // A prepared dump is reused for every later read of this board, so its destination is asked for
  // only once.
  if (m_dump) return true;
  const QFileInfo source(Text(m_boardPath));
  // Example: board /b/set.romset suggests /b/set-読み出し/set.romset.
  const QString suggested = source.absolutePath() + QStringLiteral("/") +
                            source.completeBaseName() + UiText("-読み出し") + QStringLiteral("/") +
                            source.fileName();
  const std::optional<QString> copy = m_dialogs.chooseFileToSave(window(), suggested);
  if (!copy) return false;
  BoardDump dump(m_board, m_boardPath, copy->toStdString());
  // An empty text from Prepare means ready. Only a prepared dump is kept, so after a refusal the
  // next read asks again.
  if (const std::string refusal = dump.Prepare(); !refusal.empty()) {
    ShowErrorBox(m_dialogs, window(), m_title, refusal);
    return false;
  }
  m_dump.emplace(std::move(dump));
  return true;
}

// Returns true only when a run was started.
bool BoardPage::SocketButtonClick(const QString& label) {
  const int row = RowOf(label);
  if (Running() || row < 0) return false;
  const Row& r = m_rows[static_cast<std::size_t>(row)];
  const SocketAction action = ChosenAction();
  // Nothing is programmed or compared from an image that is not right; a read needs none.
  if (action != SocketAction::Read && r.check.verdict != SocketVerdict::Ready) {
    m_window.Beep();
    ShowStatus(r.socket.label + ": " + r.check.reason);
    return false;
  }
  // The dump destination is asked for before m_socket and the settings change, so cancelling that
  // dialog leaves the page as it was.
  if (action == SocketAction::Read && !ReadyDump()) return false;
  m_socket = r.socket;
  m_settings = SettingsFor(m_board, m_socket, action);
  m_port = m_portOfWindow();
  // Every byte starts at the erased value, so nothing from an earlier run's image carries over.
  m_image.fill(kErasedByte);
  // m_running is set and runStarted emitted before the worker starts; ShowEnd undoes both, last of
  // all.
  m_running = true;
  emit runStarted();
  m_table->setItem(row, kResult, new QTableWidgetItem(QStringLiteral("...")));
  m_panel.TakeSnapshot();
  // Shared, so the result lives until the posted ShowEnd has read it, whichever lambda lets go
  // last.
  auto run = std::make_shared<SocketRun>();
  // Only a read gets the dump; a program or a verify passes null.
  BoardDump* dump = action == SocketAction::Read ? &*m_dump : nullptr;
  m_thread.Start(
      [this, run, action, dump, connection = m_connection()] {
        WriterOperations operations(m_panel, {}, nullptr, NativeCommPortSystem(m_cancellation));
        operations.identification = connection.identification;
        operations.chipReads = connection.chipReads;
        m_panel.SetLineEvents(operations.rs232c1.LineEvents());
        *run = romwriter::RunSocket(action, operations, m_panel, dump, m_socket);
      },
      [this, run, row] { m_panel.Post([this, run, row] { ShowEnd(row, *run); }); });
  return true;
}

void BoardPage::ShowEnd(int row, const SocketRun& run) {
  m_progress->setVisible(false);
  // Only OperationOutcome::Done counts as OK; every other outcome shows NG.
  const bool good = run.chip.outcome == OperationOutcome::Done;
  if (!run.dumpError.empty()) ShowStatus(run.dumpError);
  QString result = good ? QStringLiteral("OK") : QStringLiteral("NG");
  if (good && !run.dumpFile.empty()) result += u' ' + QFileInfo(Text(run.dumpFile)).fileName();
  // A chip that differs says so and by how much; the page's status line goes on to say how
  // the bytes differ, which is too long for the table.
  if (!good && run.verification.ChipRead() && !run.verification.differences.empty()) {
    // Example: a compare that found 3 differing bytes reads "NG 照合不一致 3バイト".
    result += u' ' + Text(FillIn(Translate("照合不一致 %1バイト"),
                                 {std::to_string(run.verification.differences.size())}));
  } else if (!good) {
    // In any other failure, the cell takes whatever the page's status line shows last, such as a
    // load failure or CRC refusal from LoadImageFile.
    result += u' ' + m_status->text();
  }
  auto* item = new QTableWidgetItem(result);
  item->setForeground(good ? QColor(0x1E, 0x9E, 0x3A) : QColor(0xD1, 0x1F, 0x1F));
  item->setToolTip(result);
  m_table->setItem(row, kResult, item);
  // The column was sized before any run.
  m_table->resizeColumnToContents(kResult);
  // The window's status line and log keep each chip's end, as they keep every operation's.
  m_window.ShowStatus((Text(m_socket.label) + QStringLiteral(": ") + result).toStdString());
  // The board file's path is announced only after a read that wrote a chip file.
  if (good && m_dump && !run.dumpFile.empty()) {
    ShowStatus(FillIn(Translate("読み出したボード: %1"), {m_dump->BoardFilePath()}));
  }
  // m_running is cleared and runEnded emitted only after the row and the status lines are final.
  m_running = false;
  emit runEnded();
}

void BoardPage::LabelsClick() {
  if (Running() || m_rows.empty()) return;
  // Every socket must be Ready, since each label carries that socket's CRC and sum; the first
  // socket that is not ready is named in the error.
  const auto notReady = std::find_if(m_rows.begin(), m_rows.end(), [](const Row& r) {
    return r.check.verdict != SocketVerdict::Ready;
  });
  if (notReady != m_rows.end()) {
    ShowErrorBox(m_dialogs, window(), m_title,
                 FillIn(Translate("ラベルを作れません。%1: %2"),
                        {notReady->socket.label, notReady->check.reason}));
    return;
  }
  const QFileInfo source(Text(m_boardPath));
  const std::optional<QString> name = m_dialogs.chooseFileToSave(
      window(), source.absolutePath() + QStringLiteral("/") + source.completeBaseName() +
                    QStringLiteral("-labels.pdf"));
  if (!name) return;
  // The format comes from the ending of the chosen name; any other ending is refused before
  // anything is written.
  const std::optional<LabelFormat> format = LabelFormatFor(name->toStdString());
  if (!format) {
    ShowErrorBox(m_dialogs, window(), m_title,
                 Translate("ラベルのファイル名は .pdf か .svg で終わるようにしてください"));
    return;
  }
  // The first ten characters of the current time text, taken once so that every label on the sheet
  // bears the same date.
  const std::string date = IsoTimeNow().substr(0, 10);
  std::vector<ChipLabel> labels;
  for (const Row& r : m_rows) {
    labels.push_back({m_board.name, r.socket.label, r.socket.romType, r.check.sums.crc32,
                      r.check.sums.sum16, date});
  }
  if (const std::string error = SaveLabelSheet(name->toStdString(), *format, labels);
      !error.empty()) {
    ShowErrorBox(m_dialogs, window(), m_title, error);
    return;
  }
  ShowStatus(FillIn(Translate("ラベル %1 枚を %2 に保存しました"),
                    {std::to_string(labels.size()), name->toStdString()}));
}

void BoardPage::ShowStatus(std::string_view text) { m_status->setText(Text(text)); }

bool BoardPage::AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) {
  // Prefixes the running socket's label, so that the window's question says which chip it is
  // about.
  return m_window.AskYesNo(m_socket.label + ": " + std::string(text), defaultAnswer);
}

// The page has one bar, so the bar id is ignored here and in the next two methods.
void BoardPage::SetUpProgress(ProgressBarId, std::int32_t max) {
  StartRunProgress(*m_progress, max);
}

void BoardPage::SetProgress(ProgressBarId, std::int32_t position) {
  AdvanceRunProgress(*m_progress, position);
}

void BoardPage::HideProgress(ProgressBarId) { m_progress->setVisible(false); }

// Loads the running socket's image into m_image with the settings taken at the click; load
// messages go to the caller's diagnostics.
bool BoardPage::LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) {
  const LoadResult loaded = romwriter::LoadImageFile(
      m_settings.imageFile, m_settings.formatIndex, m_image,
      [&](const std::string& text, std::uint64_t repeats) { diagnostics.Add(text, repeats); },
      &summary, m_settings.load);
  // A failed load puts the file name and the I/O error on the status line and gives false.
  if (loaded.status != LoadResult::Status::Loaded) {
    ShowStatus(m_settings.imageFile + ": " + IoErrorText(loaded.error.code));
    return false;
  }
  summary.badLines = diagnostics.BadLines();
  ShowStatus(LoadSummaryText(summary, m_settings.start, m_settings.end));
  // Even a loaded image is refused when CrcRefusal objects to the checksum of the start-to-end
  // range; the refusal then replaces the load summary on the status line.
  if (const std::optional<std::string> refusal =
          CrcRefusal(m_socket, ChecksumOf(ImageRange(m_image, m_settings.start, m_settings.end)))) {
    ShowStatus(*refusal);
    return false;
  }
  return true;
}

}  // namespace romwriter
