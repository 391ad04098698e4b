// romwriter: the window. `romwriter --demo` serves a simulated writer on a pseudo-terminal
// in the same process and selects it as the port, so every button can be tried without a
// writer on the desk.

#include <QApplication>
#include <QStringList>
#include <iostream>
#include <memory>

#include "app/cli_options.h"
#include "ui/dialogs.h"
#include "ui/japanese_translation.h"
#include "ui/main_window.h"
#include "virtualwriter/virtual_writer.h"

namespace {

constexpr char kUsage[] =
    "Usage: romwriter [--demo]\n"
    "  --demo   try the program against a simulated writer instead of one on a serial port\n";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!romwriter::InstallJapaneseTranslation(app)) {
    std::cerr << "romwriter: Qt's Japanese translation (qt6-translations-l10n) is missing\n";
  }
  const QStringList args = QCoreApplication::arguments().mid(1);
  const bool demo = args == QStringList{QStringLiteral("--demo")};
  if (!args.isEmpty() && !demo) {
    std::cerr << kUsage;
    return romwriter::cli::kExitUsage;
  }

  std::unique_ptr<romwriter::VirtualWriter> writer;
  if (demo) {
    romwriter::VirtualWriter::Created created = romwriter::VirtualWriter::OnPseudoTerminal();
    if (!created.writer) {
      std::cerr << "romwriter: the simulated writer cannot start: " << created.error << '\n';
      return romwriter::cli::kExitFailure;
    }
    writer = std::move(created.writer);
    writer->start();
  }

  romwriter::QtDialogs dialogs;
  romwriter::Tmain main(QCoreApplication::applicationFilePath().toStdString(), dialogs);
  QApplication::setApplicationName(QString::fromStdString(main.Title()));
  if (writer) main.UseDemoPort(QString::fromStdString(writer->slavePath()));
  main.show();
  return QApplication::exec();
}
