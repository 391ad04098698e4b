#include "ui/writer_page.h"
#include "ui/ui_text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "image/format_choice.h"
#include "image/rom_type.h"
#include "ui/address_rule.h"
#include "ui/buffer_contents.h"
#include "ui/dialogs.h"
#include "ui/image_edits.h"
#include "ui/number_text.h"
#include "ui/page_controls.h"
#include "ui/page_scroll_area.h"
#include "ui/port_helper_dialog.h"
#include "ui/port_identity.h"
#include "ui/port_name_edit.h"
#include "ui/rom_type_names.h"
#include "ui/serial_devices.h"
#include "ui/spin_edit.h"
#include "ui/window_operations.h"
#include "writer/chip_findings.h"
#include "writer/chip_reads.h"
#include "writer/range_checksum.h"
#include "writer/writer_operations.h"

namespace romwriter {
namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The status line and the progress bars report on a running operation while the page is
// disabled for it: they keep their enabled colours.
void KeepColoursWhenDisabled(QWidget* control) {
  QPalette palette = control->palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto colorRole = static_cast<QPalette::ColorRole>(role);
    palette.setColor(QPalette::Disabled, colorRole, palette.color(QPalette::Active, colorRole));
  }
  control->setPalette(palette);
}

// Shows a display in red, or in its usual colours.
void ShowAsWrong(QLineEdit* display, bool wrong) {
  QPalette palette;
  if (wrong) palette.setColor(QPalette::Text, Qt::red);
  display->setPalette(palette);
}

// Room for a device path of thirty characters, the box's frame and its arrow.
const QString kThirtyCharacterPath = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT2");
constexpr int kComboBoxFrameAndArrow = 32;
constexpr int kMargin = 8;
constexpr int kGroupSpacing = 16;

std::size_t Index(ProgressBarId bar) { return bar == ProgressBarId::Transfer ? 0 : 1; }

}  // namespace

WriterPage::WriterPage(WindowOperations& operations, const ImageBuffer& image, ImageEdits& edits,
                       const BufferContents& contents, Dialogs& dialogs, const std::string& title,
                       QWidget* parent)
    : QWidget(parent),
      m_operations(operations),
      m_image(image),
      m_edits(edits),
      m_contents(contents),
      m_dialogs(dialogs),
      m_title(QString::fromStdString(title)) {
  setObjectName(QStringLiteral("TabSheet1"));
  CreateControls();
  ConnectHandlers();
}

