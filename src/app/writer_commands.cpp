// romwriter-cli program, program-from-writer, upload, download, read-into-writer, compare and
// blank-check, and verify: the writer page's buttons, each running the same operation as the window
// with the operator panel on the terminal.

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/cli_platform.h"
#include "app/interrupt_signals.h"
#include "app/json_progress.h"
#include "app/terminal_panel.h"
#include "app/terminal_text.h"
#include "app/verify_report.h"
#include "image/format_choice.h"
#include "image/raw_image_file.h"
#include "image/rom_type.h"
#include "writer/operation_thread.h"
#include "writer/writer_operations.h"

namespace romwriter::cli {
namespace {

template <std::size_t N, std::size_t M>
constexpr std::array<OptionSpec, N + M> Join(const std::array<OptionSpec, N>& first,
                                             const std::array<OptionSpec, M>& second) {
  std::array<OptionSpec, N + M> both{};
  std::copy(first.begin(), first.end(), both.begin());
  std::copy(second.begin(), second.end(), both.begin() + N);
  return both;
}

constexpr std::array<OptionSpec, 7> kLinkOptions{{
    {"port", true, "the writer's serial device, e.g. /dev/ttyUSB0 or COM1 (required)"},
    {"type", true, "ROM type: 27256 (default), 27128, 2764 or 2864"},
    {"start", true, "first address, decimal or 0x-hexadecimal (default 0)"},
    {"end", true, "last address, inclusive (default: the chip's last)"},
    {"id-query", true, "identification query, 18 bytes; escapes \\r \\n \\\\ \\xHH"},
    {"id-answer", true, "expected identification answer, 21 bytes; same escapes"},
    {"progress", true, "json: one JSON object per line on standard output, then the outcome"},
}};
constexpr std::array<OptionSpec, 2> kAnswerOptions{{
    {"yes", false, "program a chip that is not blank without asking"},
    {"no", false, "stop at a chip that is not blank without asking"},
}};
constexpr std::array<OptionSpec, 2> kFileOptions{{
    {"format", true, "ihex, srec or raw (default: by FILE's extension)"},
    {"ignore-bad-lines", false, "send FILE even when some of its lines could not be read"},
}};
constexpr auto kProgrammingOptions = Join(kLinkOptions, kAnswerOptions);
constexpr std::array<OptionSpec, 1> kForceOption{{
    {"force", false, "program over bytes that need an erase first (--yes does not)"},
}};
constexpr auto kProgramFileOptions = Join(Join(kProgrammingOptions, kFileOptions), kForceOption);
constexpr auto kUploadOptions = Join(kLinkOptions, kFileOptions);

using Operation = OperationOutcome (WriterOperations::*)();

enum class FileUse { None, ImageToLoad, ImageToSave };

struct WriterCommand {
  std::string_view name;
  Operation operation;  // null: the verify, which reports its differences itself
  FileUse file;
};

// Usage problems, reported with the command's name.
int UsageError(std::string_view command, std::string_view message) {
  std::cerr << "romwriter-cli " << command << ": " << EscapeControlBytes(message) << '\n';
  return kExitUsage;
}

// The operation has closed the port and nothing was saved.
int Interrupted(std::string_view command, const CancellationToken& interruption) {
  std::cerr << "romwriter-cli " << command << ": interrupted\n";
  return InterruptedExitStatus(interruption);
}

std::string_view OutcomeName(OperationOutcome outcome) {
  switch (outcome) {
    case OperationOutcome::Done:
      return "done";
    case OperationOutcome::Failed:
      return "failed";
    case OperationOutcome::Declined:
      return "declined";
    case OperationOutcome::ImageNotLoaded:
      return "image-not-loaded";
    case OperationOutcome::PortNotOpened:
      return "port-not-opened";
    case OperationOutcome::WriterNotIdentified:
      return "writer-not-identified";
  }
  return "failed";
}

int ExitStatus(OperationOutcome outcome) {
  switch (outcome) {
    case OperationOutcome::Done:
      return kExitOk;
    case OperationOutcome::PortNotOpened:
    case OperationOutcome::WriterNotIdentified:
      return kExitNoWriter;
    case OperationOutcome::Failed:
    case OperationOutcome::Declined:
    case OperationOutcome::ImageNotLoaded:
      break;
  }
  return kExitFailure;
}

// Fills the settings from the options; an error message when they do not make sense.
std::string ReadSettings(const ParsedArgs& args, const WriterCommand& command,
                         TerminalSettings& settings) {
  const std::string* port = args.Value("port");
  if (!port) return "--port is required";
  settings.port = *port;
  if (const std::string* type = args.Value("type")) {
    if (!FindRomType(*type)) return "unknown ROM type '" + *type + "' (27256, 27128, 2764, 2864)";
    settings.romType = *type;
  }
  const std::int32_t last = RomCapacity(settings.romType) - 1;
  settings.start = 0;
  settings.end = last;
  for (auto [option, target] : {std::pair{"start", &settings.start}, {"end", &settings.end}}) {
    const std::string* text = args.Value(option);
    if (!text) continue;
    std::optional<std::int32_t> address = ParseAddress(*text);
    if (!address || *address > last) {
      return "--" + std::string(option) + " must be an address from 0 to " + std::to_string(last) +
             " for a " + settings.romType;
    }
    *target = *address;
  }
  if (settings.start > settings.end) return "--start lies above --end";
  if (args.HasFlag("yes") && args.HasFlag("no")) return "--yes and --no exclude each other";
  settings.force = args.HasFlag("force");
  if (args.HasFlag("yes")) settings.answer = true;
  if (args.HasFlag("no")) settings.answer = false;

  const std::size_t operands = command.file == FileUse::None ? 0 : 1;
  if (args.operands.size() != operands) {
    return operands == 0 ? "takes no operands" : "expects one FILE";
  }
  if (command.file == FileUse::ImageToLoad) {
    settings.imageFile = args.operands[0];
    settings.formatIndex = FormatIndexForFileName(settings.imageFile);
    if (const std::string* format = args.Value("format")) {
      std::optional<int> chosen = FormatIndexForFormatName(*format);
      if (!chosen) return "unknown format '" + *format + "' (ihex, srec, raw)";
      settings.formatIndex = *chosen;
    }
    settings.ignoreBadLines = args.HasFlag("ignore-bad-lines");
  }
  return {};
}

std::string ReadIdentification(const ParsedArgs& args, Identification& identification) {
  if (const std::string* query = args.Value("id-query")) {
    if (std::string error = identification.SetQuery(*query); !error.empty()) return error;
  }
  if (const std::string* answer = args.Value("id-answer")) {
    if (std::string error = identification.SetAnswer(*answer); !error.empty()) return error;
  }
  return {};
}

// The command's operation; a download whose file cannot be saved has failed. An interrupted
// operation has closed the port, and nothing is saved after it.
OperationOutcome RunOperation(WriterOperations& operations, TerminalPanel& panel,
                              const ParsedArgs& args, const WriterCommand& command,
                              JsonProgress* json, const CancellationToken& interruption) {
  if (!command.operation) return VerifyAndReport(operations, panel, json);
  const OperationOutcome outcome = (operations.*command.operation)();
  if (interruption.IsCancelled()) return outcome;
  if (outcome == OperationOutcome::Done && command.file == FileUse::ImageToSave) {
    const std::string& fileName = args.operands[0];
    if (std::optional<IoError> error =
            WriteRawImageFile(fileName, panel.ImageBuf(), &interruption)) {
      if (interruption.IsCancelled()) return OperationOutcome::Failed;
      std::cerr << "romwriter-cli " << command.name << ": " << EscapeControlBytes(fileName) << ": "
                << ErrorBoxText(IoErrorText(error->code)) << '\n';
      return OperationOutcome::Failed;
    }
  }
  return outcome;
}

int RunWriterCommand(const ParsedArgs& args, const WriterCommand& command) {
  TerminalSettings settings;
  if (std::string error = ReadSettings(args, command, settings); !error.empty()) {
    return UsageError(command.name, error);
  }
  std::optional<JsonProgress> json;
  if (const std::string* progress = args.Value("progress")) {
    if (*progress != "json") return UsageError(command.name, "--progress takes only 'json'");
    json.emplace(command.name, std::cout);
  }
  JsonProgress* jsonOut = json ? &*json : nullptr;
  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  // A reader of the output that goes away (a script that has seen enough of the progress)
  // would otherwise end the program mid-command, the writer left waiting for the rest of its
  // data; the writes fail instead and the operation runs to its end.
  OutliveOutputReader();
  TerminalPanel panel(settings, jsonOut);
  WriterOperations operations(panel, {}, nullptr, NativeCommPortSystem(interruption));
  operations.mayProgramOverConflicts = settings.force;
  panel.SetLineEvents(operations.rs232c1.LineEvents());
  if (std::string error = ReadIdentification(args, operations.identification); !error.empty()) {
    return UsageError(command.name, error);
  }
  OperationOutcome outcome = OperationOutcome::Failed;
  // The operation runs on a thread of its own, as in the window; this one waits for it.
  OperationThread thread;
  thread.Start(
      [&] { outcome = RunOperation(operations, panel, args, command, jsonOut, interruption); });
  {
    const InterruptSignalsElsewhere onTheOperationsThread;
    thread.Wait();
  }
  if (interruption.IsCancelled()) {
    const int status = Interrupted(command.name, interruption);
    if (json) json->Finish("interrupted", status);
    return status;
  }
  const int status = ExitStatus(outcome);
  if (json) json->Finish(OutcomeName(outcome), status);
  return status;
}

constexpr WriterCommand kProgram{"program", &WriterOperations::ProgramFromFile,
                                 FileUse::ImageToLoad};
constexpr WriterCommand kProgramFromWriter{
    "program-from-writer", &WriterOperations::ProgramFromWriterMemory, FileUse::None};
constexpr WriterCommand kUpload{"upload", &WriterOperations::UploadFile, FileUse::ImageToLoad};
constexpr WriterCommand kDownload{"download", &WriterOperations::ReadChipToBuffer,
                                  FileUse::ImageToSave};
constexpr WriterCommand kReadIntoWriter{"read-into-writer", &WriterOperations::ReadChipIntoWriter,
                                        FileUse::None};
constexpr WriterCommand kCompare{"compare", &WriterOperations::CompareChipWithWriter,
                                 FileUse::None};
constexpr WriterCommand kBlankCheck{"blank-check", &WriterOperations::BlankCheck, FileUse::None};
constexpr WriterCommand kVerify{"verify", nullptr, FileUse::ImageToLoad};

}  // namespace

const Command kProgramCommand{
    "program", "FILE",
    "load an image file, check the chip is blank, and program the chip with the file",
    kProgramFileOptions, [](const ParsedArgs& args) { return RunWriterCommand(args, kProgram); }};
const Command kProgramFromWriterCommand{
    "program-from-writer", "",
    "check the chip is blank, then have the writer program it from its own memory",
    kProgrammingOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kProgramFromWriter); }};
const Command kUploadCommand{
    "upload", "FILE", "load an image file and send it into the writer's memory", kUploadOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kUpload); }};
const Command kDownloadCommand{
    "download", "FILE", "read the chip and save it as a raw image file (32,769 bytes)",
    kLinkOptions, [](const ParsedArgs& args) { return RunWriterCommand(args, kDownload); }};
const Command kReadIntoWriterCommand{
    "read-into-writer", "", "have the writer read the chip into its own memory", kLinkOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kReadIntoWriter); }};
const Command kCompareCommand{
    "compare", "", "have the writer compare the chip with its own memory", kLinkOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kCompare); }};
const Command kBlankCheckCommand{
    "blank-check", "", "have the writer check that the chip is erased", kLinkOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kBlankCheck); }};

const Command kVerifyCommand{
    "verify", "FILE",
    "read the chip and compare it with an image file, listing the differing addresses",
    kUploadOptions, [](const ParsedArgs& args) { return RunWriterCommand(args, kVerify); }};

}  // namespace romwriter::cli
