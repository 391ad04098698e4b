#include "ui/main_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTabWidget>

#include "image/rom_type.h"
#include "ui/application_title.h"
#include "ui/editor_page.h"
#include "ui/fonts.h"
#include "ui/placed_controls.h"
#include "ui/qt_line_event_dispatcher.h"
#include "ui/settings.h"
#include "ui/writer_page.h"

namespace romwriter {
namespace {

constexpr int kWindowFontPixels = 12;
constexpr int kPageFontPixels = 13;
constexpr int kEditorPageIndex = 1;

}  // namespace

Tmain::Tmain(const std::string& programPath, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_settingsPath(romwriter::LocateSettingsFile(programPath)),
      m_title(romwriter::ApplicationTitle(programPath)),
      m_dialogs(dialogs),
      m_writer(*this, {}, std::make_unique<QtLineEventDispatcher>()) {
  setWindowTitle(QStringLiteral("Windows版 TEVO-ROMライター制御ソフト Ver1.02"));
  resize(kClientWidth, kClientHeight);
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  setFont(ProportionalJapaneseFont(kWindowFontPixels));
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setFont(ProportionalJapaneseFont(kPageFontPixels));
  Place(PageControl1, 8, 8, 641, 441);
  m_writerPage = new WriterPage(m_writer, m_dialogs);
  m_editorPage = new EditorPage(m_imageBuf, m_dialogs, m_title);
  PageControl1->addTab(m_writerPage, QStringLiteral("ライター制御"));
  PageControl1->addTab(m_editorPage, QStringLiteral("バッファ編集"));
  connect(PageControl1, &QTabWidget::currentChanged, this, &Tmain::PageControl1Change);
  FormCreate();
}

Tmain::~Tmain() = default;

void Tmain::UseDemoPort(const QString& devicePath) {
  m_demoPort = devicePath;
  m_writerPage->AddPort(devicePath);
  m_writerPage->SetPortText(devicePath);
}

void Tmain::FormCreate() {
  m_writerPage->ClearRange();
  ApplyRomType();
  LoadSettings();
  m_imageBuf.fill(kErasedByte);
  m_editorPage->BufferToGrid();
}

bool Tmain::FormClose() { return SaveSettings(); }

void Tmain::closeEvent(QCloseEvent* event) {
  if (FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Tmain::PageControl1Change() {
  if (PageControl1->currentIndex() == kEditorPageIndex) {
    m_editorPage->BufferToGrid();
    m_editorPage->FocusGrid();
  } else {
    m_editorPage->GridToBuffer();
  }
}

}  // namespace romwriter
