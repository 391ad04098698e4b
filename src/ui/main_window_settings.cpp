/*
 * Carries the window's settings between the settings file and its controls. LoadSettings fills the
 * port, ROM type, file name, address filters, options, language, recent files, ROM identity and
 * writer identification from the file. SaveSettings gathers the same values back and writes them
 * in turn. ShowLanguageChoice keeps the language menu's check mark in step with m_languageChoice.
 */
#include "ui/address_filter_fields.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/number_text.h"
#include "ui/production_dialog.h"
#include "ui/recent_files.h"
#include "ui/rom_identity.h"
#include "ui/settings.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"

namespace romwriter {

void Tmain::LoadSettings() {
  const Settings settings = ReadSettings(m_settingsPath);
  // The port as read is kept apart, so that a demo session can write it back unchanged in
  // SaveSettings.
  m_storedPort = QString::fromStdString(settings.portName);
  m_writerPage->SetPortText(m_storedPort);
  m_writerPage->SetRomTypeText(QString::fromStdString(settings.romType));
  m_writerPage->SetFileName(QString::fromStdString(settings.fileName));
  m_addressFilters->SetOffsetText(QString::fromStdString(FieldTextOfStoredNumber(settings.offset)));
  m_addressFilters->SetSplitText(QString::fromStdString(settings.split));
  m_addressFilters->SetSwap(settings.swapBytes);
  m_writerPage->SetVerifyAfterProgramming(settings.verifyAfterProgramming);
  m_writerPage->SetChipReads(settings.chipReads);
  m_languageChoice = settings.language;
  ShowLanguageChoice();
  m_recentFiles = ReadRecentFiles(m_settingsPath);
  ShowRecentFiles();
  m_romIdentity->LoadSettings();
  ApplyWriterIdSettings();
  // This runs after the stored ROM type is in its box, so the type is applied from that text.
  ApplyRomType();
  if (const std::optional<std::string> problem = SettingsReadProblemText(m_settingsPath)) {
    ShowStatus(*problem);
  }
}

void Tmain::ApplyWriterIdSettings() {
  const WriterIdSettings ids = ReadWriterIdSettings(m_settingsPath);
  std::string refusal;
  // Both identifications are set when present. If both are refused, only the query's refusal is
  // shown, since the answer's is taken only while refusal is still empty.
  if (ids.idQuery) refusal = Writer().identification.SetQuery(*ids.idQuery);
  if (ids.idAnswer) {
    const std::string answerRefusal = Writer().identification.SetAnswer(*ids.idAnswer);
    if (refusal.empty()) refusal = answerRefusal;
  }
  if (!refusal.empty()) ShowStatus(refusal);
}

bool Tmain::SaveSettings() {
  // A demo's ports and production settings are its own: the stored ones stay as they were.
  const bool demo = m_demoPorts.Active();
  const Settings settings{
      .portName = (demo ? m_storedPort : m_writerPage->PortText()).toStdString(),
      .romType = m_writerPage->RomTypeText().toStdString(),
      .fileName = m_writerPage->FileName().toStdString(),
      .offset = StoredTextOfFieldNumber(m_addressFilters->OffsetText().toStdString()),
      .split = m_addressFilters->SplitText().toStdString(),
      .swapBytes = m_addressFilters->Swap(),
      .verifyAfterProgramming = m_writerPage->VerifyAfterProgramming(),
      .chipReads = m_writerPage->ChipReads(),
      .language = m_languageChoice,
  };
  // Each write is tried only if every one before it succeeded, so failure holds the first error.
  // Production settings are written only once the dialog has been opened, and never in a demo.
  std::optional<std::string> failure = WriteSettings(m_settingsPath, settings);
  if (!failure) failure = WriteRecentFiles(m_settingsPath, m_recentFiles);
  if (!failure) failure = m_romIdentity->SaveSettings();
  if (!failure && m_productionDialog != nullptr && !demo) {
    failure = WriteProductionSettings(m_settingsPath, m_productionDialog->ChosenSettings());
  }
  if (!failure) return true;
  // The box says why, and a file that cannot be written need not keep the window open for
  // good: the user may close without the settings.
  const QString question = UiText("%1\n（%2）\n\n設定を保存せずに終了しますか？")
                               .arg(QString::fromStdString(SettingsWriteErrorText(m_settingsPath)),
                                    QString::fromStdString(*failure));
  // Yes returns true and the close goes ahead without the settings. No, the default, keeps the
  // window open.
  return m_dialogs.askYesNo(this, QString::fromStdString(m_title), question, DefaultAnswer::No);
}

void Tmain::ShowLanguageChoice() {
  // 0, 1 and 2 follow the order of the language menu's choices: automatic, Japanese, then any
  // other language.
  const std::size_t item = !m_languageChoice ? 0 : *m_languageChoice == Language::Japanese ? 1 : 2;
  m_languageActions[item]->setChecked(true);
}

void Tmain::ChooseLanguage(std::optional<Language> language) {
  // Choosing the checked language again shows no box. The choice reaches the file only when
  // SaveSettings runs.
  if (language == m_languageChoice) return;
  m_languageChoice = language;
  m_dialogs.showMessage(this, QString::fromStdString(m_title),
                        UiText("表示の言語は次に起動したときから変わります。"));
}

}  // namespace romwriter
