#include "ui/production_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/address_rule.h"
#include "image/image_buffer.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/number_text.h"
#include "ui/page_scroll_area.h"
#include "ui/port_identity.h"
#include "ui/production_port.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"
#include "writer/range_checksum.h"
#include "writer/serial_counter.h"

namespace romwriter {
namespace {

// A serial number as typed: decimal, or hexadecimal after "0x".
std::optional<std::uint64_t> ParseSerialNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  const std::uint64_t value = trimmed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                                  ? trimmed.mid(2).toULongLong(&ok, 16)
                                  : trimmed.toULongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// Empty for none.
QString NumberText(std::optional<std::uint64_t> number) {
  return number ? QString::number(*number) : QString();
}

QLineEdit* MakeEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QPushButton* MakeSideButton(QWidget* parent, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(false);
  return button;
}

QString Hex(std::int32_t value) { return QString::fromStdString(AddressFieldText(value)); }

void ShowAsWrong(QLineEdit* field, bool wrong) {
  QPalette palette;
  if (wrong) palette.setColor(QPalette::Text, Qt::red);
  field->setPalette(palette);
}

}  // namespace

ProductionDialog::ProductionDialog(Tmain& window, WriterPage& page, Dialogs& dialogs,
                                   std::string settingsPath, QWidget* parent)
    : QDialog(parent),
      m_window(window),
      m_page(page),
      m_dialogs(dialogs),
      m_settingsPath(std::move(settingsPath)) {
  setObjectName(QStringLiteral("ProductionDialog"));
  setWindowTitle(UiText("量産"));
  CreateControls();
  LayOutControls();
  ProductionSettings settings = ReadProductionSettings(m_settingsPath);
  if (Demo()) {
    // Nothing of the demo reaches the real writers or the files of real runs.
    const QDir folder(m_window.DemoFilesFolder());
    std::vector<std::string> ports;
    for (const QString& port : m_window.Demo().Ports()) ports.push_back(port.toStdString());
    settings.ports = std::move(ports);
    settings.serialNumberFile = folder.filePath(QStringLiteral("next-serial.txt")).toStdString();
    settings.recordFile = folder.filePath(QStringLiteral("chips.jsonl")).toStdString();
  }
  ShowSettings(settings);
  ShowPorts(ChosenPorts());
  ShowSummary();
  m_nextChip->setFocus();
}

// As large as it wants, the summary's lines counted at the width it gets, but never larger than
// the screen: what does not fit scrolls. Worked out when first shown, in the fonts it shows.
void ProductionDialog::FitToScreen() {
  constexpr int kWidth = 760;
  QSize size(std::max(kWidth, sizeHint().width()), 0);
  size.setHeight(layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(size.width())
                                               : sizeHint().height());
  if (const QScreen* screen = this->screen()) {
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  resize(size);
}

void ProductionDialog::CreateControls() {
  m_summary = new QLabel(this);
  m_summary->setObjectName(QStringLiteral("RunSummaryLabel"));
  m_summary->setWordWrap(true);
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_summary->setFrameShape(QFrame::StyledPanel);
  m_summary->setMargin(4);

  m_portList = new QListWidget(this);
  m_portList->setObjectName(QStringLiteral("ProductionPortList"));
  m_addPortEdit = MakeEdit(this, "AddPortEdit");
  m_addPortEdit->setPlaceholderText(UiText("/dev/ttyUSB1 などのパス"));
  m_addPortButton = MakeSideButton(this, UiText("ポートを追加"));
  m_addPortButton->setObjectName(QStringLiteral("AddPortButton"));
  connect(m_addPortButton, &QPushButton::clicked, this, &ProductionDialog::AddPortByHand);
  connect(m_addPortEdit, &QLineEdit::returnPressed, this, &ProductionDialog::AddPortByHand);

  m_serialGroup = new QGroupBox(UiText("シリアル番号を書き込む"), this);
  m_serialGroup->setObjectName(QStringLiteral("SerialGroup"));
  m_serialGroup->setCheckable(true);
  m_serialGroup->setChecked(false);
  m_serialAddress = MakeEdit(m_serialGroup, "SerialAddressEdit");
  m_serialAddress->setToolTip(UiText("番号を書き込むアドレス: %1").arg(AddressRuleText()));
  m_serialNext = MakeEdit(m_serialGroup, "SerialNextEdit");
  m_serialNext->setText(QStringLiteral("1"));
  m_serialNext->setToolTip(UiText("次のチップの番号（10進、0x を付けると16進）"));
  m_serialBytes = new QSpinBox(m_serialGroup);
  m_serialBytes->setObjectName(QStringLiteral("SerialBytesSpin"));
  m_serialBytes->setRange(1, 8);
  m_serialBytes->setValue(4);
  m_serialOrder = new QComboBox(m_serialGroup);
  m_serialOrder->setObjectName(QStringLiteral("SerialOrderBox"));
  m_serialOrder->addItems({UiText("リトルエンディアン"), UiText("ビッグエンディアン")});
  m_serialFile = MakeEdit(m_serialGroup, "SerialFileEdit");
  // Only a number file keeps the next number: the settings file never does.
  m_serialFile->setPlaceholderText(UiText("なし：次の番号は再起動後に引き継がれません"));
  m_serialFileButton = MakeSideButton(m_serialGroup, UiText("参照…"));
  connect(m_serialFileButton, &QPushButton::clicked, this, [this] {
    ChooseFile(m_serialFile);
    ShowNextNumberOfFile();
  });
  connect(m_serialFile, &QLineEdit::editingFinished, this, [this] { ShowNextNumberOfFile(); });

  m_recordFile = MakeEdit(this, "RecordFileEdit");
  m_recordFileButton = MakeSideButton(this, UiText("参照…"));
  connect(m_recordFileButton, &QPushButton::clicked, this, [this] { ChooseFile(m_recordFile); });

  // The writer page's check box, kept in the settings, is the one setting.
  m_verify = new QCheckBox(UiText("書き込み後に照合"), this);
  m_verify->setObjectName(QStringLiteral("VerifyAfterProgrammingCheckBox"));
  m_verify->setChecked(m_page.VerifyAfterProgramming());
  connect(m_verify, &QCheckBox::toggled, &m_page, &WriterPage::SetVerifyAfterProgramming);

  m_counters = new QLabel(this);
  m_counters->setObjectName(QStringLiteral("CountersLabel"));
  QFont counterFont = m_counters->font();
  counterFont.setPointSizeF(counterFont.pointSizeF() * 1.5);
  m_counters->setFont(counterFont);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("ProductionMessage"));
  m_message->setStyleSheet(QStringLiteral("color: #D11F1F;"));
  m_message->setWordWrap(true);

  m_nextChip = new QPushButton(UiText("次のチップ"), this);
  m_nextChip->setObjectName(QStringLiteral("NextChipButton"));
  m_nextChip->setDefault(true);
  connect(m_nextChip, &QPushButton::clicked, this, &ProductionDialog::NextChip);

  // The summary follows every setting it names.
  connect(m_serialGroup, &QGroupBox::toggled, this, &ProductionDialog::ShowSummary);
  for (QLineEdit* edit : {m_serialAddress, m_serialNext, m_serialFile}) {
    connect(edit, &QLineEdit::textChanged, this, &ProductionDialog::ShowSummary);
  }
  connect(m_serialBytes, &QSpinBox::valueChanged, this, &ProductionDialog::ShowSummary);
  connect(m_serialOrder, &QComboBox::currentIndexChanged, this, &ProductionDialog::ShowSummary);
  connect(m_verify, &QCheckBox::toggled, this, &ProductionDialog::ShowSummary);
}

// The summary on top, the settings beside the ports' results in a scrolled area, so that the
// message and the buttons stay on the screen at any scale.
void ProductionDialog::LayOutControls() {
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(m_serialBytes);
  sizeRow->addWidget(m_serialOrder, 1);
  auto* serialFileRow = new QHBoxLayout;
  serialFileRow->addWidget(m_serialFile, 1);
  serialFileRow->addWidget(m_serialFileButton);
  auto* serialForm = new QFormLayout(m_serialGroup);
  serialForm->addRow(UiText("アドレス"), m_serialAddress);
  serialForm->addRow(UiText("次の番号"), m_serialNext);
  serialForm->addRow(UiText("バイト数"), sizeRow);
  serialForm->addRow(UiText("番号ファイル"), serialFileRow);

  auto* addPortRow = new QHBoxLayout;
  addPortRow->addWidget(m_addPortEdit, 1);
  addPortRow->addWidget(m_addPortButton);
  auto* recordRow = new QHBoxLayout;
  recordRow->addWidget(new QLabel(UiText("記録ファイル"), this));
  recordRow->addWidget(m_recordFile, 1);
  recordRow->addWidget(m_recordFileButton);

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ProductionContent"));
  auto* settings = new QVBoxLayout;
  settings->addWidget(new QLabel(UiText("ポート"), content));
  settings->addWidget(m_portList);
  settings->addLayout(addPortRow);
  settings->addWidget(m_serialGroup);
  settings->addLayout(recordRow);
  settings->addWidget(m_verify);
  settings->addStretch(1);
  auto* results = new QGroupBox(UiText("結果"), content);
  m_portRows = new QVBoxLayout;
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->addWidget(m_counters);
  resultsLayout->addLayout(m_portRows);
  resultsLayout->addStretch(1);
  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addLayout(settings, 1);
  columns->addWidget(results, 1);
  auto* scroll =
      new PageScrollArea(content, "ProductionScrollArea", PageScrollArea::Room::Wanted, this);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(m_nextChip, QDialogButtonBox::ActionRole);
  m_close = buttons->addButton(QDialogButtonBox::Close);
  m_close->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &ProductionDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_summary);
  layout->addWidget(scroll, 1);
  layout->addWidget(m_message);
  layout->addWidget(buttons);
}

