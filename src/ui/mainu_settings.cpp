/*
 * Restores the window's port, ROM type and file name from the settings file at m_settingsPath,
 * then the writer's identification query and answer, and finally applies the ROM type. Saving
 * writes the same three texts back and reports a write failure in an error box.
 */
#include <QComboBox>
#include <QLineEdit>

#include "ui/mainu.h"
#include "ui/settings.h"

namespace romwriter {

void Tmain::LoadSettings() {
  const Settings settings = ReadSettings(m_settingsPath);
  m_storedPort = QString::fromStdString(settings.portName);
  // m_storedPort keeps the port as read, for SaveSettings.
  ComboBox1->setEditText(m_storedPort);
  ComboBox2->setEditText(QString::fromStdString(settings.romType));
  Edit1->setText(QString::fromStdString(settings.fileName));
  ApplyWriterIdSettings();
  ApplyRomType();
}

void Tmain::ApplyWriterIdSettings() {
  const WriterIdSettings ids = ReadWriterIdSettings(m_settingsPath);
  std::string refusal;
  if (ids.idQuery) refusal = m_writer.identification.SetQuery(*ids.idQuery);
  if (ids.idAnswer) {
    const std::string answerRefusal = m_writer.identification.SetAnswer(*ids.idAnswer);
    // With two refusals, the query's is shown and the answer's dropped, since the status line
    // holds one text.
    if (refusal.empty()) refusal = answerRefusal;
  }
  if (!refusal.empty()) ShowStatus(refusal);
}

bool Tmain::SaveSettings() {
  const QString port = ComboBox1->currentText();
  const Settings settings{
      .portName = (!m_demoPort.isEmpty() && port == m_demoPort ? m_storedPort : port).toStdString(),
      .romType = ComboBox2->currentText().toStdString(),
      .fileName = Edit1->text().toStdString(),
  };
  if (WriteSettings(m_settingsPath, settings)) return true;
  ShowErrorBox(SettingsWriteErrorText(m_settingsPath));
  return false;
}

}  // namespace romwriter