void WriterPage::CreateControls() {
  QWidget* page = this;
  m_demoBanner = new QLabel(page);
  m_demoBanner->setObjectName(QStringLiteral("DemoBanner"));
  m_demoBanner->setStyleSheet(QStringLiteral("background: #FFF3B0; color: black; padding: 4px;"));
  // Its lines wrap: the banner must not widen the window.
  m_demoBanner->setWordWrap(true);
  m_demoBanner->hide();

  ComboBox1 = MakeComboBox(page, "ComboBox1", PortBoxItems(), "COM1");
  ComboBox1->setLineEdit(new PortNameEdit(ComboBox1));
  ComboBox1->setCompleter(nullptr);
  ComboBox1->setMinimumWidth(ComboBox1->fontMetrics().horizontalAdvance(kThirtyCharacterPath) +
                             kComboBoxFrameAndArrow);
  FitPortListWidth();
  m_portHelperButton = MakeButton(page, "PortHelperButton", UiText("ポート確認"));
  ComboBox2 = MakeComboBox(page, "ComboBox2", {"27256", "27128", "2764", "2864"}, "27256");
  ComboBox2->setValidator(new RomTypeValidator(ComboBox2));
  ComboBox2->setMinimumWidth(ComboBox2->fontMetrics().horizontalAdvance(QStringLiteral("27256")) +
                             kComboBoxFrameAndArrow);

  SpinEdit1 = MakeSpinEdit(page, "SpinEdit1", 0);
  SpinEdit2 = MakeSpinEdit(page, "SpinEdit2", 32767);
  Edit3 = MakeReadOnlyEdit(page, "Edit3", QStringLiteral("32767"));
  Edit4 = MakeReadOnlyEdit(page, "Edit4", QStringLiteral("32767"));
  Edit2 = MakeReadOnlyEdit(page, "Edit2", QStringLiteral("-32767"));
  Edit5 = MakeReadOnlyEdit(page, "Edit5", QStringLiteral("-0x7FFF"));

  Label12 = MakeLabel(page, QString());
  Label12->setObjectName(QStringLiteral("Label12"));
  // The line names the buffer's file: a long name is cut at the window's edge, whole in the
  // tooltip, rather than widening the window.
  Label12->setMinimumWidth(1);
  Button13 = MakeButton(page, "Button13", UiText("ROMとバッファを照合"));
  m_verifyAfterProgramming = new QCheckBox(UiText("書き込み後に照合"), page);
  m_verifyAfterProgramming->setObjectName(QStringLiteral("VerifyAfterProgrammingCheckBox"));
  m_chipReads = new QSpinBox(page);
  m_chipReads->setObjectName(QStringLiteral("ChipReadsSpinBox"));
  m_chipReads->setRange(1, kMostChipReads);

  // The choice takes one line: its caption stands beside it, not on a frame.
  RadioGroup1 = new QGroupBox(page);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setFlat(true);
  RadioGroup1Items = new QButtonGroup(RadioGroup1);
  auto* formats = new QHBoxLayout(RadioGroup1);
  formats->setContentsMargins(0, 0, 0, 0);
  for (const QString& format :
       {UiText("インテルＨＥＸ"), UiText("モトローラＳ"), UiText("バイナリ")}) {
    auto* radio = new QRadioButton(format, RadioGroup1);
    RadioGroup1Items->addButton(radio, static_cast<int>(RadioGroup1Items->buttons().size()));
    formats->addWidget(radio);
  }

  Button5 = MakeButton(page, "Button5", UiText("選択"));
  Edit1 = new QLineEdit(page);
  Edit1->setObjectName(QStringLiteral("Edit1"));

  Button1 = MakeButton(page, "Button1", UiText("PCからライタにデータを転送しROMに書き込む"));
  Button2 = MakeButton(page, "Button2", UiText("ＰＣのバッファの内容をＲＯＭに書きこむ"));
  Button6 = MakeButton(page, "Button6", UiText("ROMライタ内のデータをROMに書き込む"));
  Button7 = MakeButton(page, "Button7", UiText("PCからROMライターにデータを転送する"));
  Button8 = MakeButton(page, "Button8", UiText("ROMの内容を読み出しPCに転送する"));
  Button9 = MakeButton(page, "Button9", UiText("ROMの内容をROMライター内に読み出す"));
  Button11 = MakeButton(page, "Button11", UiText("ROMライタ内のデータとROMの比較"));
  Button12 = MakeButton(page, "Button12", UiText("ROMのブランクチェック"));
  Button4 = MakeButton(page, "Button4", UiText("終了"));

  ProgressBar1 = MakeProgressBar(page, "ProgressBar1");
  ProgressBar2 = MakeProgressBar(page, "ProgressBar2");
  StatusBar1 = new QStatusBar(page);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFont(QFont());
  StatusBar1->setSizeGripEnabled(false);
  m_statusPanel = new QLabel(StatusBar1);
  m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
  // A long message is cut at the window's edge, whole in the tooltip and the log, rather than
  // widening the window.
  m_statusPanel->setMinimumWidth(1);
  m_statusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusBar1->addWidget(m_statusPanel, 1);
  m_writerChecksum = new QLabel(StatusBar1);
  StatusBar1->addPermanentWidget(m_writerChecksum);
  for (QWidget* report : {static_cast<QWidget*>(StatusBar1), static_cast<QWidget*>(ProgressBar1),
                          static_cast<QWidget*>(ProgressBar2)}) {
    KeepColoursWhenDisabled(report);
  }
  SetToolTips();
  LayOutControls();
}