ProductionDialog::~ProductionDialog() { StopPorts(); }

bool ProductionDialog::Demo() const { return m_window.Demo().Active(); }

void ProductionDialog::showEvent(QShowEvent* event) {
  ListPorts(ChosenPorts());
  m_verify->setChecked(m_page.VerifyAfterProgramming());
  ShowSummary();
  if (!std::exchange(m_fitted, true)) FitToScreen();
  QDialog::showEvent(event);
}

void ProductionDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && Running()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The offered ports, then those ticked or added by hand that are not among them.
void ProductionDialog::ListPorts(const QStringList& ticked) {
  QStringList ports = Demo() ? m_window.Demo().Ports() : m_page.PortChoices();
  for (const QString& port : ticked) {
    if (!ports.contains(port)) ports << port;
  }
  m_portList->clear();
  for (const QString& port : ports) {
    auto* item = new QListWidgetItem(port, m_portList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked.contains(port) ? Qt::Checked : Qt::Unchecked);
  }
}

// A path the port box does not offer, such as a device that appeared after the start: it
// joins the list ticked.
void ProductionDialog::AddPortByHand() {
  const QString port = m_addPortEdit->text().trimmed();
  if (port.isEmpty()) return;
  QStringList ticked = ChosenPorts();
  if (!ticked.contains(port)) ticked << port;
  ListPorts(ticked);
  m_addPortEdit->clear();
}

