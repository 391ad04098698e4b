// romwriter-cli program, program-from-writer, upload, download, read-into-writer, compare and
// blank-check, and verify: the writer page's buttons, each running the same operation as the window
// with the operator panel on the terminal.

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_commands.h"
#include "app/chip_read.h"
#include "app/chip_reads_option.h"
#include "app/cli_platform.h"
#include "app/command_image_load.h"
#include "app/identification_option.h"
#include "app/interrupt_signals.h"
#include "app/json_progress.h"
#include "app/output_lock.h"
#include "app/rom_identity.h"
#include "app/serial_option.h"
#include "app/terminal_panel.h"
#include "app/terminal_text.h"
#include "app/verify_report.h"
#include "image/chip_dump_file.h"
#include "image/format_choice.h"
#include "image/rom_type.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/chip_findings.h"
#include "writer/chip_record.h"
#include "writer/chip_run.h"
#include "writer/operation_thread.h"
#include "writer/outcome_report.h"
#include "writer/range_checksum.h"
#include "writer/serial_counter.h"
#include "writer/serial_number_turns.h"
#include "writer/writer_operations.h"

namespace romwriter::cli {
namespace {

constexpr auto kLinkOptions =
    Join(kChipLinkOptions,
         std::array<OptionSpec, 1>{{
             {"progress", true, "json: one JSON object per line on standard output, then the outcome"},
         }});
constexpr std::array<OptionSpec, 2> kAnswerOptions{{
    {"yes", false, "program a chip that is not blank without asking"},
    {"no", false, "stop at a chip that is not blank without asking"},
}};
constexpr auto kFileOptions =
    Join(std::array<OptionSpec, 3>{{
             {"format", true, "ihex, srec or raw (default: by FILE's extension, else its content)"},
             {"ignore-bad-lines", false, "send FILE even when some of its lines could not be read"},
             {"partial", false, "send the range even when some of FILE's bytes lie outside it"},
         }},
         kAddressFilterOptions);
constexpr auto kProgrammingOptions = Join(kLinkOptions, kAnswerOptions);
constexpr std::array<OptionSpec, 1> kForceOption{{
    {"force", false, "program over bytes that need an erase first (--yes does not)"},
}};
constexpr std::array<OptionSpec, 1> kRecordOption{{
    {"record", true, "append a line for every chip to FILE: .jsonl/.json JSON Lines, .csv CSV"},
}};
constexpr std::array<OptionSpec, 3> kProductionOptions{{
    {"verify", false, "read the chip back after programming and compare it with the image"},
    {"serial", true,
     "ADDR:START[:BYTES[:le|be]]: a serial number into each chip's image at ADDR, START first "
     "(BYTES 1-8, default 4, little-endian)"},
    {"serial-file", true, "keep the next serial number in FILE between runs"},
}};
constexpr std::array<OptionSpec, 1> kWholeBufferOption{{
    {"whole-buffer", false,
     "save the whole 32,769-byte image buffer (the window's raw format), not the bytes read"},
}};
constexpr auto kProgramFileOptions =
    Join(Join(Join(kProgrammingOptions, kFileOptions), Join(kForceOption, kChipReadsOption)),
         Join(kProductionOptions, kRecordOption));
constexpr auto kUploadOptions = Join(kLinkOptions, kFileOptions);
constexpr auto kVerifyOptions = Join(Join(kUploadOptions, kChipReadsOption), kRecordOption);
constexpr auto kDownloadOptions = Join(Join(kLinkOptions, kChipReadsOption), kWholeBufferOption);
constexpr auto kBlankCheckOptions = Join(kLinkOptions, kRecordOption);

using Operation = OperationOutcome (WriterOperations::*)();

enum class FileUse { None, ImageToLoad, ImageToSave };

struct WriterCommand {
  std::string_view name;
  Operation operation;  // null: the verify, which reports its differences itself
  FileUse file;
  bool severalPorts = false;  // runs on every --port at once
};

// Usage problems, reported with the command's name.
int UsageError(std::string_view command, std::string_view message) {
  std::cerr << "romwriter-cli " << command << ": " << EscapeControlBytes(message) << '\n';
  return kExitUsage;
}

// The operation has closed the port and nothing was saved.
int Interrupted(std::string_view command, const CancellationToken& interruption) {
  std::cerr << "romwriter-cli " << command << ": " << Translate("中断しました") << '\n';
  return InterruptedExitStatus(interruption);
}

// Fills the settings from the options; an error message when they do not make sense.
std::string ReadSettings(const ParsedArgs& args, const WriterCommand& command,
                         TerminalSettings& settings) {
  const std::vector<std::string> ports = args.Values("port");
  if (ports.empty()) return "--port is required";
  if (ports.size() > 1 && !command.severalPorts) return "takes one --port";
  for (auto port = ports.begin(); port != ports.end(); ++port) {
    if (std::find(port + 1, ports.end(), *port) != ports.end()) return "--port " + *port + " twice";
  }
  if (const std::string* type = args.Value("type")) {
    if (!FindRomType(*type)) return "unknown ROM type '" + *type + "' (27256, 27128, 2764, 2864)";
    settings.romType = *type;
  }
  if (std::string error = ReadChipRange(args, settings.romType, settings.start, settings.end);
      !error.empty()) {
    return error;
  }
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
    settings.partial = args.HasFlag("partial");
    if (std::string error = ReadLoadOptions(args, settings.load); !error.empty()) return error;
  }
  return {};
}

// What the command asks beyond the operation: program's read-back and serial numbers, and
// the record of every chip.
struct RunOptions {
  bool verifyAfterProgramming = false;
  int chipReads = 1;           // --reads
  bool wholeBuffer = false;    // --whole-buffer: download saves the 32,769-byte image buffer
  std::optional<SerialNumberSpec> serial;
  std::string serialFile;
  std::string recordFile;
  RecordFormat recordFormat = RecordFormat::JsonLines;
};

std::string ReadRunOptions(const ParsedArgs& args, const TerminalSettings& settings,
                           RunOptions& options) {
  options.verifyAfterProgramming = args.HasFlag("verify");
  options.wholeBuffer = args.HasFlag("whole-buffer");
  if (std::string error = ReadChipReadsOption(args, options.chipReads); !error.empty()) {
    return error;
  }
  if (const std::string* serial = args.Value("serial")) {
    ParsedSerialNumberSpec parsed = ParseSerialNumberSpec(*serial);
    if (!parsed.spec) return parsed.error;
    if (!parsed.spec->LiesIn(settings.start, settings.end)) {
      return "--serial: ADDR and its BYTES must lie inside the range programmed";
    }
    options.serial = parsed.spec;
  }
  if (const std::string* file = args.Value("serial-file")) {
    if (!options.serial) return "--serial-file needs --serial";
    options.serialFile = *file;
  }
  if (const std::string* record = args.Value("record")) {
    const std::optional<RecordFormat> format = RecordFormatFor(*record);
    if (!format) return "--record takes a .jsonl, .json or .csv file";
    options.recordFile = *record;
    options.recordFormat = *format;
  }
  return {};
}

// Whether the run's serial numbers can be given, checked before any chip; the reason told
// when not. The numbers themselves are taken chip by chip, as each is ready to be programmed.
int CheckSerialNumbers(const WriterCommand& command, const RunOptions& options, std::size_t chips) {
  if (options.serialFile.empty()) {
    if (options.serial->FitsAfter(options.serial->start, chips)) return kExitOk;
    return UsageError(command.name, "the serial numbers would not fit in --serial's BYTES");
  }
  const ReservedSerialNumbers available =
      PeekSerialNumbers(options.serialFile, *options.serial, chips);
  if (available.first) return kExitOk;
  std::cerr << "romwriter-cli " << command.name << ": " << EscapeControlBytes(available.error)
            << '\n';
  return kExitFailure;
}

// Everything the ports of a run share, all of it read-only while they run but for the serial
// numbers and the record, which take one port at a time.
struct RunContext {
  const ParsedArgs& args;
  const WriterCommand& command;
  const RunOptions& options;
  const Identification& identification;
  const CancellationToken& interruption;
  SerialNumberTurns* serialNumbers = nullptr;
  RecordFile* record = nullptr;
  bool json = false;
  bool severalPorts = false;
};

// The download's file: the bytes read, as dumps are compared (raw), or records of the range by
// the name's extension; --whole-buffer keeps the raw image buffer. Says what it saved, with the
// sums of the bytes read.
bool SaveDownload(TerminalPanel& panel, const RunContext& run) {
  const std::string& fileName = run.args.operands[0];
  const std::int32_t start = panel.StartAddress();
  const std::int32_t end = panel.EndAddress();
  const int format = FormatIndexForFileName(fileName);
  const DumpShape shape = run.options.wholeBuffer ? DumpShape::WholeBuffer : DumpShape::ChipSize;
  if (std::optional<IoError> error =
          WriteChipDump(fileName, format, panel.ImageBuf(), static_cast<std::uint32_t>(start),
                        static_cast<std::uint32_t>(end), shape, &run.interruption)) {
    if (run.interruption.IsCancelled()) return false;
    std::cerr << "romwriter-cli " << run.command.name << ": " << EscapeControlBytes(fileName)
              << ": " << ErrorBoxText(IoErrorText(error->code)) << '\n';
    return false;
  }
  const bool wholeBuffer = shape == DumpShape::WholeBuffer && format == kRawImageItem;
  panel.ShowStatus(FillIn(
      wholeBuffer ? Translate("%1 にバッファ全体（32769 バイト）を保存しました。読み出した範囲: %2")
                  : Translate("%1 に読み出した範囲を保存しました: %2"),
      {fileName, RangeChecksumText(start, end, ChecksumOf(ImageRange(panel.ImageBuf(), start, end)))}));
  return true;
}

// Any command's operation but program: a download whose file cannot be saved has failed. An
// interrupted operation has closed the port, and nothing is saved after it.
VerifyReport RunOperation(WriterOperations& operations, TerminalPanel& panel, const RunContext& run,
                          JsonProgress* json, const std::string& linePrefix) {
  if (!run.command.operation) return VerifyAndReport(operations, json, linePrefix);
  const OperationOutcome outcome = (operations.*run.command.operation)();
  if (run.interruption.IsCancelled()) return {outcome, std::nullopt};
  if (outcome == OperationOutcome::Done && run.command.file == FileUse::ImageToSave) {
    if (!SaveDownload(panel, run)) return {OperationOutcome::Failed, std::nullopt};
    // What the chip holds by the databases there are: the port is closed by now.
    ReportBestMatchOfRead(ImageRange(panel.ImageBuf(), panel.StartAddress(), panel.EndAddress()));
  }
  return {outcome, std::nullopt};
}

// The command's operation on the port's chip: program as the window's production runs program
// it, its read-back's differences listed as verify lists them.
ChipRun RunOnChip(WriterOperations& operations, TerminalPanel& panel, const RunContext& run,
                  JsonProgress* json, const TerminalSettings& settings, std::size_t portIndex) {
  if (run.command.operation == &WriterOperations::ProgramFromFile) {
    std::optional<SerialNumberTurn> serial;
    if (run.serialNumbers) serial = SerialNumberTurn{run.serialNumbers, portIndex};
    ChipRun chip = ProgramChip(operations, panel, run.command.operation, serial);
    if (run.interruption.IsCancelled()) {
      chip.chipEqual.reset();
    } else if (chip.chipEqual) {
      ReportReadBack(operations.LastReadBack(), json, settings.linePrefix);
    }
    return chip;
  }
  ChipRun chip;
  chip.port = settings.port;
  const auto started = std::chrono::steady_clock::now();
  const VerifyReport report = RunOperation(operations, panel, run, json, settings.linePrefix);
  chip.seconds = SecondsSince(started);
  chip.outcome = report.outcome;
  chip.exitStatus = ExitStatus(report.outcome);
  chip.chipEqual = report.chipEqual;
  chip.findings = operations.LastFindings();
  return chip;
}

void PrintError(const RunContext& run, const std::string& text) {
  const std::lock_guard output(OutputLock());
  std::cerr << "romwriter-cli " << run.command.name << ": " << EscapeControlBytes(text) << '\n';
}

void RecordOnFile(const RunContext& run, const TerminalSettings& settings, ChipRun& chip) {
  ChipRecord common;
  common.romType = settings.romType;
  common.file = settings.imageFile;
  if (!settings.imageFile.empty()) common.fileCrc32 = FileCrc32(settings.imageFile);
  common.start = settings.start;
  common.end = settings.end;
  if (std::string error = RecordChip(*run.record, common, chip); !error.empty()) {
    PrintError(run, error);
  }
}

// One port's run, with a panel, a connection and a progress stream of its own; its chip
// recorded before its outcome is told, since a chip whose record failed has failed.
ChipRun RunOnPort(const RunContext& run, TerminalSettings settings, std::size_t portIndex) {
  settings.linePrefix = run.severalPorts ? settings.port + ": " : std::string();
  std::optional<JsonProgress> json;
  if (run.json) json.emplace(run.command.name, std::cout, run.severalPorts ? settings.port : "");
  JsonProgress* jsonOut = json ? &*json : nullptr;
  TerminalPanel panel(settings, jsonOut);
  WriterOperations operations(panel, {}, nullptr, NativeCommPortSystem(run.interruption));
  operations.mayProgramOverConflicts = settings.force;
  operations.verifyAfterProgramming = run.options.verifyAfterProgramming;
  operations.chipReads = run.options.chipReads;
  operations.identification = run.identification;
  panel.SetLineEvents(operations.rs232c1.LineEvents());

  ChipRun chip = RunOnChip(operations, panel, run, jsonOut, settings, portIndex);
  if (run.record) RecordOnFile(run, settings, chip);
  if (SerialNumberUnused(chip)) {
    PrintError(run, settings.port + ": serial number " + std::to_string(*chip.serial) +
                        " was taken but not programmed (" + std::string(OutcomeName(chip.outcome)) +
                        "); it is not given again");
  }
  if (run.interruption.IsCancelled()) {
    chip.exitStatus = InterruptedExitStatus(run.interruption);
    if (json) json->Finish("interrupted", chip.exitStatus);
  } else if (json) {
    json->Finish(OutcomeName(chip.outcome), chip.exitStatus, FindingJsonMembers(chip.findings));
  }
  return chip;
}

// Every port at once, each on a thread of its own as the window runs its operation, so one
// slow or failing writer holds up none of the others; each chip is recorded as soon as its run
// ends. This thread only waits, and leaves Ctrl-C to the operations' threads, where it also ends
// a question waiting on the terminal.
std::vector<ChipRun> RunOnEveryPort(const RunContext& run,
                                    const std::vector<TerminalSettings>& perPort) {
  std::vector<ChipRun> results(perPort.size());
  std::vector<OperationThread> threads(perPort.size());
  const InterruptSignalsElsewhere onTheOperationsThreads;
  for (std::size_t i = 0; i < perPort.size(); ++i) {
    threads[i].Start([&run, &perPort, &results, i] {
      TakeInterruptSignals();
      results[i] = RunOnPort(run, perPort[i], i);
    });
  }
  for (OperationThread& thread : threads) thread.Wait();
  return results;
}

// port, result, sum16, serial, seconds: one line for each port, in the order given.
void PrintResultTable(const std::vector<ChipRun>& results) {
  std::size_t portWidth = 4;
  for (const ChipRun& r : results) portWidth = std::max(portWidth, r.port.size());
  const auto pad = [](std::string text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
  };
  std::cerr << pad("port", portWidth) << "  " << pad("result", 21)
            << "  sum16   serial      seconds\n";
  for (const ChipRun& r : results) {
    std::array<char, 16> sum{};
    if (r.programmed)
      std::snprintf(sum.data(), sum.size(), "0x%04X", unsigned{r.programmed->sum16});
    std::array<char, 16> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%.1f", r.seconds);
    std::cerr << pad(EscapeControlBytes(r.port), portWidth) << "  "
              << pad(std::string(OutcomeName(r.outcome)), 21) << "  "
              << pad(r.programmed ? sum.data() : "-", 6) << "  "
              << pad(r.serial ? std::to_string(*r.serial) : "-", 10) << "  " << seconds.data()
              << '\n';
  }
}

int RunWriterCommand(const ParsedArgs& args, const WriterCommand& command) {
  TerminalSettings settings;
  if (std::string error = ReadSettings(args, command, settings); !error.empty()) {
    return UsageError(command.name, error);
  }
  RunOptions options;
  if (std::string error = ReadRunOptions(args, settings, options); !error.empty()) {
    return UsageError(command.name, error);
  }
  bool json = false;
  if (const std::string* progress = args.Value("progress")) {
    if (*progress != "json") return UsageError(command.name, "--progress takes only 'json'");
    json = true;
  }
  Identification identification;
  if (std::string error = ReadIdentification(args, identification); !error.empty()) {
    return UsageError(command.name, error);
  }
  const std::vector<std::string> ports = args.Values("port");
  std::vector<TerminalSettings> perPort(ports.size(), settings);
  for (std::size_t i = 0; i < ports.size(); ++i) perPort[i].port = ports[i];

  // Before any file of the run is touched: a signal then never leaves a number file's
  // replacement half done.
  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  // A record that cannot be kept, or numbers that cannot be given, stop the run before its
  // first chip.
  std::unique_ptr<RecordFile> record;
  if (!options.recordFile.empty()) {
    std::string error;
    record = RecordFile::Open(options.recordFile, options.recordFormat, error);
    if (!record) {
      std::cerr << "romwriter-cli " << command.name << ": " << EscapeControlBytes(error) << '\n';
      return kExitFailure;
    }
  }
  std::optional<SerialNumberTurns> serialNumbers;
  if (options.serial) {
    if (const int status = CheckSerialNumbers(command, options, ports.size()); status != kExitOk) {
      return status;
    }
    // Several writers take their numbers in the order of their ports on the command line.
    serialNumbers.emplace(*options.serial, options.serialFile, ports.size());
  }

  // A reader of the output that goes away (a script that has seen enough of the progress)
  // would otherwise end the program mid-command, the writer left waiting for the rest of its
  // data; the writes fail instead and the operation runs to its end.
  OutliveOutputReader();
  const RunContext run{args,           command,      options,
                       identification, interruption, serialNumbers ? &*serialNumbers : nullptr,
                       record.get(),   json,         ports.size() > 1};
  const std::vector<ChipRun> results = RunOnEveryPort(run, perPort);
  if (interruption.IsCancelled()) return Interrupted(command.name, interruption);
  if (run.severalPorts) PrintResultTable(results);
  // The worst port decides: a no-writer port (3) outranks a failed chip (1).
  int status = kExitOk;
  for (const ChipRun& r : results) status = std::max(status, r.exitStatus);
  return status;
}

constexpr WriterCommand kProgram{"program", &WriterOperations::ProgramFromFile,
                                 FileUse::ImageToLoad, true};
constexpr WriterCommand kProgramFromWriter{
    "program-from-writer", &WriterOperations::ProgramFromWriterMemory, FileUse::None};
constexpr WriterCommand kUpload{"upload", &WriterOperations::UploadFile, FileUse::ImageToLoad};
constexpr WriterCommand kDownload{"download", &WriterOperations::ReadChipToBuffer,
                                  FileUse::ImageToSave};
constexpr WriterCommand kReadIntoWriter{"read-into-writer", &WriterOperations::ReadChipIntoWriter,
                                        FileUse::None};
constexpr WriterCommand kCompare{"compare", &WriterOperations::CompareChipWithWriter,
                                 FileUse::None};
constexpr WriterCommand kBlankCheck{"blank-check", &WriterOperations::BlankCheck, FileUse::None,
                                    true};
constexpr WriterCommand kVerify{"verify", nullptr, FileUse::ImageToLoad, true};

}  // namespace

