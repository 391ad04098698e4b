// romwriter-cli board on the example boards and a virtual writer on a pseudo-terminal: the
// operator is played on a terminal of its own, changing the chip in the writer's socket each
// time a chip is asked for, so every socket's chip is a chip of its own.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "temp_dir.h"
#include "virtualwriter/virtual_writer.h"
#include "writer/range_checksum.h"
#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using BoardCommandTest = WriterCliTest;
using Chips = std::map<std::string, std::vector<std::uint8_t>>;

const std::string kExamples = ROMWRITER_EXAMPLES;
const std::string kZ80Board = kExamples + "/z80-board.romset";
const std::string kM68kBoard = kExamples + "/m68k-board.romset";

// What `board check` says of each socket: its range's sums and its verdict, by label.
struct CheckedRow {
  std::string crc32;
  std::string result;
};

std::map<std::string, CheckedRow> CheckTable(const std::string& output) {
  std::map<std::string, CheckedRow> rows;
  std::istringstream lines(output);
  std::string line;
  std::getline(lines, line);  // the heading
  const std::regex row(R"((\S+)\s.*\s(0x[0-9A-F]{4})\s+(0x[0-9A-F]{8})\s+\S+\s+(\S+))");
  for (std::smatch match; std::getline(lines, line);) {
    if (std::regex_match(line, match, row)) rows[match[1]] = {match[3], match[4]};
  }
  return rows;
}

std::string Crc32Of(const std::vector<std::uint8_t>& chip, std::size_t start, std::size_t end) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X",
                unsigned{ChecksumOf(std::span(chip).subspan(start, end - start + 1)).crc32});
  return text;
}

// Runs a board command on a terminal, answering each "… を差し込んで Enter" by taking the
// chip out (kept in `taken` under the label of its socket) and putting in the one `insert`
// gives; the exit status, and what the command wrote from the last question on.
struct GuidedRun {
  int status = -1;
  std::string tail;
};

class BoardRunTest : public WriterCliTest {
 protected:
  template <typename Insert>
  GuidedRun RunGuided(std::vector<std::string> args, const std::vector<std::string>& labels,
                      Insert insert, Chips* taken = nullptr) {
    args.insert(args.begin(), {ROMWRITER_CLI, "board"});
    args.insert(args.end(), {"--port", writer->slavePath()});
    test::BackgroundCommand cli;
    EXPECT_TRUE(cli.startOnTerminal(args));
    std::string previous;
    for (const std::string& label : labels) {
      const std::string asked = cli.readUntil("を差し込んで Enter ", 60s);
      EXPECT_NE(asked.find(label + " ("), std::string::npos) << label << ": " << asked;
      if (asked.empty()) break;
      if (taken != nullptr && !previous.empty()) (*taken)[previous] = writer->chip();
      insert(label);
      previous = label;
      EXPECT_TRUE(cli.type("\n"));
    }
    GuidedRun run;
    run.tail = cli.readUntil("seconds", 120s);
    run.tail += cli.readUntil("\n", 120s);
    for (std::string line; !(line = cli.readLine(10s)).empty();) run.tail += line + "\n";
    run.status = cli.wait();
    if (taken != nullptr && !previous.empty()) (*taken)[previous] = writer->chip();
    return run;
  }
};