// Without stored ports, the writer page's own port is ticked.
void ProductionDialog::ShowSettings(const ProductionSettings& settings) {
  QStringList ticked = m_page.PortChoices().mid(0, 1);
  if (settings.ports) {
    ticked.clear();
    for (const std::string& port : *settings.ports) ticked << QString::fromStdString(port);
  }
  ListPorts(ticked);
  m_serialGroup->setChecked(settings.writeSerialNumber);
  m_serialAddress->setText(QString::fromStdString(FieldTextOfStoredNumber(settings.serialAddress)));
  m_serialBytes->setValue(settings.serialBytes);
  m_serialOrder->setCurrentIndex(settings.serialBigEndian ? 1 : 0);
  m_serialFile->setText(QString::fromStdString(settings.serialNumberFile));
  m_recordFile->setText(QString::fromStdString(settings.recordFile));
  ShowNextNumberOfFile();
}

// Once the number file exists, it and not the field gives the next number: the field shows
// that number, so that a restart does not seem to begin again at the field's old value.
void ProductionDialog::ShowNextNumberOfFile() {
  const QString file = m_serialFile->text().trimmed();
  if (file.isEmpty()) return;
  if (const std::optional<std::uint64_t> next = ReadSerialCounter(file.toStdString())) {
    m_serialNext->setText(QString::number(*next));
  }
}

ProductionSettings ProductionDialog::ChosenSettings() const {
  std::vector<std::string> ports;
  for (const QString& port : ChosenPorts()) ports.push_back(port.toStdString());
  return ProductionSettings{
      .ports = std::move(ports),
      .writeSerialNumber = m_serialGroup->isChecked(),
      .serialAddress = StoredTextOfFieldNumber(m_serialAddress->text().toStdString()),
      .serialBytes = m_serialBytes->value(),
      .serialBigEndian = m_serialOrder->currentIndex() == 1,
      .serialNumberFile = m_serialFile->text().toStdString(),
      .recordFile = m_recordFile->text().toStdString(),
  };
}