// Top to bottom as the user works: where the writer is and what chip it holds, which
// addresses, which file, then the operations; what happens shows at the foot.
void WriterPage::LayOutControls() {
  QWidget* page = this;
  auto* chip = new QGridLayout;
  chip->addWidget(MakeLabel(page, UiText("通信ポート")), 0, 0);
  chip->addWidget(ComboBox1, 0, 1);
  chip->addWidget(m_portHelperButton, 0, 2);
  chip->addWidget(MakeLabel(page, UiText("ROMタイプ")), 0, 4);
  chip->addWidget(ComboBox2, 0, 5);
  chip->setColumnStretch(1, 1);
  chip->setColumnMinimumWidth(3, kGroupSpacing);

  auto* range = new QHBoxLayout;
  const std::pair<const char*, std::array<QWidget*, 2>> fields[] = {
      {"先頭", {SpinEdit1, Edit3}}, {"終了", {SpinEdit2, Edit4}}, {"サイズ", {Edit2, Edit5}}};
  for (const auto& [caption, controls] : fields) {
    range->addWidget(MakeLabel(page, UiText("address range", caption)));
    for (QWidget* control : controls) range->addWidget(control);
    range->addSpacing(kGroupSpacing);
  }
  range->addStretch();

  auto* sums = new QHBoxLayout;
  sums->addWidget(Label12, 1);
  sums->addWidget(m_verifyAfterProgramming);
  sums->addWidget(Button13);
  m_belowSums = new QHBoxLayout;

  m_formatRow = new QHBoxLayout;
  m_formatRow->addWidget(MakeLabel(page, UiText("ファイルの種類")));
  m_formatRow->addSpacing(kGroupSpacing);
  m_formatRow->addWidget(RadioGroup1);
  m_formatRow->addStretch();

  m_fileRow = new QHBoxLayout;
  m_fileRow->addWidget(MakeLabel(page, UiText("ファイル名")));
  m_fileRow->addWidget(Edit1, 1);
  m_fileRow->addWidget(Button5);

  auto* operations = new QGridLayout;
  const std::array<QPushButton*, 8> byColumn{Button1, Button2, Button6,  Button7,
                                             Button8, Button9, Button11, Button12};
  for (int item = 0; item < static_cast<int>(byColumn.size()); ++item) {
    operations->addWidget(byColumn[item], item % 4, item / 4);
  }
  // How every read of the chip reads it, beside the button that reads it into the PC.
  auto* reads = new QHBoxLayout;
  reads->addWidget(MakeLabel(page, UiText("読み出し回数")));
  reads->addWidget(m_chipReads);
  operations->addLayout(reads, 0, 2);
  // A grown page widens the buttons, not the room beside them.
  operations->setColumnStretch(0, 1);
  operations->setColumnStretch(1, 1);
  operations->setHorizontalSpacing(kGroupSpacing);

  auto* foot = new QHBoxLayout;
  auto* bars = new QVBoxLayout;
  bars->addWidget(ProgressBar1);
  bars->addWidget(ProgressBar2);
  foot->addLayout(bars, 1);
  foot->addSpacing(kGroupSpacing);
  foot->addWidget(Button4, 0, Qt::AlignBottom);

  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("WriterPageContent"));
  auto* content = new QVBoxLayout(controls);
  content->setContentsMargins(kMargin, kMargin, kMargin, 0);
  content->addWidget(m_demoBanner);
  content->addLayout(chip);
  content->addLayout(range);
  content->addLayout(sums);
  content->addLayout(m_belowSums);
  content->addLayout(m_formatRow);
  content->addLayout(m_fileRow);
  content->addSpacing(kGroupSpacing);
  content->addLayout(operations);
  content->addStretch();
  content->addLayout(foot);

  // The status line stays at the page's foot, out of the scrolled controls.
  auto* whole = new QVBoxLayout(page);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(
      new PageScrollArea(controls, "WriterPageScrollArea", PageScrollArea::Room::Needed, page), 1);
  whole->addWidget(StatusBar1);
}

void WriterPage::SetToolTips() {
  const std::pair<QWidget*, const char*> tips[] = {
      {m_portHelperButton,
       "シリアルポートの一覧を表示し、選んだポートにライターがいるか確認します"
       "（確認するときだけライターと通信します）"},
      {Button13, "ROMを読み出し、バッファとの違いを一覧にします（ライターと通信します）"},
      {m_chipReads,
       "ROMをPCに読み出すたびに、この回数読んで比べます。読むたびに違うときは、"
       "違うアドレスとビットを示して失敗にします（接触不良の発見に）"},
      {Button5, "書き込むイメージファイルを選びます（ライターとは通信しません）"},
      {Button1,
       "ファイルを読み込み、ブランクチェックのあとライターに転送してROMに書き込みます"
       "（ライターと通信します）"},
      {Button2,
       "バッファの内容を、ブランクチェックのあとROMに書き込みます（ライターと通信します）"},
      {Button6,
       "ライター内のデータを、ブランクチェックのあとROMに書き込みます"
       "（ライターと通信します）"},
      {Button7, "ファイルを読み込み、ライターのメモリーに転送します（ライターと通信します）"},
      {Button8, "ROMの内容を読み出してバッファに入れます（ライターと通信します）"},
      {Button9, "ROMの内容をライターのメモリーに読み出します（ライターと通信します）"},
      {Button11, "ROMとライターのメモリーを比較します（ライターと通信します）"},
      {Button12, "ROMが消去されているか確かめます（ライターと通信します）"},
      {Button4, "設定を保存してウィンドウを閉じます（ライターとは通信しません）"},
  };
  for (const auto& [control, tip] : tips) control->setToolTip(UiText(tip));
  ComboBox2->setToolTip(
      UiText("ROMタイプ: 27256、27128、2764、2864 のどれか（%1 と入れてもその型になります）")
          .arg(RomTypeAliasesText()));
  SpinEdit1->setToolTip(UiText("先頭アドレス: %1").arg(AddressRuleText()));
  SpinEdit2->setToolTip(UiText("終了アドレス（この番地まで）: %1").arg(AddressRuleText()));
  for (QLineEdit* decimal : {Edit3, Edit4}) decimal->setToolTip(UiText("左のアドレスの10進の値"));
}

