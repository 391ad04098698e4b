#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <utility>

#include "image/rom_type.h"
#include "ui/application_title.h"
#include "ui/board_page.h"
#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/fonts.h"
#include "ui/image_edits.h"
#include "ui/log_page.h"
#include "ui/rom_identity.h"
#include "ui/settings.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"

namespace romwriter {
namespace {

constexpr int kWindowFontPixels = 12;
constexpr int kPageFontPixels = 13;
constexpr int kEditorPageIndex = 1;

// Functions, not constants: the language is chosen after static initialisation.
QString WindowTitle() {
#ifdef Q_OS_WIN
  return UiText("Windows版 TEVO-ROMライター制御ソフト Ver%1").arg(VersionText());
#else
  return UiText("TEVO-ROMライター制御ソフト Ver%1").arg(VersionText());
#endif
}

}  // namespace

// The program's version as the title has always written it: 1.0.2 is "1.02".
QString VersionText() {
  const QStringList parts = QStringLiteral(ROMWRITER_VERSION).split(u'.');
  return parts.value(0) + u'.' + parts.value(1) + parts.value(2);
}

Tmain::Tmain(const std::string& programPath, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_settingsPath(romwriter::LocateSettingsFile(programPath)),
      m_title(romwriter::ApplicationTitle(programPath)),
      m_windowTitle(WindowTitle()),
      m_logFile(LogFilePathBeside(m_settingsPath)),
      m_loggedDialogs(dialogs, m_log),
      m_dialogs(m_loggedDialogs),
      m_edits(new ImageEdits(m_imageBuf, m_dialogs, m_title, this)),
      m_operations(*this) {
  setWindowTitle(m_windowTitle);
  setFont(ProportionalJapaneseFont(kWindowFontPixels));
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setFont(ProportionalJapaneseFont(kPageFontPixels));
  // The page tabs are on the Tab key's round, so the pages can be reached without a mouse.
  PageControl1->tabBar()->setFocusPolicy(Qt::TabFocus);
  m_writerPage =
      new WriterPage(m_operations, m_imageBuf, *m_edits, m_bufferContents, m_dialogs, m_title);
  m_editorPage = new EditorPage(m_imageBuf, *m_edits, m_dialogs, m_title,
                                [this] { return m_writerPage->FileName(); });
  PageControl1->addTab(m_writerPage, UiText("ライター制御"));
  PageControl1->addTab(m_editorPage, UiText("バッファ編集"));
  connect(&m_log, &OperationLog::added, this, &Tmain::KeepInLogFile);
  m_logPage = new LogPage(m_log, m_dialogs, m_title, m_logFile.Path());
  PageControl1->addTab(m_logPage, UiText("ログ"));
#ifdef ROMWRITER_BOARD_PAGE
  AddBoardPage();
#endif
  CreateRecentFilesButton();
  CreateLoadControls();
  m_romIdentity = std::make_unique<RomIdentity>(this, *m_writerPage, m_log, m_dialogs, m_title,
                                                m_settingsPath);
  connect(m_writerPage, &WriterPage::chipRead, this, [this](std::int32_t start, std::int32_t end) {
    m_romIdentity->IdentifyChipRead(m_imageBuf, start, end);
  });
  // A field that holds no address gives no range to save, rather than another number.
  m_editorPage->SetRangeReader([this] {
    return m_writerPage->RangeHoldsAddresses() ? std::pair(StartAddress(), EndAddress())
                                               : std::pair(-1, -1);
  });
  m_editorPage->SetRomTypeReader([this] { return m_writerPage->RomTypeText(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tmain::PageControl1Change);
  connect(m_edits, &ImageEdits::pendingChanged, this, &Tmain::ShowEditsInTitle);
  connect(m_writerPage, &WriterPage::rangeChanged, this, &Tmain::ShowRangeChecksum);
  connect(m_writerPage, &WriterPage::chipVerified, this, &Tmain::ShowVerification);
  connect(m_writerPage, &WriterPage::stopped, this,
          [this] { m_log.Add(OperationLog::Kind::Status, UiText("中止しました")); });
  connect(m_writerPage, &WriterPage::operationStarted, this, &Tmain::LogOperationStart);
  // What the log credits a buffer's operation with.
  connect(m_writerPage, &WriterPage::chipReadIntoBuffer, this,
          [this] { m_bufferContents.ReadFromChip(); });
  connect(m_editorPage, &EditorPage::edited, this, [this] { m_bufferContents.Edited(); });
  connect(m_writerPage, &WriterPage::operationEnded, this, &Tmain::LogOperationEnd);
  connect(m_editorPage, &EditorPage::edited, m_writerPage, &WriterPage::ClearWriterChecksum);
  connect(m_editorPage, &EditorPage::saved, this,
          [this](const QString& text) { m_log.Add(OperationLog::Kind::Operation, text); });
  CreateMenus();
  LayOutPages();
  FormCreate();
}

void Tmain::LayOutPages() {
  auto* layout = new QGridLayout(this);
  constexpr int kMargin = 8;
  layout->setContentsMargins(kMargin, 0, kMargin, kMargin);
  layout->setMenuBar(m_menuBar);
  layout->addWidget(PageControl1, 0, 0);
  FitToScreen();
}

// The window opens at the form's size, or larger where its controls want more room, but never
// larger than the screen: the pages scroll what does not fit, so a small screen at twice the
// scale still shows the status line.
void Tmain::FitToScreen() {
  // The pages' room (the demo's banner) is known once their fonts are set and their layouts
  // have been asked.
  ensurePolished();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  layout()->activate();
  // The menu bar's height counts too: the layout's own hint leaves it out.
  QSize size = layout()->totalSizeHint().expandedTo(QSize(kClientWidth, kClientHeight));
  if (const QScreen* screen = this->screen()) {
    // Room for the window's frame and title bar, which the window manager adds.
    constexpr int kFrameAllowance = 40;
    const QRect available = screen->availableGeometry();
    size = size.boundedTo(available.size() - QSize(kFrameAllowance / 2, kFrameAllowance));
    resize(size);
    move(available.center() - rect().center());
    return;
  }
  resize(size);
}

void Tmain::TurnPage(int step) {
  if (OperationRunning()) return;
  const int count = PageControl1->count();
  PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
}

void Tmain::ShowEditsInTitle(bool pending) {
  setWindowTitle(pending ? QStringLiteral("*") + m_windowTitle : m_windowTitle);
}

bool Tmain::OperationRunning() const {
  return m_operations.Running() || (m_boardPage != nullptr && m_boardPage->Running());
}

Tmain::~Tmain() = default;

QDialog* Tmain::OpenRomDatabaseDialog() { return m_romIdentity->OpenDatabaseDialog(); }

void Tmain::UseDemoPorts(const QStringList& devicePaths) {
  m_demoPorts.Set(devicePaths);
  m_demoFiles = std::make_unique<QTemporaryDir>(
      QDir::temp().filePath(QStringLiteral("romwriter-demo-XXXXXX")));
  m_windowTitle = WindowTitle() + UiText(" [デモ: 模擬ライター]");
  ShowEditsInTitle(m_edits->pending());
  m_writerPage->UseDemoPorts(
      m_demoPorts,
      UiText("デモモード: 模擬ライターにつながっています。実物のライターやROMには書き込まず、"
             "量産の番号ファイルと記録ファイルもデモ用の一時フォルダに置きます。"));
}

QString Tmain::DemoFilesFolder() const {
  return m_demoFiles != nullptr ? m_demoFiles->path() : QString();
}

void Tmain::LogOperation(const QString& text) { m_log.Add(OperationLog::Kind::Operation, text); }

void Tmain::FormCreate() {
  m_writerPage->ClearRange();
  ApplyRomType();
  LoadSettings();
  m_imageBuf.fill(kErasedByte);
  m_edits->replaced();
  m_editorPage->BufferToGrid();
  ShowRangeChecksum();
}

bool Tmain::FormClose() {
  // Cutting an operation short would leave the writer waiting for data in mid-command.
  if (OperationRunning()) {
    m_closeAfterOperation = m_dialogs.askYesNo(
        this, QString::fromStdString(m_title),
        UiText("ライターとの操作を実行中です。ライターがデータを待ったままにならないよう、"
               "操作は終わりまで続けます。\n操作が終わったらウィンドウを閉じますか？"),
        DefaultAnswer::Yes);
    return false;
  }
  return KeepOrDropEdits() && SaveSettings();
}

bool Tmain::KeepOrDropEdits() {
  if (!m_edits->pending()) return true;
  switch (
      m_dialogs.askUnsavedEdits(this, QString::fromStdString(m_title),
                                UiText("バッファに保存していない編集があります。保存しますか？"))) {
    case UnsavedEditsChoice::Save:
      return m_editorPage->SaveImage();
    case UnsavedEditsChoice::Discard:
      return true;
    case UnsavedEditsChoice::Cancel:
      return false;
  }
  return false;
}

// The pages' room is known once they are laid out: the first showing fits the window to it.
void Tmain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!std::exchange(m_fittedToScreen, true)) FitToScreen();
}

void Tmain::closeEvent(QCloseEvent* event) {
  if (FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Tmain::PageControl1Change() {
  // Only leaving the editor stores the grid: the log page between the writer page and the
  // editor must not write a grid that a chip read has made stale over the buffer.
  const int leftPage = std::exchange(m_shownPage, PageControl1->currentIndex());
  if (m_shownPage == kEditorPageIndex) {
    m_editorPage->BufferToGrid();
    m_editorPage->FocusGrid();
  } else if (leftPage == kEditorPageIndex) {
    m_editorPage->GridToBuffer();
    ShowRangeChecksum();
  }
}

}  // namespace romwriter
