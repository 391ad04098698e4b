#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/cli_options.h"

namespace romwriter::cli {

struct Command {
  std::string_view name;
  std::string_view synopsis;  // operands after the options, for the usage line
  std::string_view summary;
  std::span<const OptionSpec> options;
  int (*run)(const ParsedArgs& args);  // called with arguments that parsed
};

// Each command lives in a file of its own and exposes its table entry here.
extern const Command kConvertCommand;            // convert_command.cpp
extern const Command kSimulateCommand;           // simulate_command.cpp
extern const Command kProgramCommand;            // writer_commands.cpp
extern const Command kProgramFromWriterCommand;  // writer_commands.cpp
extern const Command kUploadCommand;             // writer_commands.cpp
extern const Command kDownloadCommand;           // writer_commands.cpp
extern const Command kReadIntoWriterCommand;     // writer_commands.cpp
extern const Command kCompareCommand;            // writer_commands.cpp
extern const Command kBlankCheckCommand;         // writer_commands.cpp
extern const Command kVerifyCommand;             // writer_commands.cpp
extern const Command kChecksumCommand;           // checksum_command.cpp
extern const Command kPortsCommand;              // ports_command.cpp
extern const Command kBoardCommand;              // board_command.cpp

}  // namespace romwriter::cli