void WriterPage::ConnectHandlers() {
  connect(SpinEdit1, &SpinEdit::changed, this, &WriterPage::SpinEdit1Change);
  connect(SpinEdit2, &SpinEdit::changed, this, &WriterPage::SpinEdit2Change);
  connect(SpinEdit1, &SpinEdit::keyRefused, this, [this] { m_dialogs.beep(); });
  connect(SpinEdit2, &SpinEdit::keyRefused, this, [this] { m_dialogs.beep(); });
  // A pick from the list: Click, then Change. Typing: Change alone. The program's own
  // assignments raise neither, so the writer is not contacted at start-up.
  connect(ComboBox2, &QComboBox::activated, this, [this] {
    ComboBox2Click();
    ComboBox2Change();
  });
  connect(ComboBox2->lineEdit(), &QLineEdit::textEdited, this, &WriterPage::ComboBox2Change);
  // Qt takes a typed text that names a list entry for a pick once the typing ends (Enter, or
  // the focus leaving, as it does whenever an announcement disables the page). The typing has
  // been announced key by key already; that second announcement must not happen.
  disconnect(ComboBox2->lineEdit(), &QLineEdit::editingFinished, ComboBox2, nullptr);
  connect(Edit1, &QLineEdit::textChanged, this, &WriterPage::Edit1Change);
  // Only a click is the user's pick: the name's own choice sets the buttons without one.
  connect(RadioGroup1Items, &QButtonGroup::idClicked, this,
          [this] { m_formatPickedByHand = true; });
  // The writer's sum told of the chip and range it was taken on, through that port.
  for (QComboBox* box : {ComboBox1, ComboBox2}) {
    // The label as receiver: a box taken down with the page still tells of its text.
    connect(box, &QComboBox::currentTextChanged, m_writerChecksum, &QLabel::clear);
  }
  connect(this, &WriterPage::rangeChanged, this, &WriterPage::ClearWriterChecksum);
  connect(Button5, &QPushButton::clicked, this, &WriterPage::Button5Click);
  connect(m_portHelperButton, &QPushButton::clicked, this, &WriterPage::PortHelperClick);
  connect(Button4, &QPushButton::clicked, this, &WriterPage::Button4click);

  connect(Button1, &QPushButton::clicked, this, &WriterPage::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &WriterPage::Button2Click);
  connect(Button6, &QPushButton::clicked, this, &WriterPage::B2Click);
  connect(Button7, &QPushButton::clicked, this, &WriterPage::B3Click);
  connect(Button8, &QPushButton::clicked, this, &WriterPage::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &WriterPage::Button9Click);
  connect(Button11, &QPushButton::clicked, this, &WriterPage::Button11Click);
  connect(Button12, &QPushButton::clicked, this, &WriterPage::B8Click);
  connect(Button13, &QPushButton::clicked, this, &WriterPage::Button13Click);
}

// ---- The address range ----

// The start-up's range, before the ROM type sets it.
void WriterPage::ClearRange() {
  SpinEdit1->setValue(-1);
  SpinEdit2->setValue(-1);
}

void WriterPage::ApplyRomType() {
  const std::int32_t last = RomCapacity(ComboBox2->currentText().toStdString()) - 1;
  SpinEdit2->setMaxValue(last);
  SpinEdit2->setValue(last);
  SpinEdit1->setValue(0);
  SpinEdit1->setMaxValue(last);
  ShowRangeSize();
}

void WriterPage::ShowRangeSize() {
  if (!RangeHoldsAddresses()) {
    Edit2->clear();
    Edit5->clear();
    return;
  }
  const std::int32_t start = SpinEdit1->value();
  const std::int32_t end = SpinEdit2->value();
  const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(end) -
                                               static_cast<std::uint32_t>(start) + 1u);
  // A start beyond the end is no range: its size shows as the negative number it is, in red,
  // rather than as a huge 32-bit two's complement that the display cannot hold.
  const bool inverted = count <= 0;
  Edit2->setText(QString::number(count));
  Edit5->setText(inverted ? QStringLiteral("-") + QString::fromStdString(HexDisplayText(-count))
                          : QString::fromStdString(HexDisplayText(count)));
  ShowAsWrong(Edit2, inverted);
  ShowAsWrong(Edit5, inverted);
}

void WriterPage::SpinEdit1Change() { ShowAddress(SpinEdit1, Edit3); }

void WriterPage::SpinEdit2Change() { ShowAddress(SpinEdit2, Edit4); }

// A field's value in decimal beside it, as the field shows it in hexadecimal; a text that is
// no address, or an address outside the chip, is said so on the status line and shows no value,
// so that it is never taken for another number.
void WriterPage::ShowAddress(const SpinEdit* field, QLineEdit* decimalDisplay) {
  ShowRangeSize();
  if (field->holdsAddress()) {
    decimalDisplay->setText(QString::number(field->value()));
    // The complaint goes once the text is an address again, as while "0x1F00" is typed.
    if (!m_addressComplaint.isEmpty() && StatusText() == m_addressComplaint) ShowStatus({});
    m_addressComplaint.clear();
  } else {
    decimalDisplay->clear();
    m_addressComplaint = NotAnAddressText(field);
    ShowStatus(m_addressComplaint.toStdString());
  }
  emit rangeChanged();
}

