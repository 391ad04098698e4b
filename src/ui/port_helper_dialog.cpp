/*
 * Builds a dialog that lists serial devices beside the system's description of each, lets the user
 * probe the selected one for the writer's identification, and gives the selected row's path
 * through ChosenPort. ProbeChosen hands that path to the caller's probe function and disables the
 * whole dialog until the answer's callback enables it again and shows the reply below the list.
 */
#include "ui/port_helper_dialog.h"
#include "ui/ui_text.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace romwriter {

PortHelperDialog::PortHelperDialog(const std::vector<DescribedSerialDevice>& devices,
                                   const QString& currentPort, Probe probe, QWidget* parent)
    : QDialog(parent), m_probe(std::move(probe)) {
  setObjectName(QStringLiteral("PortHelperDialog"));
  setWindowTitle(UiText("通信ポートの確認"));
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("PortList"));
  m_list->setHeaderLabels({UiText("デバイス"), UiText("システムの説明")});
  m_list->setRootIsDecorated(false);
  m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  const bool listed = std::ranges::any_of(devices, [&](const DescribedSerialDevice& device) {
    return QString::fromStdString(device.path) == currentPort;
  });
  // A non-empty current port that matches no device's path text exactly gets a row of its own with
  // no description, and that row comes first.
  if (!currentPort.isEmpty() && !listed) AddRow(currentPort, QString());
  for (const DescribedSerialDevice& device : devices) {
    AddRow(QString::fromStdString(device.path),
           QString::fromStdString(DescriptionText(device.description)));
  }
  const QList<QTreeWidgetItem*> current = m_list->findItems(currentPort, Qt::MatchExactly, 0);
  // Without an exact match the first row is selected; an empty list leaves no current item, and
  // ChosenPort then returns an empty string.
  m_list->setCurrentItem(current.isEmpty() ? m_list->topLevelItem(0) : current.front());

  m_probeButton = new QPushButton(UiText("ライターを確認"), this);
  m_probeButton->setObjectName(QStringLiteral("ProbeButton"));
  // Kept off auto-default so that Enter does not start a probe while this button has the focus.
  m_probeButton->setAutoDefault(false);
  connect(m_probeButton, &QPushButton::clicked, this, &PortHelperDialog::ProbeChosen);
  m_result = new QLabel(this);
  m_result->setObjectName(QStringLiteral("ProbeResult"));
  m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(UiText("このポートを使う"), QDialogButtonBox::AcceptRole)
      ->setObjectName(QStringLiteral("UsePortButton"));
  buttons->addButton(UiText("閉じる"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_probeButton, 0, Qt::AlignLeft);
  layout->addWidget(m_result);
  layout->addWidget(buttons);
  resize(520, 300);
}

void PortHelperDialog::AddRow(const QString& path, const QString& description) {
  auto* row = new QTreeWidgetItem(m_list, {path, description});
  row->setToolTip(1, description);
}

QString PortHelperDialog::ChosenPort() const {
  const QTreeWidgetItem* row = m_list->currentItem();
  return row == nullptr ? QString() : row->text(0);
}

void PortHelperDialog::ProbeChosen() {
  const QString port = ChosenPort();
  if (port.isEmpty()) return;
  m_result->setText(UiText("%1 に問い合わせています…").arg(port));
  // One question at a time: the probe runs on as the dialog waits for its answer.
  setEnabled(false);
  // The guarded pointer lets an answer that comes after the dialog is destroyed return without
  // touching it.
  const QPointer<PortHelperDialog> self(this);
  const bool started = m_probe(port.toStdString(), [self, port](const WriterProbe& probe) {
    if (!self) return;
    self->setEnabled(true);
    self->m_result->setText(port + QStringLiteral(": ") + QString::fromStdString(probe.text));
  });
  // When the probe reports that it could not start, no answer is awaited, so the dialog is enabled
  // again here and the waiting text cleared.
  if (!started) {
    setEnabled(true);
    m_result->clear();
  }
}

}  // namespace romwriter
