// romwriter-cli board: the sockets of a board file checked, programmed, verified, read into a
// folder or labelled. The runs walk the sockets in the board's order on one writer, asking the
// operator for each chip, and run each chip's operation as the writer commands run theirs.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli_commands.h"
#include "app/chip_reads_option.h"
#include "app/cli_platform.h"
#include "app/identification_option.h"
#include "app/interrupt_signals.h"
#include "app/output_lock.h"
#include "app/terminal_panel.h"
#include "app/terminal_text.h"
#include "app/verify_report.h"
#include "board/board_dump.h"
#include "board/board_file.h"
#include "board/label_sheet.h"
#include "board/socket_check.h"
#include "board/socket_run.h"
#include "platform/hex_text.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/chip_record.h"
#include "writer/chip_run.h"
#include "writer/operation_thread.h"
#include "writer/outcome_report.h"

namespace romwriter::cli {
namespace {

// Seven board options, joined with the identification options and the chip-reads option. Each help
// text says which subcommands an option belongs to, but only ReadRequest enforces that.
constexpr auto kBoardOptions = Join(Join(std::array<OptionSpec, 7>{{
    {"socket", true,
     "only this socket (give it again for more); by default every socket, in the board's order"},
    {"port", true, "program, verify, read: the writer's serial device, e.g. /dev/ttyUSB0"},
    {"output", true, "read: the folder the chips go into; labels: the .pdf or .svg file", 'o'},
    {"record", true,
     "program, verify, read: append a line for every chip to FILE (.jsonl/.json or .csv)"},
    {"yes", false, "program: program a chip that is not blank without asking"},
    {"no", false, "program: stop at a chip that is not blank without asking"},
    {"force", false, "program: program over bytes that need an erase first (--yes does not)"},
}}, kIdentificationOptions), kChipReadsOption);

enum class Subcommand { Check, Program, Verify, Read, Labels };

// One row of the subcommand table; `writer` decides whether ReadRequest wants a --port and whether
// RunBoard hands the run to RunOnWriter.
struct SubcommandSpec {
  std::string_view name;
  Subcommand which;
  bool writer;  // works on chips in the writer
};

// Looked up by name in ReadRequest. BoardRequest keeps a pointer into this static table, so the
// pointer stays valid for the whole command.
constexpr std::array<SubcommandSpec, 5> kSubcommands{{
    {"check", Subcommand::Check, false},
    {"program", Subcommand::Program, true},
    {"verify", Subcommand::Verify, true},
    {"read", Subcommand::Read, true},
    {"labels", Subcommand::Labels, false},
}};

// Everything the command line asked for, checked.
struct BoardRequest {
  // Null until ReadRequest finds the name; every later step runs only after ReadRequest has
  // returned no error.
  const SubcommandSpec* subcommand = nullptr;
  std::string boardFile;
  std::vector<std::string> sockets;
  std::string port;
  std::string output;
  std::string recordFile;
  RecordFormat recordFormat = RecordFormat::JsonLines;
  // Empty means the operator is asked at a chip that is not blank; true comes from --yes, false
  // from --no.
  std::optional<bool> answer;
  bool force = false;
  // Set by ReadChipReadsOption; 1 when --reads is not given.
  int chipReads = 1;
  Identification identification;
};

// Returns kExitUsage so that RunBoard can return the call's result as it stands.
int UsageError(std::string_view message) {
  std::cerr << "romwriter-cli board: " << EscapeControlBytes(message) << '\n';
  return kExitUsage;
}

// Holds OutputLock so a message from the walk's thread does not interleave with a prompt or the
// run table.
void PrintError(std::string_view message) {
  const std::lock_guard lock(OutputLock());
  std::cerr << EscapeControlBytes(message) << '\n';
}

// Returns an empty string when every check passes, else the first problem found; the checks run in
// order and stop at the first one. Example: "board labels b.txt" with no --output stops at
// "--output is required".
std::string ReadRequest(const ParsedArgs& args, BoardRequest& request) {
  if (args.operands.size() != 2) return "expects a SUBCOMMAND and a board FILE";
  const auto named =
      std::find_if(kSubcommands.begin(), kSubcommands.end(),
                   [&](const SubcommandSpec& s) { return s.name == args.operands[0]; });
  if (named == kSubcommands.end()) {
    return "unknown subcommand '" + args.operands[0] + "' (check, program, verify, read, labels)";
  }
  request.subcommand = &*named;
  request.boardFile = args.operands[1];
  request.sockets = args.Values("socket");
  const Subcommand which = named->which;
  // Only read and labels take --output. check with --output gives "takes no --output"; read
  // without it gives "--output is required".
  const bool output = which == Subcommand::Read || which == Subcommand::Labels;
  if (const std::string* value = args.Value("output"); value != nullptr && output) {
    request.output = *value;
  } else if (value != nullptr || output) {
    return output ? "--output is required" : "takes no --output";
  }
  const std::vector<std::string> ports = args.Values("port");
  // check and labels refuse every writer option. The writer subcommands need exactly one --port,
  // so a repeated --port also fails with "takes one --port".
  if (!named->writer) {
    for (std::string_view option : {"port", "record", "id-query", "id-answer", "reads"}) {
      if (args.Value(option) != nullptr) return "takes no --" + std::string(option);
    }
  } else if (ports.size() != 1) {
    return "takes one --port";
  } else {
    request.port = ports.front();
  }
  // --yes, --no and --force are refused on every subcommand but program.
  for (std::string_view flag : {"yes", "no", "force"}) {
    if (args.HasFlag(flag) && which != Subcommand::Program) {
      return "takes no --" + std::string(flag);
    }
  }
  // Tested before either flag is stored, so request.answer is set at most once.
  if (args.HasFlag("yes") && args.HasFlag("no")) return "--yes and --no exclude each other";
  if (args.HasFlag("yes")) request.answer = true;
  if (args.HasFlag("no")) request.answer = false;
  request.force = args.HasFlag("force");
  // The record's format comes from the file's name through RecordFormatFor; a name it does not
  // know is refused here, before any file is opened.
  if (const std::string* record = args.Value("record")) {
    const std::optional<RecordFormat> format = RecordFormatFor(*record);
    if (!format) return "--record takes a .jsonl, .json or .csv file";
    request.recordFile = *record;
    request.recordFormat = *format;
  }
  // RunLabels dereferences LabelFormatFor of this same name without checking it again.
  if (which == Subcommand::Labels && !LabelFormatFor(request.output)) {
    return "--output takes a .pdf or .svg file";
  }
  if (std::string error = ReadChipReadsOption(args, request.chipReads); !error.empty()) {
    return error;
  }
  // Last, so its error string, or an empty string, is the function's result.
  return ReadIdentification(args, request.identification);
}

// Always adds at least one space, so a cell wider than its column stays apart from the next one.
// Pad("U4", 6) gives "U4" and four spaces; Pad("U12345", 3) gives "U12345 ".
std::string Pad(std::string text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

std::string_view VerdictName(SocketVerdict verdict) {
  switch (verdict) {
    case SocketVerdict::Ready:
      return "ready";
    case SocketVerdict::Unreadable:
      return "unreadable";
    case SocketVerdict::BadLines:
      return "bad-lines";
    case SocketVerdict::Missed:
      return "no-data-in-range";
    case SocketVerdict::Outside:
      return "bytes-outside";
    case SocketVerdict::CrcDiffers:
      return "crc-differs";
  }
  // Reached only by a value outside the enumerators; it prints an empty result column.
  return "";
}

// An empty optional means no expected CRC was compared, and the column shows "-".
std::string ExpectedText(const std::optional<bool>& crcMatches) {
  if (!crcMatches) return "-";
  return *crcMatches ? "match" : "differs";
}

// `socket` points into the Board, which must outlive the list.
struct CheckedSocket {
  const BoardSocket* socket;
  SocketCheck check;
};

// Each socket's image loaded as its run would load it, its line diagnostics on standard error.
std::vector<CheckedSocket> CheckSockets(const Board& board,
                                        const std::vector<const BoardSocket*>& sockets) {
  std::vector<CheckedSocket> checked;
  for (const BoardSocket* socket : sockets) {
    // Each diagnostic gets the socket's label in front. RunText folds a message repeated `repeats`
    // times into one line.
    checked.push_back(
        {socket, CheckSocket(board, *socket, [&](const std::string& text, std::uint64_t repeats) {
           PrintError(socket->label + ": " + RunText(text, repeats));
         })});
  }
  return checked;
}

// socket, type, file, placement, sum16, crc32, expected, result: one line per socket, then why
// each socket that is not ready is not.
void PrintCheckTable(std::ostream& out, const std::vector<CheckedSocket>& checked) {
  // Start values are the header words' lengths: "socket" 6, "type" 4, "file" 4, "placement" 9.
  // Every header therefore fits even when all the entries are shorter.
  std::array<std::size_t, 4> widths{6, 4, 4, 9};
  for (const CheckedSocket& c : checked) {
    // Each column grows to its longest entry across all sockets.
    widths = {std::max(widths[0], c.socket->label.size()),
              std::max(widths[1], c.socket->romType.size()),
              std::max(widths[2], c.socket->file.size()),
              std::max(widths[3], PlacementText(*c.socket).size())};
  }
  out << Pad("socket", widths[0] + 1) << Pad("type", widths[1] + 1) << Pad("file", widths[2] + 1)
      << Pad("placement", widths[3] + 1) << "sum16   crc32       expected  result\n";
  for (const CheckedSocket& c : checked) {
    // An unreadable image has no sums, so the sum16 and crc32 cells show "-".
    const bool loaded = c.check.verdict != SocketVerdict::Unreadable;
    out << EscapeControlBytes(Pad(c.socket->label, widths[0] + 1) +
                              Pad(c.socket->romType, widths[1] + 1) +
                              Pad(c.socket->file, widths[2] + 1))
        << Pad(PlacementText(*c.socket), widths[3] + 1)
        << Pad(loaded ? HexText(c.check.sums.sum16, 4) : "-", 8)
        << Pad(loaded ? HexText(c.check.sums.crc32, 8) : "-", 12)
        << Pad(ExpectedText(c.check.crcMatches), 10) << VerdictName(c.check.verdict) << '\n';
  }
  // Flushed before the reasons go to standard error, so on a shared terminal the table comes
  // first.
  out << std::flush;
  for (const CheckedSocket& c : checked) {
    if (!c.check.reason.empty()) PrintError(c.socket->label + ": " + c.check.reason);
  }
}

bool AllReady(const std::vector<CheckedSocket>& checked) {
  // True for an empty list as well; RunBoard never passes one.
  return std::all_of(checked.begin(), checked.end(), [](const CheckedSocket& c) {
    return c.check.verdict == SocketVerdict::Ready;
  });
}

int RunCheck(const Board& board, const std::vector<const BoardSocket*>& sockets) {
  const std::vector<CheckedSocket> checked = CheckSockets(board, sockets);
  PrintCheckTable(std::cout, checked);
  return AllReady(checked) ? kExitOk : kExitFailure;
}

int RunLabels(const Board& board, const std::vector<const BoardSocket*>& sockets,
              const BoardRequest& request) {
  const std::vector<CheckedSocket> checked = CheckSockets(board, sockets);
  // One socket that is not ready stops the whole sheet. The table then goes to standard error,
  // with no label file written.
  if (!AllReady(checked)) {
    PrintCheckTable(std::cerr, checked);
    PrintError(Translate("ラベルは作りませんでした。"));
    return kExitFailure;
  }
  // The first ten characters of the ISO time, its date part; every label on the sheet carries the
  // same date.
  const std::string date = IsoTimeNow().substr(0, 10);
  std::vector<ChipLabel> labels;
  for (const CheckedSocket& c : checked) {
    labels.push_back({board.name, c.socket->label, c.socket->romType, c.check.sums.crc32,
                      c.check.sums.sum16, date});
  }
  if (const std::string error =
          SaveLabelSheet(request.output, *LabelFormatFor(request.output), labels);
      !error.empty()) {
    PrintError("romwriter-cli board: " + error);
    return kExitFailure;
  }
  // The count goes to standard error, like every other message of this command.
  PrintError(request.output + ": " + std::to_string(labels.size()) + " labels");
  return kExitOk;
}

// What the operator answered when asked for a chip.
enum class Answer { Insert, Skip, Stop };

// "U4 (27256, even bytes) を差し込んで Enter": Enter once the chip is in, "s" and Enter to pass
// the socket by, "q" and Enter (or the end of input, or Ctrl-C) to stop.
Answer AskForChip(const BoardSocket& socket) {
  // Worked out once; it decides below whether the prompt's line needs a newline.
  const bool terminal = isatty(STDIN_FILENO) == 1;
  // Any reply other than empty, "s" or "q" asks again for the same socket.
  for (;;) {
    {
      const std::lock_guard lock(OutputLock());
      std::cerr << EscapeControlBytes(
                       FillIn(Translate("%1 を差し込んで Enter"), {SocketTitle(socket)}))
                << ' ' << std::flush;
    }
    std::string reply;
    // False at the end of input, which counts as "q".
    const bool answered = static_cast<bool>(std::getline(std::cin, reply));
    // A terminal echoes the Enter; input from elsewhere leaves the prompt's line open.
    if (!terminal || !answered) std::cerr << '\n';
    if (!answered || reply == "q") return Answer::Stop;
    if (reply.empty()) return Answer::Insert;
    if (reply == "s") return Answer::Skip;
  }
}

// One socket's line of the run's table.
struct SocketRow {
  const BoardSocket* socket;
  // Empty when the socket was passed by or the walk had already stopped; then `state` names the
  // reason.
  std::optional<SocketRun> run;  // none: passed by or not reached
  std::string_view state;        // "skipped", "not-run" when there is no run
};

// Built once for each chip: the socket's own range, type, file and format, with the request's
// port, answer and force. The line prefix puts the label in front of every panel line.
TerminalSettings PanelSettings(const BoardRequest& request, const SocketSettings& socket,
                               const BoardSocket& boardSocket) {
  TerminalSettings settings;
  settings.port = request.port;
  settings.romType = socket.romType;
  settings.start = socket.start;
  settings.end = socket.end;
  settings.imageFile = socket.imageFile;
  settings.formatIndex = socket.formatIndex;
  settings.load = socket.load;
  settings.partial = socket.partial;
  settings.answer = request.answer;
  settings.force = request.force;
  settings.linePrefix = boardSocket.label + ": ";
  // Captures boardSocket by reference and the range by value; the board's socket must outlive the
  // panel.
  settings.imageRefusal = [&boardSocket, start = socket.start,
                           end = socket.end](const ImageBuffer& image) {
    // An empty string means CrcRefusal found nothing against the image's CRC in the socket's
    // range.
    return CrcRefusal(boardSocket, ChecksumOf(ImageRange(image, start, end))).value_or("");
  };
  return settings;
}

SocketAction ActionOf(Subcommand which) {
  // check and labels never get here. Everything that is neither program nor verify maps to Read.
  return which == Subcommand::Program  ? SocketAction::Program
         : which == Subcommand::Verify ? SocketAction::Verify
                                       : SocketAction::Read;
}

SocketRun RunOnChip(const Board& board, const BoardSocket& socket, const BoardRequest& request,
                    BoardDump* dump, RecordFile* record, const CancellationToken& interruption) {
  const SocketAction action = ActionOf(request.subcommand->which);
  // The SocketSettings come from the board for this socket and action, so each chip gets a fresh
  // panel and fresh operations.
  const SocketSettings settings = SettingsFor(board, socket, action);
  TerminalPanel panel(PanelSettings(request, settings, socket));
  // The cancellation token is handed to the port system, which lets Ctrl-C end a wait on the line.
  WriterOperations operations(panel, {}, nullptr, NativeCommPortSystem(interruption));
  operations.mayProgramOverConflicts = request.force;
  operations.chipReads = request.chipReads;
  operations.identification = request.identification;
  panel.SetLineEvents(operations.rs232c1.LineEvents());
  SocketRun run = RunSocket(action, operations, panel, dump, socket);
  // The read-back report is skipped after an interruption and whenever the chip was never read.
  if (!interruption.IsCancelled() && run.verification.ChipRead()) {
    ReportReadBack(run.verification, nullptr, socket.label + ": ");
  }
  if (!run.dumpError.empty()) PrintError(socket.label + ": " + run.dumpError);
  // A record line that cannot be written is reported, but the chip's run and its result stand.
  if (record != nullptr) {
    if (const std::string error =
            RecordChip(*record, SocketRecordCommon(settings, socket, run), run.chip);
        !error.empty()) {
      PrintError("romwriter-cli board: " + error);
    }
  }
  return run;
}

// socket, result, sum16, crc32, seconds (and the chip's file, for a read).
void PrintRunTable(const std::vector<SocketRow>& rows, bool read) {
  // At least 6, the width of the "socket" header.
  std::size_t width = 6;
  for (const SocketRow& row : rows) width = std::max(width, row.socket->label.size());
  // Held for the whole table, so no line of another thread lands inside it.
  const std::lock_guard lock(OutputLock());
  std::cerr << Pad("socket", width + 1) << Pad("result", 22) << "sum16   crc32       seconds"
            << (read ? "  file" : "") << '\n';
  for (const SocketRow& row : rows) {
    std::cerr << EscapeControlBytes(Pad(row.socket->label, width + 1));
    // A row with no run shows only its state word ("skipped" or "not-run") after the label.
    if (!row.run) {
      std::cerr << row.state << '\n';
      continue;
    }
    const ChipRun& chip = row.run->chip;
    std::array<char, 16> seconds{};
    // One decimal place; the 16-byte buffer is ample for a run's seconds.
    std::snprintf(seconds.data(), seconds.size(), "%.1f", chip.seconds);
    // Only a read has a file column, and only then is the seconds cell padded to keep that column
    // aligned.
    std::cerr << Pad(std::string(OutcomeName(chip.outcome)), 22)
              << Pad(chip.programmed ? HexText(chip.programmed->sum16, 4) : "-", 8)
              << Pad(chip.programmed ? HexText(chip.programmed->crc32, 8) : "-", 12)
              << (read ? Pad(seconds.data(), 9) : std::string(seconds.data()))
              << (read ? EscapeControlBytes(row.run->dumpFile) : "") << '\n';
  }
}

// The sockets one after the other, each chip asked for first. Runs on a thread of its own, which
// takes Ctrl-C: a question or a wait for the line then ends.
std::vector<SocketRow> WalkSockets(const Board& board,
                                   const std::vector<const BoardSocket*>& sockets,
                                   const BoardRequest& request, BoardDump* dump,
                                   RecordFile* record, const CancellationToken& interruption) {
  // Every socket gets one row in the order given. After "q", the end of input or Ctrl-C, each
  // socket left is added as "not-run" without a prompt.
  std::vector<SocketRow> rows;
  bool stopped = false;
  for (const BoardSocket* socket : sockets) {
    if (stopped || interruption.IsCancelled()) {
      rows.push_back({socket, std::nullopt, "not-run"});
      continue;
    }
    switch (AskForChip(*socket)) {
      case Answer::Stop:
        stopped = true;
        rows.push_back({socket, std::nullopt, "not-run"});
        continue;
      case Answer::Skip:
        rows.push_back({socket, std::nullopt, "skipped"});
        continue;
      case Answer::Insert:
        break;
    }
    // A row with a run leaves `state` empty; PrintRunTable does not show it then.
    rows.push_back({socket, RunOnChip(board, *socket, request, dump, record, interruption), {}});
  }
  return rows;
}

int RunOnWriter(const Board& board, const std::vector<const BoardSocket*>& sockets,
                const BoardRequest& request) {
  // Nothing of a board is programmed or compared while one of its images is not right.
  if (request.subcommand->which != Subcommand::Read) {
    const std::vector<CheckedSocket> checked = CheckSockets(board, sockets);
    if (!AllReady(checked)) {
      PrintCheckTable(std::cerr, checked);
      PrintError(Translate("どのチップにも触れていません。"));
      return kExitFailure;
    }
  }
  // Before any file of the run is touched, as a production run does.
  CancellationToken interruption;
  // Installed before the dump folder or the record file is touched, so Ctrl-C during their setup
  // is caught too.
  const InterruptSignals stopOnSignals(interruption);
  std::optional<BoardDump> dump;
  if (request.subcommand->which == Subcommand::Read) {
    // The board file is copied into the output folder. Prepare failing stops the run before any
    // chip is asked for.
    dump.emplace(board, request.boardFile, BoardDump::CopyIn(request.output, request.boardFile));
    if (const std::string error = dump->Prepare(); !error.empty()) {
      PrintError("romwriter-cli board: " + error);
      return kExitFailure;
    }
  }
  // A record that cannot be kept stops the run before its first chip.
  std::unique_ptr<RecordFile> record;
  if (!request.recordFile.empty()) {
    std::string error;
    record = RecordFile::Open(request.recordFile, request.recordFormat, error);
    if (!record) {
      PrintError("romwriter-cli board: " + error);
      return kExitFailure;
    }
  }
  OutliveOutputReader();
  std::vector<SocketRow> rows;
  OperationThread thread;
  {
    // While this guard lives, the walk's thread takes the interrupt signals through
    // TakeInterruptSignals. A prompt or a wait on the line there ends on Ctrl-C.
    const InterruptSignalsElsewhere onTheWalksThread;
    thread.Start([&] {
      TakeInterruptSignals();
      rows = WalkSockets(board, sockets, request, dump ? &*dump : nullptr, record.get(),
                         interruption);
    });
    // `rows` is written only on the walk's thread; it is read only after Wait returns.
    thread.Wait();
  }
  // Printed even after an interruption, so the operator sees which sockets ran.
  PrintRunTable(rows, dump.has_value());
  if (interruption.IsCancelled()) {
    std::cerr << "romwriter-cli board: " << Translate("中断しました") << '\n';
    return InterruptedExitStatus(interruption);
  }
  // A read names the copied board file only when at least one chip was saved without a dump error.
  const bool anySaved = std::any_of(rows.begin(), rows.end(), [](const SocketRow& row) {
    return row.run && !row.run->dumpFile.empty() && row.run->dumpError.empty();
  });
  if (dump && anySaved)
    std::cerr << "board file: " << EscapeControlBytes(dump->BoardFilePath()) << '\n';
  // A board is done when every chip asked for is; one passed by is not.
  int status = kExitOk;
  // The highest exit status over all rows is returned. A row with no run counts as kExitFailure,
  // so one skipped socket fails the board.
  for (const SocketRow& row : rows) {
    status = std::max(status, row.run ? row.run->chip.exitStatus : kExitFailure);
  }
  return status;
}

// The order is arguments, then the board file, then socket selection, then the subcommand. An
// error at any step returns before the next one.
int RunBoard(const ParsedArgs& args) {
  BoardRequest request;
  if (std::string error = ReadRequest(args, request); !error.empty()) return UsageError(error);
  const BoardFileResult read = ReadBoardFile(request.boardFile);
  if (!read.board) {
    PrintError(read.error);
    return kExitFailure;
  }
  std::string unknown;
  const std::vector<const BoardSocket*> sockets =
      SelectSockets(*read.board, request.sockets, unknown);
  // An empty selection means SelectSockets found a socket name it did not know, and it names that
  // socket in `unknown`.
  if (sockets.empty()) return UsageError("--socket " + unknown + ": no such socket on the board");
  switch (request.subcommand->which) {
    case Subcommand::Check:
      return RunCheck(*read.board, sockets);
    case Subcommand::Labels:
      return RunLabels(*read.board, sockets, request);
    default:
      return RunOnWriter(*read.board, sockets, request);
  }
}

}  // namespace

// Registers the command under "board": its operands, its summary, the options above, and RunBoard
// as its entry point.
const Command kBoardCommand{
    "board", "check|program|verify|read|labels FILE",
    "work on every socket of a board file: check its images, program, verify or read its chips "
    "one after the other, or print their labels",
    kBoardOptions, RunBoard};

}  // namespace romwriter::cli