void ProductionDialog::reject() {
  if (!Running()) {
    QDialog::reject();
    return;
  }
  if (m_stopping) return;
  const QString question = UiText(
      "チップの書き込み中です。量産を中止しますか？\n"
      "書き込み中のチップは書き込みを終えてから、ほかのポートは安全なところで止まり、"
      "「中断」として記録されます。");
  if (!m_dialogs.askYesNo(this, QString::fromStdString(m_window.Title()), question,
                          DefaultAnswer::No)) {
    return;
  }
  m_stopping = true;
  for (ProductionPort* port : m_ports) port->StopAtSafePoint();
  m_message->setText(UiText("中止しています… 書き込み中のチップは書き込みを終えてから止まります"));
  m_window.ShowStatus(Translate("量産を中止しています"));
}

// For the window going away: every port is cut short at once.
void ProductionDialog::StopPorts() {
  // Every port first gives up its questions, so that none waits for another's turn.
  for (ProductionPort* port : m_ports) port->Abandon();
  for (ProductionPort* port : m_ports) port->Stop();
}

bool ProductionDialog::Running() const {
  return std::ranges::any_of(m_ports, [](const ProductionPort* port) { return port->Running(); });
}

QStringList ProductionDialog::ChosenPorts() const {
  QStringList ports;
  for (int row = 0; row < m_portList->count(); ++row) {
    const QListWidgetItem* item = m_portList->item(row);
    if (item->checkState() == Qt::Checked) ports << item->text();
  }
  return ports;
}

QString ProductionDialog::RefusePorts(const QStringList& ports) const {
  if (ports.isEmpty()) return UiText("ポートを選んでください");
  for (qsizetype i = 0; i < ports.size(); ++i) {
    if (!m_window.Demo().Allows(ports[i])) {
      return UiText("デモモードでは模擬ライターのポートだけを使います: %1").arg(ports[i]);
    }
    const QString device = PortDevice(ports[i]);
    for (qsizetype j = 0; j < i; ++j) {
      if (PortDevice(ports[j]) == device) {
        return UiText("「%1」と「%2」は同じポート（%3）です。どちらか一方だけを選んでください")
            .arg(ports[j], ports[i], device);
      }
    }
  }
  return {};
}

void ProductionDialog::NextChip() {
  if (Running()) return;
  const QStringList ports = ChosenPorts();
  if (const QString refusal = RefusePorts(ports); !refusal.isEmpty()) return Refuse(refusal);
  if (!m_page.RangeHoldsAddresses()) {
    return Refuse(UiText("ライター制御ページのアドレス範囲が正しくありません"));
  }
  ProductionChip chip;
  chip.start = m_window.StartAddress();
  chip.end = m_window.EndAddress();
  chip.romType = m_window.RomTypeText();
  chip.image = m_window.ImageBuf();
  chip.verifyAfterProgramming = m_verify->isChecked();
  chip.identification = m_window.Writer().identification;
  chip.recordCommon.romType = chip.romType;
  chip.recordCommon.start = chip.start;
  chip.recordCommon.end = chip.end;
  std::optional<SerialNumberSpec> serialSpec;
  if (const QString error = ReadSerialSpec(serialSpec); !error.isEmpty()) return Refuse(error);
  if (serialSpec && !serialSpec->LiesIn(chip.start, chip.end)) {
    return Refuse(UiText("シリアル番号のアドレスが書き込む範囲の外です"));
  }
  // Asked once for all the ports, and before any number is taken.
  if (!m_page.MayProgramBuffer()) return Refuse(UiText("中止しました"));
  const auto count = static_cast<std::size_t>(ports.size());
  if (serialSpec && !CanGiveSerialNumbers(*serialSpec, count)) return;
  // Opened before the first chip: a record that cannot be kept stops the run before it starts.
  // Its first line says what the run burns.
  if (const QString record = m_recordFile->text().trimmed(); !record.isEmpty()) {
    const std::optional<RecordFormat> format = RecordFormatFor(record.toStdString());
    if (!format) return Refuse(UiText("記録ファイルは .jsonl、.json、.csv のどれかです"));
    std::string error;
    chip.record = RecordFile::Open(record.toStdString(), *format, error);
    if (!chip.record) {
      return Refuse(UiText("記録ファイルを開けません: %1").arg(QString::fromStdString(error)));
    }
    if (error = chip.record->Append(DescribeRun(serialSpec)); !error.empty()) {
      return Refuse(UiText("記録できません: %1").arg(QString::fromStdString(error)));
    }
  }
  // The ports take their numbers as their chips get ready, in the order of the list.
  if (serialSpec) {
    m_serialNumbers = std::make_shared<SerialNumberTurns>(
        *serialSpec, m_serialFile->text().trimmed().toStdString(), count);
  } else {
    m_serialNumbers.reset();
  }
  chip.serialNumbers = m_serialNumbers;

  // A settings file that cannot be written must not stop a run: the window's own save on
  // closing tells why. A demo keeps nothing.
  if (!Demo()) WriteProductionSettings(m_settingsPath, ChosenSettings());
  m_window.LogOperation(UiText("量産開始 %1  ポート %2")
                            .arg(SummaryText().replace(u'\n', QStringLiteral("  ")),
                                 ports.join(QStringLiteral(", "))));
  ShowPorts(ports);
  m_message->clear();
  SetSettingsEnabled(false);
  for (std::size_t i = 0; i < m_ports.size(); ++i) {
    chip.portIndex = i;
    m_ports[i]->Start(chip, [this](const ChipRun& ended) { PortEnded(ended); });
  }
}

