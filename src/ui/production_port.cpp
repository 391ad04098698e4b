#include "ui/production_port.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <memory>
#include <utility>

#include "ui/run_progress_bar.h"
#include "ui/ui_text.h"
#include "writer/chip_verify.h"
#include "writer/writer_operations.h"

namespace romwriter {
namespace {

// The reason the port of a run still going is cancelled for.
constexpr int kDialogClosed = 1;

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

ProductionPort::ProductionPort(const QString& port, OperatorPanel& window, std::mutex& questionTurn,
                               DemoPorts demo, QWidget* parent)
    : QWidget(parent),
      m_port(port),
      m_window(window),
      m_demo(std::move(demo)),
      m_panel(*this, *this) {
  setObjectName(QStringLiteral("ProductionPort"));
  m_panel.TakeTurnsWith(questionTurn);
  auto* name = new QLabel(port, this);
  name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_result = new QLabel(QStringLiteral("-"), this);
  m_result->setObjectName(QStringLiteral("ResultLabel"));
  m_result->setAlignment(Qt::AlignCenter);
  QFont large = m_result->font();
  large.setPointSizeF(large.pointSizeF() * 2.5);
  large.setBold(true);
  m_result->setFont(large);
  m_result->setMinimumWidth(m_result->fontMetrics().horizontalAdvance(QStringLiteral("NG")) * 2);
  m_result->setAutoFillBackground(true);
  m_reason = new QLabel(this);
  m_reason->setObjectName(QStringLiteral("ReasonLabel"));
  m_reason->setWordWrap(true);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("ProgressBar"));
  m_progress->setVisible(false);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_result, 0, 0, 3, 1);
  layout->addWidget(name, 0, 1);
  layout->addWidget(m_reason, 1, 1);
  layout->addWidget(m_progress, 2, 1);
  layout->setColumnStretch(1, 1);
}

ProductionPort::~ProductionPort() { Stop(); }

void ProductionPort::StopAtSafePoint() { m_stopRequest = true; }

void ProductionPort::Abandon() {
  m_panel.Abandon();
  m_cancellation.Cancel(kDialogClosed);
}

void ProductionPort::Stop() {
  Abandon();
  m_thread.Wait();
  // An abandoned run reports nothing.
  m_endPending = false;
}

void ProductionPort::Start(ProductionChip chip, Ended ended) {
  if (Running()) return;
  m_chip = std::move(chip);
  m_endPending = true;
  ShowResult(QStringLiteral("..."), QString());
  m_reason->clear();
  m_stopRequest = false;
  m_panel.TakeSnapshot();
  // The run reads m_chip, which the window's thread leaves alone until `ended`.
  auto end = std::make_shared<std::pair<ChipRun, std::string>>();
  m_thread.Start(
      [this, end] {
        WriterOperations operations(m_panel, {}, nullptr,
                                    m_demo.Limit(NativeCommPortSystem(m_cancellation)));
        operations.verifyAfterProgramming = m_chip.verifyAfterProgramming;
        operations.stopRequest = &m_stopRequest;
        operations.identification = m_chip.identification;
        m_panel.SetLineEvents(operations.rs232c1.LineEvents());
        std::optional<SerialNumberTurn> serial;
        if (m_chip.serialNumbers) {
          serial = SerialNumberTurn{m_chip.serialNumbers.get(), m_chip.portIndex};
        }
        end->first = ProgramChip(operations, m_panel, &WriterOperations::ProgramFromBuffer, serial);
        // A chip whose run was cut short keeps its number in the record as a failed one does.
        if (m_chip.record)
          end->second = RecordChip(*m_chip.record, m_chip.recordCommon, end->first);
      },
      // Once the thread can take the next chip.
      [this, end, ended = std::move(ended)] {
        m_panel.Post([this, end, ended] {
          m_endPending = false;
          ShowEnd(end->first, end->second);
          ended(end->first);
        });
      });
}

void ProductionPort::ShowEnd(const ChipRun& chip, const std::string& recordError) {
  m_progress->setVisible(false);
  switch (chip.outcome) {
    case OperationOutcome::Done:
      ShowResult(QStringLiteral("OK"), QStringLiteral("#1E9E3A"));
      break;
    case OperationOutcome::Cancelled:
      // Neither good nor bad: the chip was left as the stop found it.
      ShowResult(UiText("中断"), QStringLiteral("#B86E00"));
      ShowStatus(Translate("量産の中止で止めました"));
      break;
    case OperationOutcome::Declined:
      // The one question a run from the buffer asks of a chip is whether to program it
      // although it is not blank.
      ShowResult(QStringLiteral("NG"), QStringLiteral("#D11F1F"));
      ShowStatus(Translate("未消去のため中止"));
      break;
    default:
      ShowResult(QStringLiteral("NG"), QStringLiteral("#D11F1F"));
      break;
  }
  if (chip.serial) {
    m_reason->setText(m_reason->text() + u'\n' + UiText("シリアル番号 %1").arg(*chip.serial));
  }
  if (!recordError.empty()) {
    m_reason->setText(m_reason->text() + u'\n' +
                      UiText("記録できません: %1").arg(Text(recordError)));
  }
  // The window's status line and log keep each chip's end, as they keep every operation's.
  const QString line = m_port + QStringLiteral(": ") + m_result->text() + u' ' +
                       m_reason->text().replace(u'\n', u' ');
  m_window.ShowStatus(line.toStdString());
}

void ProductionPort::ShowResult(const QString& text, const QString& colour) {
  m_result->setText(text);
  m_result->setStyleSheet(
      colour.isEmpty() ? QString() : QStringLiteral("color: white; background: %1;").arg(colour));
}

QString ProductionPort::ResultText() const { return m_result->text(); }
QString ProductionPort::ReasonText() const { return m_reason->text(); }

void ProductionPort::ShowStatus(std::string_view text) { m_reason->setText(Text(text)); }

bool ProductionPort::AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) {
  // The operator has asked the run to stop: that is the answer.
  if (m_stopRequest) return false;
  return m_window.AskYesNo(m_port.toStdString() + ": " + std::string(text), defaultAnswer);
}

void ProductionPort::SetUpProgress(ProgressBarId, std::int32_t max) {
  StartRunProgress(*m_progress, max);
}

void ProductionPort::SetProgress(ProgressBarId, std::int32_t position) {
  AdvanceRunProgress(*m_progress, position);
}

void ProductionPort::HideProgress(ProgressBarId) { m_progress->setVisible(false); }

}  // namespace romwriter