ChipReadForCommand ReadChipForCommand(std::string_view name, const ParsedArgs& args) {
  const WriterCommand command{name, &WriterOperations::ReadChipToBuffer, FileUse::None};
  TerminalSettings settings;
  Identification identification;
  int chipReads = 1;
  std::string error = ReadSettings(args, command, settings);
  if (error.empty()) error = ReadIdentification(args, identification);
  if (error.empty()) error = ReadChipReadsOption(args, chipReads);
  if (!error.empty()) return {UsageError(name, error), {}};
  settings.port = args.Values("port").front();

  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  ChipReadForCommand read;
  OperationThread thread;
  {
    const InterruptSignalsElsewhere onTheOperationsThread;
    thread.Start([&] {
      TakeInterruptSignals();
      TerminalPanel panel(settings);
      WriterOperations operations(panel, {}, nullptr, NativeCommPortSystem(interruption));
      operations.identification = identification;
      operations.chipReads = chipReads;
      panel.SetLineEvents(operations.rs232c1.LineEvents());
      const OperationOutcome outcome = operations.ReadChipToBuffer();
      read.exitStatus = ExitStatus(outcome);
      if (outcome != OperationOutcome::Done) return;
      const std::span<const std::uint8_t> range =
          ImageRange(panel.ImageBuf(), settings.start, settings.end);
      read.bytes.assign(range.begin(), range.end());
    });
    thread.Wait();
  }
  if (interruption.IsCancelled()) return {Interrupted(name, interruption), {}};
  return read;
}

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
    "download", "FILE",
    "read the chip and save the bytes read (8,192 for a 2764), or their records for .hex, .s19...",
    kDownloadOptions, [](const ParsedArgs& args) { return RunWriterCommand(args, kDownload); }};
const Command kReadIntoWriterCommand{
    "read-into-writer", "", "have the writer read the chip into its own memory", kLinkOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kReadIntoWriter); }};
const Command kCompareCommand{
    "compare", "", "have the writer compare the chip with its own memory", kLinkOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kCompare); }};
const Command kBlankCheckCommand{
    "blank-check", "", "have the writer check that the chip is erased", kBlankCheckOptions,
    [](const ParsedArgs& args) { return RunWriterCommand(args, kBlankCheck); }};

const Command kVerifyCommand{
    "verify", "FILE",
    "read the chip and compare it with an image file, listing the differing addresses",
    kVerifyOptions, [](const ParsedArgs& args) { return RunWriterCommand(args, kVerify); }};

}  // namespace romwriter::cli
