// romwriter: the window. `romwriter --demo` serves simulated writers on pseudo-terminals in the
// same process and makes them the only ports, so every button and a production run can be tried
// without a writer on the desk (Linux only). `romwriter --settings-path` names the settings file,
// also where there is no display. `romwriter --list-texts` prints the texts of the window's
// controls, menus and tooltips in the language the window would speak, without a display.

#include <QApplication>
#include <QStringList>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_options.h"
#include "app/demo_writer.h"
#include "platform/running_program.h"
#include "platform/translation.h"
#include "ui/control_texts.h"
#include "ui/dialogs.h"
#include "ui/japanese_translation.h"
#include "ui/main_window.h"
#include "ui/port_helper_dialog.h"
#include "ui/settings.h"
#include "ui/settings_location.h"

namespace {

// Enough for a production run on more than one port.
constexpr int kDemoWriters = 2;

constexpr char kUsage[] =
    "Usage: romwriter [--demo]\n"
    "       romwriter --settings-path\n"
    "       romwriter --list-texts\n"
    "       romwriter --help\n"
    "  --demo            try the program against simulated writers, not ones on serial ports\n"
    "  --settings-path   print the settings file that the window reads and writes, and exit\n"
    "  --list-texts      print the text of every control, menu item and tooltip of the window,\n"
    "                    one a line, in the window's language, and exit\n"
    "  --help            print this help, and exit\n";

// The language chosen in the window's menu, else the locale's.
romwriter::Language WindowLanguage(const std::string& programPath) {
  const std::string settingsPath = romwriter::LocateSettingsFile(programPath);
  return romwriter::ReadSettings(settingsPath)
      .language.value_or(romwriter::LanguageOfEnvironment());
}

// The window and its dialogs are built, on a platform that shows nothing; the production
// dialog and the ROM databases' dialog are the window's own children.
int ListTexts(const std::string& programPath) {
  romwriter::QtDialogs dialogs;
  romwriter::Tmain window(programPath, dialogs);
  window.OpenProductionDialog();
  window.OpenRomDatabaseDialog();
  const romwriter::PortHelperDialog portHelper(
      {}, QString(),
      [](const std::string&, const romwriter::PortHelperDialog::Told&) { return false; });
  for (const QWidget* shown :
       {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(&portHelper)}) {
    for (QString text : romwriter::ControlTexts(*shown)) {
      std::cout << text.replace(u'\n', QStringLiteral("\\n")).toStdString() << '\n';
    }
  }
  return romwriter::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the application object exists, which would need a display.
  if (argc == 2 && std::string_view(argv[1]) == "--settings-path") {
    std::cout << romwriter::LocateSettingsFile(romwriter::RunningProgramPath()) << '\n';
    return romwriter::kExitOk;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return romwriter::kExitOk;
  }
  const bool listTexts = argc == 2 && std::string_view(argv[1]) == "--list-texts";
  if (listTexts) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string programPath = QCoreApplication::applicationFilePath().toStdString();
  // After the application object: it sets the locale from the environment, and the language
  // then sets the message catalog's part of it again.
  if (!romwriter::UseLanguage(WindowLanguage(programPath))) {
    std::cerr
        << "romwriter: the English texts (romwriter.mo) are missing; the window speaks Japanese\n";
  }
  if (romwriter::CurrentLanguage() == romwriter::Language::Japanese &&
      !romwriter::InstallJapaneseTranslation(app)) {
    std::cerr << "romwriter: Qt's Japanese translation (qt6-translations-l10n) is missing\n";
  }
  const QStringList args = QCoreApplication::arguments().mid(1);
  const bool demo = args == QStringList{QStringLiteral("--demo")};
  if (listTexts) return ListTexts(programPath);
  if (!args.isEmpty() && !demo) {
    std::cerr << kUsage;
    return romwriter::kExitUsage;
  }

  QStringList demoPorts;
  if (demo) {
    std::string error;
    const std::vector<std::string> ports = romwriter::StartDemoWriters(kDemoWriters, error);
    if (ports.empty()) {
      std::cerr << "romwriter: the simulated writers cannot start: " << error << '\n';
      return romwriter::kExitFailure;
    }
    for (const std::string& port : ports) demoPorts << QString::fromStdString(port);
  }

  romwriter::QtDialogs dialogs;
  romwriter::Tmain main(programPath, dialogs);
  QApplication::setApplicationName(QString::fromStdString(main.Title()));
  if (demo) main.UseDemoPorts(demoPorts);
  main.show();
  return QApplication::exec();
}