QString ProductionDialog::ReadSerialSpec(std::optional<SerialNumberSpec>& spec) const {
  spec.reset();
  if (!m_serialGroup->isChecked()) return {};
  SerialNumberSpec read;
  const std::optional<std::int32_t> address =
      ParseAddressText(m_serialAddress->text().toStdString());
  if (!address || *address < 0) return UiText("シリアル番号のアドレスが正しくありません");
  read.address = *address;
  read.bytes = m_serialBytes->value();
  read.bigEndian = m_serialOrder->currentIndex() == 1;
  const std::optional<std::uint64_t> next = ParseSerialNumber(m_serialNext->text());
  if (!next || *next > read.Largest()) return UiText("次の番号がバイト数に収まりません");
  read.start = *next;
  spec = read;
  return {};
}

RunRecord ProductionDialog::DescribeRun(const std::optional<SerialNumberSpec>& spec) const {
  RunRecord run;
  run.time = IsoTimeNow();
  run.image = m_page.BufferSourceText().toStdString();
  run.romType = m_window.RomTypeText();
  run.start = m_window.StartAddress();
  run.end = m_window.EndAddress();
  const std::span<const std::uint8_t> range = ImageRange(m_window.ImageBuf(), run.start, run.end);
  const RangeChecksum sums = ChecksumOf(range);
  run.imageCrc32 = sums.crc32;
  run.imageSum16 = sums.sum16;
  if (spec) {
    run.serial = RunRecord::Serial{.address = spec->address,
                                   .bytes = spec->bytes,
                                   .bigEndian = spec->bigEndian,
                                   .numberFile = m_serialFile->text().trimmed().toStdString()};
  }
  run.verify = m_verify->isChecked();
  return run;
}

QString ProductionDialog::SummaryText() const {
  std::optional<SerialNumberSpec> spec;
  const QString serialProblem = ReadSerialSpec(spec);
  const RunRecord run = DescribeRun(spec);
  const QString range = m_page.RangeHoldsAddresses()
                            ? UiText("範囲 %1～%2").arg(Hex(run.start), Hex(run.end))
                            : UiText("範囲が正しくありません");
  QString serial = UiText("シリアル番号 なし");
  if (!serialProblem.isEmpty()) {
    serial = UiText("シリアル番号 %1").arg(serialProblem);
  } else if (run.serial) {
    serial = UiText("シリアル番号 %1 から%2バイト %3、次の番号 %4")
                 .arg(Hex(run.serial->address))
                 .arg(run.serial->bytes)
                 .arg(m_serialOrder->currentText())
                 .arg(spec->start);
    if (!run.serial->numberFile.empty()) {
      serial += UiText("（番号ファイル %1）")
                    .arg(QFileInfo(QString::fromStdString(run.serial->numberFile)).fileName());
    }
  }
  const QString crc =
      QStringLiteral("0x%1").arg(QString::number(run.imageCrc32, 16).toUpper(), 8, QChar(u'0'));
  return UiText("書き込むデータ: %1  CRC-32 %2  %3\nROMタイプ %4  %5  %6  書き込み後に照合 %7")
      .arg(QString::fromStdString(run.image), crc,
           QString::fromStdString(Sum16Text(run.imageSum16)), QString::fromStdString(run.romType),
           range, serial, run.verify ? UiText("する") : UiText("しない"));
}

