#pragma once

class QCoreApplication;

namespace romwriter {

// Puts Qt's own Japanese translation in place, so the texts Qt supplies (the Yes and No of
// the boxes, the file dialogs and their questions) speak the window's language whatever the
// system's locale. False when the translation is not installed; Qt's texts stay English then.
bool InstallJapaneseTranslation(QCoreApplication& app);

}  // namespace romwriter
