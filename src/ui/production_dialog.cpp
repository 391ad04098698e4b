#include "ui/production_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "image/image_buffer.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/number_text.h"
#include "ui/production_port.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"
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

  m_portList = new QListWidget(this);
  m_portList->setObjectName(QStringLiteral("ProductionPortList"));

  m_serialGroup = new QGroupBox(UiText("シリアル番号を書き込む"), this);
  m_serialGroup->setObjectName(QStringLiteral("SerialGroup"));
  m_serialGroup->setCheckable(true);
  m_serialGroup->setChecked(false);
  m_serialAddress = MakeEdit(m_serialGroup, "SerialAddressEdit");
  m_serialNext = MakeEdit(m_serialGroup, "SerialNextEdit");
  m_serialNext->setText(QStringLiteral("1"));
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
  auto* serialFileButton = new QPushButton(UiText("参照…"), m_serialGroup);
  serialFileButton->setAutoDefault(false);
  connect(serialFileButton, &QPushButton::clicked, this, [this] {
    ChooseFile(m_serialFile);
    ShowNextNumberOfFile();
  });
  connect(m_serialFile, &QLineEdit::editingFinished, this, [this] { ShowNextNumberOfFile(); });
  connect(m_serialAddress, &QLineEdit::textChanged, this, [this] { ShowSerialAddressValidity(); });
  connect(m_serialBytes, &QSpinBox::valueChanged, this, [this] { ShowSerialAddressValidity(); });
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(m_serialBytes);
  sizeRow->addWidget(m_serialOrder, 1);
  auto* serialFileRow = new QHBoxLayout;
  serialFileRow->addWidget(m_serialFile, 1);
  serialFileRow->addWidget(serialFileButton);
  auto* serialForm = new QFormLayout(m_serialGroup);
  serialForm->addRow(UiText("アドレス"), m_serialAddress);
  serialForm->addRow(UiText("次の番号"), m_serialNext);
  serialForm->addRow(UiText("バイト数"), sizeRow);
  serialForm->addRow(UiText("番号ファイル"), serialFileRow);

  m_recordFile = MakeEdit(this, "RecordFileEdit");
  auto* recordFileButton = new QPushButton(UiText("参照…"), this);
  recordFileButton->setAutoDefault(false);
  connect(recordFileButton, &QPushButton::clicked, this, [this] { ChooseFile(m_recordFile); });
  auto* recordRow = new QHBoxLayout;
  recordRow->addWidget(new QLabel(UiText("記録ファイル"), this));
  recordRow->addWidget(m_recordFile, 1);
  recordRow->addWidget(recordFileButton);

  // The writer page's check box, kept in the settings, is the one setting.
  m_verify = new QCheckBox(UiText("書き込み後に照合"), this);
  m_verify->setObjectName(QStringLiteral("VerifyAfterProgrammingCheckBox"));
  m_verify->setChecked(page.VerifyAfterProgramming());
  connect(m_verify, &QCheckBox::toggled, &m_page, &WriterPage::SetVerifyAfterProgramming);

  auto* results = new QGroupBox(UiText("結果"), this);
  m_counters = new QLabel(results);
  m_counters->setObjectName(QStringLiteral("CountersLabel"));
  QFont counterFont = m_counters->font();
  counterFont.setPointSizeF(counterFont.pointSizeF() * 1.5);
  m_counters->setFont(counterFont);
  m_portRows = new QVBoxLayout;
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->addWidget(m_counters);
  resultsLayout->addLayout(m_portRows);
  resultsLayout->addStretch(1);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("ProductionMessage"));
  m_message->setStyleSheet(QStringLiteral("color: #D11F1F;"));
  m_message->setWordWrap(true);

  m_nextChip = new QPushButton(UiText("次のチップ"), this);
  m_nextChip->setObjectName(QStringLiteral("NextChipButton"));
  m_nextChip->setDefault(true);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(m_nextChip, QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setAutoDefault(false);
  connect(m_nextChip, &QPushButton::clicked, this, &ProductionDialog::NextChip);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* settings = new QVBoxLayout;
  settings->addWidget(new QLabel(UiText("ポート"), this));
  settings->addWidget(m_portList);
  settings->addWidget(m_serialGroup);
  settings->addLayout(recordRow);
  settings->addWidget(m_verify);
  auto* columns = new QHBoxLayout;
  columns->addLayout(settings, 1);
  columns->addWidget(results, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(m_message);
  layout->addWidget(buttons);
  ShowSettings(ReadProductionSettings(m_settingsPath));
  ShowPorts(ChosenPorts());
  m_nextChip->setFocus();
  resize(sizeHint().expandedTo(QSize(760, 0)));
}

ProductionDialog::~ProductionDialog() { StopPorts(); }

void ProductionDialog::showEvent(QShowEvent* event) {
  ListPorts(ChosenPorts());
  m_verify->setChecked(m_page.VerifyAfterProgramming());
  QDialog::showEvent(event);
}

void ProductionDialog::ListPorts(const QStringList& ticked) {
  m_portList->clear();
  for (const QString& port : m_page.PortChoices()) {
    auto* item = new QListWidgetItem(port, m_portList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked.contains(port) ? Qt::Checked : Qt::Unchecked);
  }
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
  m_serialAddress->setText(QString::fromStdString(settings.serialAddress));
  m_serialBytes->setValue(settings.serialBytes);
  m_serialOrder->setCurrentIndex(settings.serialBigEndian ? 1 : 0);
  m_serialFile->setText(QString::fromStdString(settings.serialNumberFile));
  m_recordFile->setText(QString::fromStdString(settings.recordFile));
  ShowNextNumberOfFile();
  ShowSerialAddressValidity();
}

// An address that is none, or whose number would not end inside the image (such as one near
// 2^31 from the settings file), shows red; no run starts with it.
void ProductionDialog::ShowSerialAddressValidity() {
  SerialNumberSpec spec;
  spec.bytes = m_serialBytes->value();
  const QString text = m_serialAddress->text();
  const std::optional<std::int32_t> address = ParseAddressText(text.toStdString());
  if (address) spec.address = *address;
  QPalette palette;
  const bool fits = address && spec.LiesIn(0, static_cast<std::int32_t>(kChipBytes) - 1);
  if (!text.trimmed().isEmpty() && !fits) palette.setColor(QPalette::Text, Qt::red);
  m_serialAddress->setPalette(palette);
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
      .serialAddress = m_serialAddress->text().toStdString(),
      .serialBytes = m_serialBytes->value(),
      .serialBigEndian = m_serialOrder->currentIndex() == 1,
      .serialNumberFile = m_serialFile->text().toStdString(),
      .recordFile = m_recordFile->text().toStdString(),
  };
}