// Check, program, verify, read back into a folder and check the new board file: the whole
// life of a board file, on both example boards.
TEST_F(BoardRunTest, BoardFileRoundTrip) {
  struct Socket {
    std::string label;
    std::size_t rangeEnd;  // as the board file gives it
    std::size_t chipSize;
  };
  const struct {
    std::string board;
    std::vector<Socket> sockets;
  } boards[] = {
      {kZ80Board, {{"U3", 0x7FFF, 0x8000}, {"U4", 0x07FF, 0x2000}, {"U5", 0x07FF, 0x4000}}},
      {kM68kBoard, {{"U12", 0x7FFF, 0x8000}, {"U13", 0x7FFF, 0x8000}}},
  };
  for (const auto& b : boards) {
    SCOPED_TRACE(b.board);
    std::vector<std::string> labels;
    for (const Socket& socket : b.sockets) labels.push_back(socket.label);
    const CliRun checked = Cli({"board", "check", b.board}, false);
    ASSERT_EQ(checked.status, 0) << checked.errors;
    const std::map<std::string, CheckedRow> expected = CheckTable(checked.output);
    ASSERT_EQ(expected.size(), labels.size()) << checked.output;

    Chips chips;
    const GuidedRun programmed = RunGuided(
        {"program", b.board}, labels, [&](const std::string&) { writer->fillChip(0xFF); }, &chips);
    EXPECT_EQ(programmed.status, 0) << programmed.tail;
    ASSERT_EQ(chips.size(), labels.size());
    for (const Socket& socket : b.sockets) {
      EXPECT_EQ(Crc32Of(chips.at(socket.label), 0, socket.rangeEnd),
                expected.at(socket.label).crc32)
          << socket.label;
    }
    const auto putBack = [&](const std::string& label) { writer->setChip(chips.at(label)); };

    const GuidedRun verified = RunGuided({"verify", b.board}, labels, putBack);
    EXPECT_EQ(verified.status, 0) << verified.tail;

    const test::TempDir folder;
    const GuidedRun read =
        RunGuided({"read", b.board, "-o", folder.path().string()}, labels, putBack);
    EXPECT_EQ(read.status, 0) << read.tail;
    const std::string copy = (folder.path() / fs::path(b.board).filename()).string();
    const CliRun copyChecked = Cli({"board", "check", copy}, false);
    EXPECT_EQ(copyChecked.status, 0) << copyChecked.output << copyChecked.errors;
    const std::map<std::string, CheckedRow> copyRows = CheckTable(copyChecked.output);
    for (const Socket& socket : b.sockets) {
      SCOPED_TRACE(socket.label);
      // The chip read whole, in a file of its size, is what was programmed.
      const std::string dump = test::ReadBytes((folder.path() / (socket.label + ".bin")).string());
      const std::vector<std::uint8_t>& chip = chips.at(socket.label);
      ASSERT_EQ(dump.size(), socket.chipSize);
      EXPECT_EQ(dump, std::string(chip.begin(), chip.begin() + static_cast<long>(dump.size())));
      EXPECT_EQ(copyRows.at(socket.label).result, "ready");
      EXPECT_EQ(copyRows.at(socket.label).crc32, Crc32Of(chip, 0, socket.chipSize - 1));
    }
  }
}

// The 68000 board's even and odd chips, joined again, are the program the board file split.
TEST_F(BoardRunTest, EvenAndOddChipsJoinIntoTheProgram) {
  Chips chips;
  const GuidedRun programmed = RunGuided(
      {"program", kM68kBoard}, {"U12", "U13"}, [&](const std::string&) { writer->fillChip(0xFF); },
      &chips);
  ASSERT_EQ(programmed.status, 0) << programmed.tail;
  const std::string even = WriteFile("even.bin", chips.at("U12"));
  const std::string odd = WriteFile("odd.bin", chips.at("U13"));
  const std::string joined = (dir / "joined.bin").string();
  const std::string program = (dir / "program.bin").string();
  ASSERT_EQ(Cli({"convert", "--join", even, odd, joined}, false).status, 0);
  ASSERT_EQ(Cli({"convert", kExamples + "/m68k-program.mot", program}, false).status, 0);
  EXPECT_EQ(test::ReadBytes(joined).substr(0, 0x4000), test::ReadBytes(program).substr(0, 0x4000));
}

