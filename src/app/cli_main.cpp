// romwriter-cli: the command-line twin of the window, one subcommand per operation.

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_platform.h"
#include "app/rom_identity.h"
#include "app/terminal_text.h"
#include "platform/translation.h"

namespace romwriter::cli {
namespace {

// Each command adds its entry here, in the order --help lists them; the commands of one
// system only (PlatformCommands) come before the port listing.
std::vector<const Command*> Commands() {
  // The fixed commands come first in --help order, then the identify and platform-only commands,
  // and the port listing always comes last.
  std::vector<const Command*> commands{
      &kConvertCommand,  &kProgramCommand,        &kProgramFromWriterCommand, &kUploadCommand,
      &kDownloadCommand, &kReadIntoWriterCommand, &kCompareCommand,           &kBlankCheckCommand,
      &kVerifyCommand,   &kChecksumCommand,
  };
  const std::span<const Command* const> identify = IdentifyCommands();
  commands.insert(commands.end(), identify.begin(), identify.end());
  const std::span<const Command* const> platform = PlatformCommands();
  commands.insert(commands.end(), platform.begin(), platform.end());
  commands.push_back(&kPortsCommand);
  return commands;
}

// Called with standard output for --help, and with standard error when the command is missing or
// unknown.
void PrintUsage(std::ostream& out) {
  out << "Usage: romwriter-cli COMMAND [OPTIONS] [OPERANDS]\n"
         "Drives an EPROM/EEPROM writer on a serial port and converts ROM image files.\n\n"
         "Commands:\n";
  for (const Command* command : Commands()) {
    std::string head = std::string(command->name);
    // Names are padded to 20 columns so the summaries line up, e.g. "checksum" (8 characters) gets
    // 12 spaces; a name of 20 or more gets a single space.
    out << "  " << head << std::string(head.size() < 20 ? 20 - head.size() : 1, ' ')
        << command->summary << '\n';
  }
  out << PlatformUsageNote() << IdentifyUsageNote();
  out << "\nRun 'romwriter-cli COMMAND --help' for a command's options.\n"
         "  --help      show this help\n"
         "  --version   show the version\n";
}

void PrintCommandHelp(const Command& command) {
  std::cout << "Usage: romwriter-cli " << command.name << " [OPTIONS] " << command.synopsis << "\n"
            << command.summary << "\n\nOptions:\n";
  for (const OptionSpec& option : command.options) {
    // With a letter an option shows as "-o, --output VALUE", without one as "--type VALUE"; a flag
    // drops " VALUE".
    std::string head = (option.letter != '\0' ? std::string{'-', option.letter, ',', ' '} : "") +
                       "--" + std::string(option.name) + (option.takesValue ? " VALUE" : "");
    // Same padding as PrintUsage but at 24 columns, e.g. "--type VALUE" (12 characters) gets 12
    // spaces.
    std::cout << "  " << head << std::string(head.size() < 24 ? 24 - head.size() : 1, ' ')
              << option.help << '\n';
  }
  // --help is caught before parsing and is in no option table, so it is listed here by hand.
  std::cout << "  --help                  show this help\n";
}

// The first argument picks the action: none is a usage error, --help, -h and --version answer at
// once, and a command's exact name runs it.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintUsage(std::cout);
    return kExitOk;
  }
  if (args[0] == "--version") {
    std::cout << "romwriter-cli " ROMWRITER_VERSION "\n";
    return kExitOk;
  }
  for (const Command* command : Commands()) {
    if (command->name != args[0]) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // --help anywhere before "--" shows the help even when other arguments would not parse; after
    // "--" it is an operand.
    for (const std::string& arg : rest) {
      if (arg == "--") break;
      if (arg == "--help") {
        PrintCommandHelp(*command);
        return kExitOk;
      }
    }
    // Only this command's specs are known here, so another command's option is reported as
    // unknown.
    ParsedArgs parsed = ParseArgs(rest, command->options);
    if (!parsed.error.empty()) {
      std::cerr << "romwriter-cli " << command->name << ": " << EscapeControlBytes(parsed.error)
                << '\n';
      return kExitUsage;
    }
    return command->run(parsed);
  }
  std::cerr << "romwriter-cli: unknown command '" << EscapeControlBytes(args[0]) << "'\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}

}  // namespace
}  // namespace romwriter::cli

int main(int argc, char** argv) {
  romwriter::UseLanguage(romwriter::LanguageOfEnvironment());
  // Run takes the first element as the command, so the list it gets holds no program name.
  return romwriter::cli::Run(romwriter::cli::StartConsole(argc, argv));
}