void ProductionDialog::ShowSummary() {
  m_summary->setText(SummaryText());
  // The address red while it is no address or its number would not lie in the range (such as
  // one near 2^31 from the settings file), as the writer page's fields are; no run starts so.
  const QString text = m_serialAddress->text();
  const std::optional<std::int32_t> address = ParseAddressText(text.toStdString());
  SerialNumberSpec spec;
  spec.bytes = m_serialBytes->value();
  if (address) spec.address = *address;
  const bool fits = address && spec.LiesIn(m_window.StartAddress(), m_window.EndAddress());
  const bool wrong = (m_serialGroup->isChecked() || !text.trimmed().isEmpty()) && !fits;
  ShowAsWrong(m_serialAddress, wrong);
}

// Whether `count` numbers can be given from the next number or the number file; why not is
// told. Nothing is taken yet.
bool ProductionDialog::CanGiveSerialNumbers(const SerialNumberSpec& spec, std::size_t count) {
  if (const QString file = m_serialFile->text().trimmed(); !file.isEmpty()) {
    const ReservedSerialNumbers available = PeekSerialNumbers(file.toStdString(), spec, count);
    if (!available.first) {
      Refuse(
          QString::fromStdString(SerialNumberFailureText(available.failure, file.toStdString())));
    }
    return available.first.has_value();
  }
  if (!spec.FitsAfter(spec.start, count)) {
    Refuse(UiText("シリアル番号がバイト数に収まりません"));
    return false;
  }
  return true;
}

// After a run the field shows the number the next one starts from: the file's, or the one
// after the last taken; empty after the largest number of all, which refuses the next run.
void ProductionDialog::ShowNextNumberAfterRun() {
  if (!m_serialNumbers) return;
  if (!m_serialNumbers->File().empty()) {
    m_serialNext->setText(NumberText(ReadSerialCounter(m_serialNumbers->File())));
    return;
  }
  m_serialNext->setText(NumberText(m_serialNumbers->NextWithoutFile()));
}

// One row for each port of the run, in the order of the list; rows stay while the ports do.
void ProductionDialog::ShowPorts(const QStringList& ports) {
  QStringList shown;
  for (const ProductionPort* port : m_ports) shown << port->Port();
  if (shown == ports) return;
  qDeleteAll(m_ports);
  m_ports.clear();
  for (const QString& name : ports) {
    auto* port = new ProductionPort(name, m_window, m_questionTurn, m_window.Demo(), this);
    m_portRows->addWidget(port);
    m_ports.push_back(port);
  }
  ShowCounters();
}

void ProductionDialog::ShowCounters() {
  m_counters->setText(UiText("良品 %1　不良 %2").arg(m_good).arg(m_bad));
}

// A chip that was cancelled is neither good nor bad: it was left as the stop found it.
void ProductionDialog::PortEnded(const ChipRun& chip) {
  // The writer keeps what it programmed: the writer page's button that programs from the
  // writer's memory names it for this port.
  const QString contents =
      chip.serial ? UiText("量産で書き込んだデータ（シリアル番号 %1）").arg(*chip.serial)
                  : UiText("量産で書き込んだデータ");
  m_page.NoteWriterMemory(QString::fromStdString(chip.port), m_page.RomTypeText(), chip.outcome,
                          {contents, false});
  if (chip.outcome == OperationOutcome::Done) {
    ++m_good;
  } else if (chip.outcome != OperationOutcome::Cancelled) {
    ++m_bad;
  }
  ShowCounters();
  if (Running()) return;
  ShowNextNumberAfterRun();
  SetSettingsEnabled(true);
  m_nextChip->setFocus();
  if (!std::exchange(m_stopping, false)) return;
  m_message->setText(UiText("量産を中止しました"));
  m_window.ShowStatus(Translate("量産を中止しました"));
  QDialog::reject();
}

void ProductionDialog::Refuse(const QString& reason) {
  m_message->setText(reason);
  m_window.Beep();
}

void ProductionDialog::SetSettingsEnabled(bool enabled) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_portList, m_addPortEdit, m_addPortButton, m_serialGroup,
                                       m_recordFile, m_recordFileButton, m_verify, m_nextChip}) {
    control->setEnabled(enabled);
  }
}

void ProductionDialog::ChooseFile(QLineEdit* edit) {
  if (const std::optional<QString> name = m_dialogs.chooseFileToSave(this, edit->text())) {
    edit->setText(*name);
  }
}

}  // namespace romwriter
