/*
 * Builds the main window and keeps its address range in step with the ROM type. The constructor
 * sizes and centres the window, builds both pages and connects the handlers. It then runs
 * FormCreate, which applies a ROM type, loads the settings and shows an erased buffer in the grid.
 * A close is accepted only when SaveSettings returns true.
 */
#include "ui/mainu.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>

#include "image/format_choice.h"
#include "image/rom_type.h"
#include "ui/application_title.h"
#include "ui/dialogs.h"
#include "ui/grid_model.h"
#include "ui/number_text.h"
#include "ui/qt_line_event_dispatcher.h"
#include "ui/settings.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"

namespace romwriter {

Tmain::Tmain(const std::string& programPath, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_settingsPath(romwriter::SettingsPath(programPath)),
      m_title(romwriter::ApplicationTitle(programPath)),
      m_dialogs(dialogs),
      m_gridModel(new GridModel(this)),
      m_writer(*this, {}, std::make_unique<QtLineEventDispatcher>()) {
  setWindowTitle(QStringLiteral("Windows版 TEVO-ROMライター制御ソフト Ver1.02"));
  resize(kClientWidth, kClientHeight);
  // With no screen, the window keeps its default position.
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  CreateWriterPage();
  CreateEditorPage();
  ConnectHandlers();
  FormCreate();
}

Tmain::~Tmain() = default;

void Tmain::UseDemoPort(const QString& devicePath) {
  m_demoPort = devicePath;
  ComboBox1->addItem(devicePath);
  ComboBox1->setEditText(devicePath);
}

void Tmain::FormCreate() {
  SpinEdit1->setValue(-1);
  SpinEdit2->setValue(-1);
  ApplyRomType();
  LoadSettings();
  // The grid's widths and headers are set up with the grid itself.
  LastCol = 0;
  LastRow = 0;
  // The buffer starts erased, so the grid shows an erased chip until a file or a read fills it.
  m_imageBuf.fill(kErasedByte);
  BufferToGrid();
}

bool Tmain::FormClose() { return SaveSettings(); }

void Tmain::closeEvent(QCloseEvent* event) {
  if (FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Tmain::ApplyRomType() {
  // With a capacity of 0x8000 bytes, last is 0x7FFF and the range becomes 0000 to 7FFF.
  const std::int32_t last = RomCapacity(ComboBox2->currentText().toStdString()) - 1;
  SpinEdit2->setMaxValue(last);
  SpinEdit2->setValue(last);
  SpinEdit1->setValue(0);
  SpinEdit1->setMaxValue(last);
  ShowRangeSize();
}

void Tmain::ShowRangeSize() {
  // An empty field counts as 0. The count is taken in unsigned arithmetic, so it wraps instead of
  // overflowing: start 0x0100 and end 0x01FF give 0x1FF - 0x100 + 1 = 256, shown in decimal in
  // Edit2 and in hex in Edit5.
  const std::int32_t start = SpinEdit1->text().isEmpty() ? 0 : SpinEdit1->value();
  const std::int32_t end = SpinEdit2->text().isEmpty() ? 0 : SpinEdit2->value();
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(end) -
                                               static_cast<std::uint32_t>(start) + 1u);
  Edit2->setText(QString::number(count));
  Edit5->setText(QString::fromStdString(HexDisplayText(count)));
}

void Tmain::SpinEdit1Change() {
  ShowRangeSize();
  Edit3->setText(QString::fromStdString(HexDisplayText(SpinEdit1->value())));
}

void Tmain::SpinEdit2Change() {
  ShowRangeSize();
  Edit4->setText(QString::fromStdString(HexDisplayText(SpinEdit2->value())));
}

void Tmain::ComboBox2Click() { ApplyRomType(); }

void Tmain::ComboBox2Change() { m_writer.ComboBox2Change(); }

void Tmain::Edit1Change() {
  // The format choice follows the file name each time the name changes.
  SetRadioGroupIndex(FormatIndexForFileName(Edit1->text().toStdString()));
}

void Tmain::SetRadioGroupIndex(int index) {
  // An index with no button leaves the current choice checked.
  if (QAbstractButton* item = RadioGroup1Items->button(index)) item->setChecked(true);
}

void Tmain::Button4click() { close(); }

void Tmain::Button5Click() {
  // A cancelled dialog leaves the file name as it was.
  if (std::optional<QString> name = m_dialogs.chooseFileToOpen(this)) Edit1->setText(*name);
}

}  // namespace romwriter
