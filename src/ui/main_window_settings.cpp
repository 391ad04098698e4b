#include "ui/main_window.h"
#include "ui/settings.h"
#include "ui/writer_page.h"

namespace romwriter {

void Tmain::LoadSettings() {
  const Settings settings = ReadSettings(m_settingsPath);
  m_storedPort = QString::fromStdString(settings.portName);
  m_writerPage->SetPortText(m_storedPort);
  m_writerPage->SetRomTypeText(QString::fromStdString(settings.romType));
  m_writerPage->SetFileName(QString::fromStdString(settings.fileName));
  ApplyWriterIdSettings();
  ApplyRomType();
}

void Tmain::ApplyWriterIdSettings() {
  const WriterIdSettings ids = ReadWriterIdSettings(m_settingsPath);
  std::string refusal;
  if (ids.idQuery) refusal = m_writer.identification.SetQuery(*ids.idQuery);
  if (ids.idAnswer) {
    const std::string answerRefusal = m_writer.identification.SetAnswer(*ids.idAnswer);
    if (refusal.empty()) refusal = answerRefusal;
  }
  if (!refusal.empty()) ShowStatus(refusal);
}

bool Tmain::SaveSettings() {
  const QString port = m_writerPage->PortText();
  const Settings settings{
      .portName = (!m_demoPort.isEmpty() && port == m_demoPort ? m_storedPort : port).toStdString(),
      .romType = m_writerPage->RomTypeText().toStdString(),
      .fileName = m_writerPage->FileName().toStdString(),
  };
  if (WriteSettings(m_settingsPath, settings)) return true;
  ShowErrorBox(SettingsWriteErrorText(m_settingsPath));
  return false;
}

}  // namespace romwriter
