// romwriter-cli: the command-line twin of the window, one subcommand per operation.

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/terminal_text.h"

namespace romwriter::cli {
namespace {

// Each command adds its entry here, in the order --help lists them. Constant data: nothing
// runs at start-up before the command is known.
constexpr std::array kCommands{
    &kConvertCommand,  &kProgramCommand,        &kProgramFromWriterCommand, &kUploadCommand,
    &kDownloadCommand, &kReadIntoWriterCommand, &kCompareCommand,           &kBlankCheckCommand,
    &kVerifyCommand,   &kChecksumCommand,       &kSimulateCommand,          &kPortsCommand,
};

void PrintUsage(std::ostream& out) {
  out << "Usage: romwriter-cli COMMAND [OPTIONS] [OPERANDS]\n"
         "Drives an EPROM/EEPROM writer on a serial port and converts ROM image files.\n\n"
         "Commands:\n";
  for (const Command* command : kCommands) {
    std::string head = std::string(command->name);
    out << "  " << head << std::string(head.size() < 20 ? 20 - head.size() : 1, ' ')
        << command->summary << '\n';
  }
  out << "\nRun 'romwriter-cli COMMAND --help' for a command's options.\n"
         "  --help      show this help\n"
         "  --version   show the version\n";
}

void PrintCommandHelp(const Command& command) {
  std::cout << "Usage: romwriter-cli " << command.name << " [OPTIONS] " << command.synopsis << "\n"
            << command.summary << "\n\nOptions:\n";
  for (const OptionSpec& option : command.options) {
    std::string head = "--" + std::string(option.name) + (option.takesValue ? " VALUE" : "");
    std::cout << "  " << head << std::string(head.size() < 24 ? 24 - head.size() : 1, ' ')
              << option.help << '\n';
  }
  std::cout << "  --help                  show this help\n";
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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
  for (const Command* command : kCommands) {
    if (command->name != args[0]) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const std::string& arg : rest) {
      if (arg == "--") break;
      if (arg == "--help") {
        PrintCommandHelp(*command);
        return kExitOk;
      }
    }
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

int main(int argc, char** argv) { return romwriter::cli::Run(argc, argv); }