// A chip that differs is named with its addresses and fails the board; the record keeps each
// chip run with its socket, and a socket passed by or not reached is no success.
TEST_F(BoardCommandTest, VerifyListsADifferingChipAndRecordsItsSocket) {
  const std::string record = (dir / "board.jsonl").string();
  writer->fillChip(0xFF);
  const CliRun run = Cli({"board", "verify", kZ80Board, "--record", record}, true,
                         {.input = std::string("\ns\n")});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.output.find("U3: 0x0000: chip 0xFF, file 0xF3\n"), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("U3     failed"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("U4     skipped"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("U5     not-run"), std::string::npos) << run.errors;
  std::ifstream in(record);
  const std::string lines{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  EXPECT_NE(lines.find("\"verify\":\"differs\""), std::string::npos) << lines;
  EXPECT_NE(lines.find("\"socket\":\"U3\""), std::string::npos) << lines;
}

// Nothing of a board is programmed while one of its images is not right: a CRC-32 the board
// file does not expect stops the run before the first chip is asked for.
TEST_F(BoardCommandTest, BoardWhoseImageDiffersProgramsNothing) {
  const test::TempDir folder;
  fs::copy_file(kExamples + "/z80-font.bin", folder.path() / "z80-font.bin");
  const std::string board = folder.Write("font.romset",
                                         "name = \"font\"\n[[socket]]\nlabel = \"U4\"\n"
                                         "type = \"2764\"\nfile = \"z80-font.bin\"\n"
                                         "crc32 = 0x12345678\n");
  const CliRun run = Cli({"board", "program", board}, true, {.input = std::string("\n")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("crc-differs"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("を差し込んで"), std::string::npos) << run.errors;
  EXPECT_TRUE(writer->headers().empty());
}

// A record that cannot be kept (here a folder) stops the run before the first chip is asked
// for, as a production run's does.
TEST_F(BoardCommandTest, RecordThatCannotBeKeptStopsTheRunBeforeItsFirstChip) {
  const fs::path record = dir / "chips.jsonl";
  fs::create_directory(record);
  const CliRun run = Cli({"board", "program", kZ80Board, "--record", record.string()}, true,
                         {.input = std::string("\n")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find(record.string()), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("を差し込んで"), std::string::npos) << run.errors;
  EXPECT_TRUE(writer->headers().empty());
}

TEST_F(BoardCommandTest, CtrlCEndsTheWaitForAChip) {
  test::BackgroundCommand cli;
  ASSERT_TRUE(cli.startOnTerminal(
      {ROMWRITER_CLI, "board", "program", kZ80Board, "--port", writer->slavePath()}));
  ASSERT_NE(cli.readUntil("を差し込んで Enter ", 10s), "");
  ASSERT_TRUE(cli.waitUntilReadingInput(10s));
  EXPECT_EQ(cli.stopWithin(SIGINT, 10s), 128 + SIGINT);
  EXPECT_TRUE(writer->headers().empty());
}

TEST_F(BoardCommandTest, UsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"board"},
           {"board", "erase", kZ80Board},
           {"board", "program", kZ80Board},                                 // no --port
           {"board", "check", kZ80Board, "--port", "/dev/null"},            // no writer needed
           {"board", "labels", kZ80Board},                                  // no -o
           {"board", "labels", kZ80Board, "-o", "labels.png"},              // neither PDF nor SVG
           {"board", "check", kZ80Board, "--socket", "U99"},                // no such socket
           {"board", "verify", kZ80Board, "--port", "/dev/null", "--yes"},  // program only
       }) {
    const CliRun run = Cli(args, false);
    EXPECT_EQ(run.status, 2) << args.size() << " " << args.back() << ": " << run.errors;
  }
}

// The labels PDF opens and holds every socket's CRC-32 as text; the SVG is one sheet.
TEST_F(BoardCommandTest, LabelsHoldEachChipsSums) {
  const CliRun checked = Cli({"board", "check", kZ80Board}, false);
  const std::map<std::string, CheckedRow> rows = CheckTable(checked.output);
  ASSERT_EQ(rows.size(), 3u) << checked.output;
  const std::string pdf = (dir / "labels.pdf").string();
  const CliRun made = Cli({"board", "labels", kZ80Board, "-o", pdf}, false);
  ASSERT_EQ(made.status, 0) << made.errors;
  const test::CommandResult rendered =
      test::RunCommand({"/usr/bin/pdftoppm", "-r", "150", "-png", pdf, (dir / "page").string()});
  EXPECT_EQ(rendered.status, 0) << rendered.err;
  EXPECT_TRUE(fs::exists(dir / "page-1.png"));
  const test::CommandResult text = test::RunCommand({"/usr/bin/pdftotext", pdf, "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const auto& [label, row] : rows) {
    EXPECT_NE(text.out.find("CRC " + row.crc32.substr(2)), std::string::npos) << label << text.out;
    EXPECT_NE(text.out.find(label + " "), std::string::npos) << label << text.out;
  }
  EXPECT_NE(text.out.find("Z80 example board"), std::string::npos) << text.out;

  const std::string svg = (dir / "labels.svg").string();
  ASSERT_EQ(Cli({"board", "labels", kZ80Board, "--output", svg}, false).status, 0);
  EXPECT_NE(test::ReadBytes(svg).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace romwriter