void ProductionDialog::done(int result) {
  if (Running()) {
    StopPorts();
    // The cancelled ports cannot run again; the next run gets new ones.
    qDeleteAll(m_ports);
    m_ports.clear();
    ShowPorts(ChosenPorts());
    ShowNextNumberAfterRun();
    SetSettingsEnabled(true);
  }
  QDialog::done(result);
}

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

void ProductionDialog::NextChip() {
  if (Running()) return;
  const QStringList ports = ChosenPorts();
  if (ports.isEmpty()) return Refuse(UiText("ポートを選んでください"));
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
  if (const QString record = m_recordFile->text().trimmed(); !record.isEmpty()) {
    const std::optional<RecordFormat> format = RecordFormatFor(record.toStdString());
    if (!format) return Refuse(UiText("記録ファイルは .jsonl、.json、.csv のどれかです"));
    std::string error;
    chip.record = RecordFile::Open(record.toStdString(), *format, error);
    if (!chip.record) {
      return Refuse(UiText("記録ファイルを開けません: %1").arg(QString::fromStdString(error)));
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
  // closing tells why.
  WriteProductionSettings(m_settingsPath, ChosenSettings());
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
    auto* port = new ProductionPort(name, m_window, m_questionTurn, this);
    m_portRows->addWidget(port);
    m_ports.push_back(port);
  }
  ShowCounters();
}

void ProductionDialog::ShowCounters() {
  m_counters->setText(UiText("良品 %1　不良 %2").arg(m_good).arg(m_bad));
}

void ProductionDialog::PortEnded(const ChipRun& chip) {
  ++(chip.outcome == OperationOutcome::Done ? m_good : m_bad);
  ShowCounters();
  if (Running()) return;
  ShowNextNumberAfterRun();
  SetSettingsEnabled(true);
  m_nextChip->setFocus();
}

void ProductionDialog::Refuse(const QString& reason) {
  m_message->setText(reason);
  m_window.Beep();
}

void ProductionDialog::SetSettingsEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{m_portList, m_serialGroup, m_recordFile,
                                                          m_verify, m_nextChip}) {
    control->setEnabled(enabled);
  }
}

void ProductionDialog::ChooseFile(QLineEdit* edit) {
  if (const std::optional<QString> name = m_dialogs.chooseFileToSave(this, edit->text())) {
    edit->setText(*name);
  }
}

}  // namespace romwriter