QString WriterPage::NotAnAddressText(const SpinEdit* field) const {
  const QString name = UiText("address range", field == SpinEdit1 ? "先頭" : "終了");
  if (field->reading() == SpinEdit::Reading::OutOfRange) {
    return UiText("%1アドレス「%2」は %3 のアドレス 0000～%4 の外です")
        .arg(name, field->text(), RomTypeText(),
             QString::fromStdString(AddressFieldText(field->maxValue())));
  }
  return UiText(
             "%1アドレス「%2」はアドレスとして読めません"
             "（16進の 1F00・0x1F00・$1F00・1F00h、10進の #7936・7936d のように入れてください）")
      .arg(name, field->text());
}

bool WriterPage::RangeHoldsAddresses() const {
  return SpinEdit1->holdsAddress() && SpinEdit2->holdsAddress();
}

// Every operation works on the range: one whose field is no address does not start.
bool WriterPage::RangeIsReady() {
  for (const SpinEdit* field : {SpinEdit1, SpinEdit2}) {
    if (!field->holdsAddress()) {
      ShowStatus(NotAnAddressText(field).toStdString());
      m_dialogs.beep();
      return false;
    }
  }
  return true;
}

void WriterPage::ComboBox2Click() { ApplyRomType(); }

// A text on its way to a type starts nothing: the page would be disabled for the run and the
// next key typed lost.
void WriterPage::ComboBox2Change() {
  // A name of the type's kin selects the type, as a pick from the list does.
  if (const std::optional<QString> type = RomTypeOfName(RomTypeText());
      type && *type != RomTypeText()) {
    ComboBox2->setEditText(*type);
  }
  if (!FindRomType(RomTypeText().toStdString())) return;
  m_operations.Start([](WriterOperations& writer) { writer.AnnounceRomType(); });
}

void WriterPage::Edit1Change() {
  SetRadioGroupIndex(FormatIndexForFileName(Edit1->text().toStdString()));
  m_formatPickedByHand = false;
  emit fileNameChanged();
}

void WriterPage::SetRadioGroupIndex(int index) {
  if (QAbstractButton* item = RadioGroup1Items->button(index)) item->setChecked(true);
}

void WriterPage::Button4click() { window()->close(); }

void WriterPage::Button5Click() {
  if (std::optional<QString> name = m_dialogs.chooseFileToOpen(window(), Edit1->text())) {
    Edit1->setText(*name);
  }
}

// In demo mode the simulated writers are the only devices there are.
void WriterPage::PortHelperClick() {
  std::vector<DescribedSerialDevice> devices;
  if (m_demo.Active()) {
    for (const QString& port : m_demo.Ports()) {
      devices.push_back({port.toStdString(), {.product = Translate("模擬ライター")}});
    }
  } else {
    devices = DescribedSerialDevices();
  }
  PortHelperDialog dialog(
      devices, PortText(),
      [this](const std::string& port, PortHelperDialog::Told told) {
        return ProbeWriter(port, std::move(told));
      },
      window());
  if (dialog.exec() == QDialog::Accepted && !dialog.ChosenPort().isEmpty()) {
    SetPortText(dialog.ChosenPort());
  }
}

bool WriterPage::ProbeWriter(const std::string& port,
                             std::function<void(const WriterProbe&)> told) {
  auto probe = std::make_shared<WriterProbe>();
  return m_operations.Start(
      [port, probe](WriterOperations& writer) { *probe = writer.ProbeWriter(port); },
      [probe, told = std::move(told)] { told(*probe); });
}

void WriterPage::UseDemoPorts(const DemoPorts& demo, const QString& banner) {
  m_demo = demo;
  m_demoBanner->setText(banner);
  m_demoBanner->show();
  // Shown before the window is, the banner would not reach the page's room by itself.
  m_demoBanner->updateGeometry();
  ComboBox1->clear();
  ComboBox1->addItems(demo.Ports());
  ComboBox1->setEditText(demo.Ports().value(0));
  FitPortListWidth();
}

bool WriterPage::PortIsAllowed() {
  if (m_demo.Allows(PortText())) return true;
  ShowStatus(
      UiText("デモモードでは模擬ライターのポートだけを使います: %1").arg(PortText()).toStdString());
  m_dialogs.beep();
  return false;
}

void WriterPage::AddBesideFileName(QWidget* control) { m_fileRow->addWidget(control); }

