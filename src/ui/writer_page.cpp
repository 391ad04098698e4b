#include "ui/writer_page.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "image/format_choice.h"
#include "image/rom_type.h"
#include "ui/dialogs.h"
#include "ui/image_edits.h"
#include "ui/number_text.h"
#include "ui/placed_controls.h"
#include "ui/port_helper_dialog.h"
#include "ui/port_name_edit.h"
#include "ui/serial_devices.h"
#include "ui/spin_edit.h"
#include "ui/window_operations.h"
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

std::size_t Index(ProgressBarId bar) { return bar == ProgressBarId::Transfer ? 0 : 1; }

}  // namespace

WriterPage::WriterPage(WindowOperations& operations, const ImageBuffer& image, ImageEdits& edits,
                       Dialogs& dialogs, const std::string& title, QWidget* parent)
    : QWidget(parent),
      m_operations(operations),
      m_image(image),
      m_edits(edits),
      m_dialogs(dialogs),
      m_title(QString::fromStdString(title)) {
  setObjectName(QStringLiteral("TabSheet1"));
  CreateControls();
  ConnectHandlers();
}

void WriterPage::CreateControls() {
  QWidget* page = this;
  MakeLabel(page, QStringLiteral("通信ポート"), 8, 20);
  const QStringList ports = PortBoxItems();
  ComboBox1 = MakeComboBox(page, "ComboBox1", ports, "COM1", 72, 16, 65, 21);
  ComboBox1->setLineEdit(new PortNameEdit(ComboBox1));
  ComboBox1->setCompleter(nullptr);
  FitPortListWidth();
  // Under the port box, where the form has nothing.
  m_portHelperButton =
      MakeButton(page, "PortHelperButton", QStringLiteral("ポート確認"), 72, 40, 65, 21);
  MakeLabel(page, QStringLiteral("ROMタイプ"), 152, 20);
  ComboBox2 =
      MakeComboBox(page, "ComboBox2", {"27256", "27128", "2764", "2864"}, "27256", 216, 16, 73, 21);

  MakeLabel(page, QStringLiteral("先頭"), 304, 20);
  SpinEdit1 = MakeSpinEdit(page, "SpinEdit1", 0, 336, 16);
  MakeLabel(page, QStringLiteral("終了"), 416, 20);
  SpinEdit2 = MakeSpinEdit(page, "SpinEdit2", 32767, 448, 16);
  Edit3 = MakeReadOnlyEdit(page, "Edit3", 336, 40, 57, 21);
  Edit4 = MakeReadOnlyEdit(page, "Edit4", 448, 40, 57, 21);
  MakeLabel(page, QStringLiteral("サイズ"), 526, 21);
  Edit2 = MakeReadOnlyEdit(page, "Edit2", 568, 16, 57, 21);
  Edit5 = MakeReadOnlyEdit(page, "Edit5", 568, 40, 57, 21);

  Label12 = MakeLabel(page, QString(), 304, 64);
  Label12->setObjectName(QStringLiteral("Label12"));
  Label12->resize(321, 15);
  Button13 = MakeButton(page, "Button13", QStringLiteral("ROMとバッファを照合"), 480, 80, 145, 22);
  m_verifyAfterProgramming = new QCheckBox(QStringLiteral("書き込み後に照合"), page);
  m_verifyAfterProgramming->setObjectName(QStringLiteral("VerifyAfterProgrammingCheckBox"));
  Place(m_verifyAfterProgramming, 16, 72, 138, 20);

  RadioGroup1 = new QGroupBox(QStringLiteral("ファイルの種類"), page);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  Place(RadioGroup1, 160, 80, 305, 41);
  RadioGroup1Items = new QButtonGroup(RadioGroup1);
  const QStringList formats{QStringLiteral("インテルＨＥＸ"), QStringLiteral("モトローラＳ"),
                            QStringLiteral("バイナリ")};
  const int columnWidth = (RadioGroup1->width() - 8) / 3;
  for (int item = 0; item < formats.size(); ++item) {
    auto* radio = new QRadioButton(formats[item], RadioGroup1);
    Place(radio, 4 + item * columnWidth, 18, columnWidth, 20);
    RadioGroup1Items->addButton(radio, item);
  }

  MakeLabel(page, QStringLiteral("ファイル名"), 12, 108);
  Button5 = MakeButton(page, "Button5", QStringLiteral("選択"), 72, 99, 73, 25);
  Edit1 = new QLineEdit(page);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Place(Edit1, 16, 128, 609, 21);

  Button1 = MakeButton(page, "Button1", QStringLiteral("PCからライタにデータを転送しROMに書き込む"),
                       40, 168, 265, 25);
  Button2 = MakeButton(page, "Button2", QStringLiteral("ＰＣのバッファの内容をＲＯＭに書きこむ"),
                       40, 208, 265, 25);
  Button6 = MakeButton(page, "Button6", QStringLiteral("ROMライタ内のデータをROMに書き込む"), 40,
                       248, 265, 25);
  Button7 = MakeButton(page, "Button7", QStringLiteral("PCからROMライターにデータを転送する"), 40,
                       288, 265, 25);
  Button8 = MakeButton(page, "Button8", QStringLiteral("ROMの内容を読み出しPCに転送する"), 336, 168,
                       265, 25);
  Button9 = MakeButton(page, "Button9", QStringLiteral("ROMの内容をROMライター内に読み出す"), 336,
                       208, 265, 25);
  Button11 = MakeButton(page, "Button11", QStringLiteral("ROMライタ内のデータとROMの比較"), 336,
                        248, 265, 25);
  Button12 =
      MakeButton(page, "Button12", QStringLiteral("ROMのブランクチェック"), 336, 288, 265, 25);

  ProgressBar1 = MakeProgressBar(page, "ProgressBar1", 24, 336);
  ProgressBar2 = MakeProgressBar(page, "ProgressBar2", 24, 360);
  Button4 = MakeButton(page, "Button4", QStringLiteral("終了"), 520, 330, 81, 49);

  StatusBar1 = new QStatusBar(page);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFont(QFont());
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(19);
  m_statusPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(m_statusPanel, 1);
  m_writerChecksum = new QLabel(StatusBar1);
  StatusBar1->addPermanentWidget(m_writerChecksum);
  for (QWidget* report : {static_cast<QWidget*>(StatusBar1), static_cast<QWidget*>(ProgressBar1),
                          static_cast<QWidget*>(ProgressBar2)}) {
    KeepColoursWhenDisabled(report);
  }
  // The bar keeps to the foot of the page, whose height the style's tab bar decides; every
  // other control keeps its own place, outside the layout.
  auto* foot = new QVBoxLayout(page);
  foot->setContentsMargins(0, 0, 0, 0);
  foot->addStretch();
  foot->addWidget(StatusBar1);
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
  const std::int32_t start = SpinEdit1->text().isEmpty() ? 0 : SpinEdit1->value();
  const std::int32_t end = SpinEdit2->text().isEmpty() ? 0 : SpinEdit2->value();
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

void WriterPage::SpinEdit1Change() {
  ShowRangeSize();
  Edit3->setText(QString::fromStdString(HexDisplayText(SpinEdit1->value())));
  emit rangeChanged();
}

void WriterPage::SpinEdit2Change() {
  ShowRangeSize();
  Edit4->setText(QString::fromStdString(HexDisplayText(SpinEdit2->value())));
  emit rangeChanged();
}

void WriterPage::ComboBox2Click() { ApplyRomType(); }

// A text on its way to a type starts nothing: the page would be disabled for the run and the
// next key typed lost.
void WriterPage::ComboBox2Change() {
  if (!FindRomType(RomTypeText().toStdString())) return;
  m_operations.Start([](WriterOperations& writer) { writer.AnnounceRomType(); });
}

void WriterPage::Edit1Change() {
  SetRadioGroupIndex(FormatIndexForFileName(Edit1->text().toStdString()));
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

void WriterPage::PortHelperClick() {
  PortHelperDialog dialog(
      DescribedSerialDevices(), PortText(),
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

// ---- The operation buttons ----

void WriterPage::Run(const QPushButton* button, Operation operation,
                     std::function<void(OperationOutcome)> ended) {
  auto outcome = std::make_shared<OperationOutcome>(OperationOutcome::Failed);
  const bool started =
      m_operations.Start([operation = std::move(operation),
                          outcome](WriterOperations& writer) { *outcome = operation(writer); },
                         [this, outcome, ended = std::move(ended)] {
                           if (ended) ended(*outcome);
                           emit operationEnded(*outcome);
                         });
  if (started) emit operationStarted(button->text());
}

void WriterPage::Button1Click() {
  RunProgramming(Button1, &WriterOperations::ProgramFromFile,
                 QStringLiteral("「") + FileName() + QStringLiteral("」のデータ"));
}
void WriterPage::Button2Click() {
  RunProgramming(Button2, &WriterOperations::ProgramFromBuffer,
                 QStringLiteral("PCのバッファのデータ"));
}

// The writer keeps what it programs in its memory, and what a read-back read after it. The
// connection's settings and its read-back are touched only while no operation runs.
void WriterPage::RunProgramming(const QPushButton* button,
                                OperationOutcome (WriterOperations::*program)(),
                                const QString& contents) {
  if (m_operations.Running()) return;
  m_operations.Writer().verifyAfterProgramming = VerifyAfterProgramming();
  Run(button, program, [this, contents](OperationOutcome outcome) {
    const WriterOperations& writer = m_operations.Writer();
    if (!writer.verifyAfterProgramming || !writer.LastReadBack().ChipRead()) {
      NoteWriterMemory(outcome, {contents, false});
      return;
    }
    NoteChipRead(outcome);
    emit chipVerified(writer.LastReadBack());
  });
}

void WriterPage::B2Click() {
  if (!MayProgramFromWriterMemory()) return;
  Run(Button6, &WriterOperations::ProgramFromWriterMemory);
}

// Names what the writer's memory holds, when this window knows: a verify or a read of the chip
// since the last upload has replaced the uploaded image with the chip's bytes.
bool WriterPage::MayProgramFromWriterMemory() {
  if (!m_writerMemory) return true;
  const QString question = QStringLiteral("ライター内のデータは") + m_writerMemory->contents +
                           QStringLiteral("です。\nROMに書き込みますか？");
  if (m_dialogs.askYesNo(window(), m_title, question,
                         m_writerMemory->fromChip ? DefaultAnswer::No : DefaultAnswer::Yes)) {
    return true;
  }
  ShowStopped();
  return false;
}

void WriterPage::B3Click() {
  const QString contents = QStringLiteral("「") + FileName() + QStringLiteral("」のデータ");
  Run(Button7, &WriterOperations::UploadFile, [this, contents](OperationOutcome outcome) {
    NoteWriterMemory(outcome, {contents, false});
  });
}
// The chip's bytes go into the operation's copy of the image buffer, which the window takes
// back once the read has ended.
void WriterPage::Button8Click() {
  if (!m_edits.mayReplace(window(), QStringLiteral("バッファに保存していない編集があります。\n"
                                                   "ROMの内容で置き換えますか？"))) {
    ShowStopped();
    return;
  }
  auto before = std::make_shared<ImageBuffer>(m_image);
  const std::int32_t start = StartAddress();
  const std::int32_t end = EndAddress();
  Run(Button8, &WriterOperations::ReadChipToBuffer,
      [this, before, start, end](OperationOutcome outcome) {
        // Even a read that failed part way has replaced the image.
        if (*before != m_image) m_edits.readFromChip(start, end);
        NoteChipRead(outcome);
      });
}
void WriterPage::Button9Click() {
  Run(Button9, &WriterOperations::ReadChipIntoWriter,
      [this](OperationOutcome outcome) { NoteChipRead(outcome); });
}
void WriterPage::Button11Click() { Run(Button11, &WriterOperations::CompareChipWithWriter); }
void WriterPage::B8Click() { Run(Button12, &WriterOperations::BlankCheck); }
void WriterPage::Button13Click() {
  auto result = std::make_shared<ChipVerification>();
  Run(
      Button13,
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
  if (outcome == OperationOutcome::Done) {
    m_writerMemory = std::move(contents);
  } else if (outcome == OperationOutcome::Failed) {
    m_writerMemory.reset();
  }
}

void WriterPage::NoteChipRead(OperationOutcome outcome) {
  NoteWriterMemory(outcome, {QStringLiteral("ROMから読み出したデータ"), true});
}

void WriterPage::ShowRangeChecksum(const ImageBuffer& image) {
  const std::int32_t start = SpinEdit1->value();
  const std::int32_t end = SpinEdit2->value();
  const std::span<const std::uint8_t> range = ImageRange(image, start, end);
  Label12->setText(range.empty()
                       ? QString()
                       : QString::fromStdString(RangeChecksumText(start, end, ChecksumOf(range))));
}

void WriterPage::ShowWriterChecksum(std::uint16_t sum) {
  m_writerChecksum->setText(QStringLiteral("ライター側 ") + QString::fromStdString(Sum16Text(sum)));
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
void WriterPage::SetVerifyAfterProgramming(bool verify) {
  m_verifyAfterProgramming->setChecked(verify);
}

void WriterPage::ShowStatus(std::string_view text) { m_statusPanel->setText(Text(text)); }

void WriterPage::ShowStatusAtOnce(std::string_view text) {
  ShowStatus(text);
  StatusBar1->repaint();
}

void WriterPage::ShowStopped() {
  ShowStatus("中止しました");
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
  QString text =
      bar == ProgressBarId::Transfer ? QStringLiteral("転送") : QStringLiteral("書き込み");
  text += QStringLiteral(" %p%");
  if (const std::optional<double> left = meter.SecondsLeft()) {
    text += QStringLiteral(" 残り ") + QString::fromStdString(DurationText(*left));
  }
  QProgressBar* progress = ProgressBar(bar);
  if (progress->format() != text) progress->setFormat(text);
}

void WriterPage::HideProgress(ProgressBarId bar) { ProgressBar(bar)->hide(); }

}  // namespace romwriter