void WriterPage::AddBesideFileFormat(QWidget* control) { m_formatRow->addWidget(control); }

void WriterPage::AddBelowSums(QWidget* line) { m_belowSums->addWidget(line, 1); }

// ---- The operation buttons ----

void WriterPage::Run(const QPushButton* button, OperationData data, Operation operation,
                     std::function<void(OperationOutcome)> ended) {
  if (!RangeIsReady() || !PortIsAllowed()) return;
  // The connection's settings are touched only while no operation runs.
  if (!m_operations.Running()) m_operations.Writer().chipReads = ChipReads();
  auto outcome = std::make_shared<OperationOutcome>(OperationOutcome::Failed);
  const bool started =
      m_operations.Start([operation = std::move(operation),
                          outcome](WriterOperations& writer) { *outcome = operation(writer); },
                         [this, outcome, ended = std::move(ended)] {
                           if (ended) ended(*outcome);
                           emit operationEnded(*outcome);
                         });
  if (started) emit operationStarted(button->text(), data);
}

void WriterPage::Button1Click() {
  RunProgramming(Button1, OperationData::ImageFile, &WriterOperations::ProgramFromFile,
                 FileContentsText());
}
void WriterPage::Button2Click() {
  if (!MayProgramBuffer()) return;
  RunProgramming(Button2, OperationData::Buffer, &WriterOperations::ProgramFromBuffer,
                 UiText("PCのバッファのデータ"));
}

// The writer keeps what it programs in its memory, and what a read-back read after it. The
// connection's settings and its read-back are touched only while no operation runs.
void WriterPage::RunProgramming(const QPushButton* button, OperationData data,
                                OperationOutcome (WriterOperations::*program)(),
                                const QString& contents) {
  if (m_operations.Running()) return;
  m_operations.Writer().verifyAfterProgramming = VerifyAfterProgramming();
  Run(button, data, program, [this, contents](OperationOutcome outcome) {
    const WriterOperations& writer = m_operations.Writer();
    if (!writer.verifyAfterProgramming || !writer.LastReadBack().ChipRead()) {
      NoteWriterMemory(outcome, {contents, false});
      return;
    }
    NoteChipRead(outcome);
    emit chipVerified(writer.LastReadBack());
  });
}

QString WriterPage::BufferSourceText() const {
  return UiText("バッファ（%1）").arg(m_contents.SourceText());
}

QString WriterPage::FileContentsText() const { return UiText("「%1」のデータ").arg(FileName()); }

void WriterPage::B2Click() {
  if (!MayProgramFromWriterMemory()) return;
  Run(Button6, OperationData::WriterMemory, &WriterOperations::ProgramFromWriterMemory);
}

// Names what the writer's memory holds, when this window knows: a verify or a read of the chip
// since the last upload has replaced the uploaded image with the chip's bytes. What another
// writer holds, or what this one holds for another ROM type, is not known here.
bool WriterPage::MayProgramFromWriterMemory() {
  const std::optional<WriterMemory> memory = KnownWriterMemory();
  if (!memory) return true;
  const QString question =
      UiText("ライター内のデータは%1です。\nROMに書き込みますか？").arg(memory->contents);
  if (m_dialogs.askYesNo(window(), m_title, question,
                         memory->fromChip ? DefaultAnswer::No : DefaultAnswer::Yes)) {
    return true;
  }
  ShowStopped();
  return false;
}

std::optional<WriterPage::WriterMemory> WriterPage::KnownWriterMemory() const {
  const auto known = m_writerMemories.find(PortDevice(PortText()));
  if (known == m_writerMemories.end() || known->second.romType != RomTypeText()) return {};
  return known->second.memory;
}

// A file whose lines did not all read was loaded at the user's word, for a look at it; that
// word was not given for programming it.
bool WriterPage::MayProgramBuffer() {
  if (m_operations.Running() || m_contents.BadLines() == 0) return true;
  if (m_dialogs.askYesNo(window(), m_title, m_contents.BadLinesQuestion(), DefaultAnswer::No)) {
    return true;
  }
  ShowStopped();
  return false;
}

void WriterPage::B3Click() {
  const QString contents = FileContentsText();
  Run(Button7, OperationData::ImageFile, &WriterOperations::UploadFile,
      [this, contents](OperationOutcome outcome) {
        NoteWriterMemory(outcome, {contents, false});
      });
}
// The chip's bytes go into the operation's copy of the image buffer, which the window takes
// back once the read has ended.
void WriterPage::Button8Click() {
  if (!RangeIsReady()) return;
  if (!m_edits.mayReplace(window(), UiText("バッファに保存していない編集があります。\n"
                                           "ROMの内容で置き換えますか？"))) {
    ShowStopped();
    return;
  }
  ReadChip();
}

void WriterPage::ReadChip() {
  auto before = std::make_shared<ImageBuffer>(m_image);
  const std::int32_t start = StartAddress();
  const std::int32_t end = EndAddress();
  Run(Button8, OperationData::None, &WriterOperations::ReadChipToBuffer,
      [this, before, start, end](OperationOutcome outcome) {
        // Even a read that failed part way has replaced the image.
        if (*before != m_image) {
          m_edits.readFromChip(start, end);
          emit chipReadIntoBuffer();
        }
        NoteChipRead(outcome);
        if (outcome == OperationOutcome::Done) emit chipRead(start, end);
        const std::optional<ChipReadAnalysis>& read = m_operations.Writer().LastFindings().contents;
        // The question waits until this operation has ended, so that Yes can start the next.
        if (outcome == OperationOutcome::Done && read &&
            read->contents == ChipContents::Repeated) {
          QTimer::singleShot(0, this, &WriterPage::OfferReadingAsSmallerType);
        }
      });
}

// A chip read as a larger type than it is repeats itself: read as its own type, the image is
// the chip's size and its sums are the ones a reference dump has.
void WriterPage::OfferReadingAsSmallerType() {
  const std::optional<ChipReadAnalysis>& read = m_operations.Writer().LastFindings().contents;
  if (m_operations.Running() || !read || read->contents != ChipContents::Repeated) return;
  const QString type = QString::fromUtf8(read->smallerType.data(),
                                         static_cast<qsizetype>(read->smallerType.size()));
  const QString question =
      UiText("読み出した内容は同じ %1 バイトの %2 回の繰り返しです。\n%3 として読み直しますか？")
          .arg(RomCapacity(read->smallerType))
          .arg(read->copies)
          .arg(type);
  if (!m_dialogs.askYesNo(window(), m_title, question, DefaultAnswer::Yes)) return;
  SetRomTypeText(type);
  ApplyRomType();
  ReadChip();
}
void WriterPage::Button9Click() {
  Run(Button9, OperationData::None, &WriterOperations::ReadChipIntoWriter,
      [this](OperationOutcome outcome) { NoteChipRead(outcome); });
}
void WriterPage::Button11Click() {
  Run(Button11, OperationData::None, &WriterOperations::CompareChipWithWriter);
}
void WriterPage::B8Click() { Run(Button12, OperationData::None, &WriterOperations::BlankCheck); }
void WriterPage::Button13Click() {
  auto result = std::make_shared<ChipVerification>();
  Run(
      Button13, OperationData::Buffer,
      [result](WriterOperations& writer) {
        *result = writer.VerifyChipAgainstBuffer();
        return result->outcome;
      },
      [this, result](OperationOutcome) {
        NoteChipRead(result->ChipRead() ? OperationOutcome::Done : result->outcome);
        emit chipVerified(*result);
      });
}

void WriterPage::NoteWriterMemory(OperationOutcome outcome, WriterMemory contents) {
  NoteWriterMemory(PortText(), RomTypeText(), outcome, std::move(contents));
}

// An operation that reached the writer and did not end as asked may have left anything in its
// memory (a declined chip was read for the overprogram check first): nothing is known then.
void WriterPage::NoteWriterMemory(const QString& port, const QString& romType,
                                  OperationOutcome outcome, WriterMemory contents) {
  switch (outcome) {
    case OperationOutcome::Done:
      m_writerMemories.insert_or_assign(PortDevice(port),
                                        KnownMemory{romType, std::move(contents)});
      break;
    case OperationOutcome::Failed:
    case OperationOutcome::Declined:
    case OperationOutcome::Cancelled:
      m_writerMemories.erase(PortDevice(port));
      break;
    case OperationOutcome::ImageNotLoaded:
    case OperationOutcome::PortNotOpened:
    case OperationOutcome::WriterNotIdentified:
      break;
  }
}

void WriterPage::NoteChipRead(OperationOutcome outcome) {
  NoteWriterMemory(outcome, {UiText("ROMから読み出したデータ"), true});
}

void WriterPage::ShowRangeChecksum(const ImageBuffer& image, const QString& contentsText) {
  QString sums;
  if (RangeHoldsAddresses()) {
    const std::int32_t start = SpinEdit1->value();
    const std::int32_t end = SpinEdit2->value();
    const std::span<const std::uint8_t> range = ImageRange(image, start, end);
    if (!range.empty())
      sums = QString::fromStdString(RangeChecksumText(start, end, ChecksumOf(range)));
  }
  // The buffer's contents on a line of their own: beside the sums a file name of any length
  // was cut after a few characters.
  const QString text = sums.isEmpty() || contentsText.isEmpty()
                           ? sums + contentsText
                           : sums + QLatin1Char('\n') + contentsText;
  // Two lines high whether one or two show, so that the rows below do not jump.
  Label12->setFixedHeight(2 * Label12->fontMetrics().lineSpacing() + 2);
  Label12->setText(text);
  Label12->setToolTip(text);
}

void WriterPage::ShowWriterChecksum(std::uint16_t sum) {
  m_writerChecksum->setText(UiText("ライター側 %1").arg(QString::fromStdString(Sum16Text(sum))));
}

void WriterPage::ClearWriterChecksum() { m_writerChecksum->clear(); }

QString WriterPage::WriterChecksumText() const { return m_writerChecksum->text(); }

// ---- What the operations and the settings read and set ----

std::int32_t WriterPage::StartAddress() const { return SpinEdit1->value(); }
std::int32_t WriterPage::EndAddress() const { return SpinEdit2->value(); }
QString WriterPage::PortText() const { return ComboBox1->currentText(); }
void WriterPage::SetPortText(const QString& port) { ComboBox1->setEditText(port); }
void WriterPage::AddPort(const QString& port) {
  ComboBox1->addItem(port);
  FitPortListWidth();
}
QStringList WriterPage::PortChoices() const {
  QStringList ports{PortText()};
  for (int item = 0; item < ComboBox1->count(); ++item) ports << ComboBox1->itemText(item);
  ports.removeAll(QString());
  ports.removeDuplicates();
  return ports;
}

// The box is narrow; its list is as wide as its longest entry, so every device path shows whole.
void WriterPage::FitPortListWidth() {
  int widest = 0;
  for (int item = 0; item < ComboBox1->count(); ++item) {
    widest =
        std::max(widest, ComboBox1->fontMetrics().horizontalAdvance(ComboBox1->itemText(item)));
  }
  constexpr int kItemMargins = 24;
  ComboBox1->view()->setMinimumWidth(widest + kItemMargins);
}
QString WriterPage::RomTypeText() const { return ComboBox2->currentText(); }
void WriterPage::SetRomTypeText(const QString& romType) { ComboBox2->setEditText(romType); }
QString WriterPage::FileName() const { return Edit1->text(); }
void WriterPage::SetFileName(const QString& fileName) { Edit1->setText(fileName); }
int WriterPage::FileFormatIndex() const { return RadioGroup1Items->checkedId(); }
bool WriterPage::VerifyAfterProgramming() const { return m_verifyAfterProgramming->isChecked(); }
int WriterPage::ChipReads() const { return m_chipReads->value(); }
void WriterPage::SetChipReads(int reads) { m_chipReads->setValue(reads); }
void WriterPage::SetVerifyAfterProgramming(bool verify) {
  m_verifyAfterProgramming->setChecked(verify);
}

LoadOptions WriterPage::LoadOptionsForFile() const {
  return {.formatFromName = !m_formatPickedByHand};
}

void WriterPage::ShowStatus(std::string_view text) {
  m_statusPanel->setText(Text(text));
  m_statusPanel->setToolTip(m_statusPanel->text());
}

void WriterPage::ShowStatusAtOnce(std::string_view text) {
  ShowStatus(text);
  StatusBar1->repaint();
}

void WriterPage::ShowStopped() {
  ShowStatus(Translate("中止しました"));
  emit stopped();
}

QString WriterPage::StatusText() const { return m_statusPanel->text(); }

QProgressBar* WriterPage::ProgressBar(ProgressBarId bar) const {
  return bar == ProgressBarId::Transfer ? ProgressBar1 : ProgressBar2;
}

void WriterPage::SetUpProgress(ProgressBarId bar, std::int32_t max) {
  QProgressBar* progress = ProgressBar(bar);
  progress->setRange(0, max);
  progress->setValue(0);
  m_progress[Index(bar)].Start(max, ProgressMeter::Clock::now());
  ShowProgressText(bar);
  progress->show();
}

void WriterPage::SetProgress(ProgressBarId bar, std::int32_t position) {
  QProgressBar* progress = ProgressBar(bar);
  progress->setValue(std::min(position, progress->maximum()));
  m_progress[Index(bar)].Advance(position, ProgressMeter::Clock::now());
  ShowProgressText(bar);
}

// "転送 45% 残り 0:12": what the bar measures, how far it is, and the time left at the rate
// measured so far.
void WriterPage::ShowProgressText(ProgressBarId bar) {
  const ProgressMeter& meter = m_progress[Index(bar)];
  QString text = bar == ProgressBarId::Transfer ? UiText("転送 %p%") : UiText("書き込み %p%");
  if (const std::optional<double> left = meter.SecondsLeft()) {
    text = UiText("%1 残り %2").arg(text, QString::fromStdString(DurationText(*left)));
  }
  QProgressBar* progress = ProgressBar(bar);
  if (progress->format() != text) progress->setFormat(text);
}

void WriterPage::HideProgress(ProgressBarId bar) { ProgressBar(bar)->hide(); }

}  // namespace romwriter
