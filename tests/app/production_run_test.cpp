// romwriter-cli's production runs: program --verify, several writers at once, serial numbers
// and the record of every chip, against virtual writers on pseudo-terminals.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "virtualwriter/virtual_writer.h"
#include "writer/range_checksum.h"
#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

using ProductionRunTest = WriterCliTest;

constexpr std::size_t k2764Size = 0x2000;

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return bytes;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The port's row of the result table, split at its spaces (the port column is as wide as the
// longest port name); empty when there is none.
std::vector<std::string> ResultRow(const std::string& errors, const std::string& port) {
  for (const std::string& line : Lines(errors)) {
    if (!line.starts_with(port + ' ')) continue;
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), {}};
  }
  return {};
}

std::unique_ptr<VirtualWriter> StartedWriter() {
  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
  EXPECT_TRUE(created.writer) << created.error;
  if (created.writer) created.writer->start();
  return std::move(created.writer);
}

// A cell that takes no charge while the writer reports it programmed: the writer's status and
// checksum (of its memory) both say done, and only the read-back sees it.
TEST_F(ProductionRunTest, VerifyAfterProgrammingReportsDoneOnlyForAnEqualChip) {
  const std::vector<std::uint8_t> image = Pattern(k2764Size);
  const std::string file = WriteFile("image.bin", image);
  struct Row {
    const char* name;
    std::optional<std::uint16_t> weakCell;
    int status;
    std::string lastStatus;
    std::string report;
  };
  std::array<char, 64> difference{};
  std::snprintf(difference.data(), difference.size(), "0x0123: chip 0xFF, file 0x%02X\n",
                unsigned{image[0x0123]});
  for (const Row& row : {Row{"GoodChip", std::nullopt, 0, "照合一致", "0 bytes differ\n"},
                         Row{"WeakCell", 0x0123, 1, "照合不一致 1バイト",
                             std::string(difference.data()) + "1 byte differs\n"}}) {
    SCOPED_TRACE(row.name);
    writer->fillChip(0xFF);
    WriterFaults faults;
    faults.unprogrammedAt = row.weakCell;
    writer->setFaults(faults);
    const CliRun run = Cli({"program", file, "--type", "2764", "--verify"});
    EXPECT_EQ(run.status, row.status) << run.errors;
    EXPECT_NE(run.errors.find("ROM書き込み完了"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(row.lastStatus), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, row.report);
  }
  // Without --verify the weak cell passes on the writer's word alone.
  writer->fillChip(0xFF);
  EXPECT_EQ(Cli({"program", file, "--type", "2764"}).status, 0);
}

// Each writer gets its own connection, its serial number in the order of the ports, its own
// image's sums; one that fails spoils none of the others, and the exit status is the worst.
TEST_F(ProductionRunTest, SeveralWritersAtOnceEachWithItsOwnNumber) {
  std::vector<std::unique_ptr<VirtualWriter>> others;
  others.push_back(StartedWriter());
  others.push_back(StartedWriter());
  ASSERT_TRUE(others[0] && others[1]);
  WriterFaults writeError;
  writeError.writeErrorAt = 0x0100;
  others[0]->setFaults(writeError);
  const std::vector<std::uint8_t> image = Pattern(k2764Size);
  const std::string file = WriteFile("image.bin", image);
  const std::filesystem::path record = dir / "chips.jsonl";
  const CliRun run =
      Cli({"program", file, "--type", "2764", "--port", others[0]->slavePath(), "--port",
           others[1]->slavePath(), "--serial", "0x1FFC:0x01020304:4:be", "--record",
           record.string(), "--progress", "json"});
  EXPECT_EQ(run.status, 1) << run.errors;

  // In the order of the command line: the fixture's writer comes last.
  const std::vector<VirtualWriter*> writers = {others[0].get(), others[1].get(), writer.get()};
  std::vector<std::string> ports;
  for (VirtualWriter* w : writers) ports.push_back(w->slavePath());
  for (std::size_t i : {1u, 2u}) {
    std::vector<std::uint8_t> expected = image;
    const auto serial = static_cast<std::uint8_t>(0x04 + i);
    std::copy_n(std::vector<std::uint8_t>{0x01, 0x02, 0x03, serial}.begin(), 4,
                expected.begin() + 0x1FFC);
    const std::vector<std::uint8_t> chip = writers[i]->chip();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), chip.begin())) << ports[i];
    std::array<char, 8> sum16{};
    std::snprintf(sum16.data(), sum16.size(), "0x%04X", unsigned{ChecksumOf(expected).sum16});
    const std::vector<std::string> row = ResultRow(run.errors, ports[i]);
    ASSERT_EQ(row.size(), 5u) << run.errors;
    EXPECT_EQ(std::vector(row.begin(), row.begin() + 4),
              (std::vector<std::string>{ports[i], "done", sum16.data(),
                                        std::to_string(0x01020304 + i)}))
        << run.errors;
  }
  EXPECT_NE(run.errors.find(ports[0] + ": 書き込みエラー"), std::string::npos) << run.errors;

  // One record for each chip, the failed one with the number it used up.
  const std::vector<std::string> records = Lines(ReadText(record));
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const auto found = std::find_if(records.begin(), records.end(), [&](const std::string& r) {
      return r.find("\"port\":\"" + ports[i] + "\"") != std::string::npos;
    });
    ASSERT_NE(found, records.end()) << ports[i];
    EXPECT_NE(found->find("\"serial\":" + std::to_string(0x01020304 + i)), std::string::npos)
        << *found;
    EXPECT_NE(found->find(i == 0 ? "\"outcome\":\"failed\",\"exit_status\":1"
                                 : "\"outcome\":\"done\",\"exit_status\":0"),
              std::string::npos)
        << *found;
  }
  // Every progress object names its port.
  for (const std::string& line : Lines(run.output)) {
    EXPECT_TRUE(std::any_of(ports.begin(), ports.end(), [&](const std::string& port) {
      return line.starts_with("{\"operation\":\"program\",\"port\":\"" + port + "\"");
    })) << line;
  }
}

TEST_F(ProductionRunTest, SerialFileKeepsTheNextNumberAndNeverGivesOneTwice) {
  const std::string file = WriteFile("image.bin", Pattern(k2764Size));
  const std::filesystem::path counter = dir / "next-serial";
  const std::filesystem::path record = dir / "chips.csv";
  const std::vector<std::string> args = {"program",       file,
                                         "--type",        "2764",
                                         "--serial",      "0x10:500:2",
                                         "--serial-file", counter.string(),
                                         "--record",      record.string()};
  EXPECT_EQ(Cli(args).status, 0);
  EXPECT_EQ(ReadText(counter), "501\n");
  EXPECT_EQ(writer->chip()[0x10], 0xF4);  // 500, little-endian
  EXPECT_EQ(writer->chip()[0x11], 0x01);

  // A chip that fails (not blank, and no --yes) keeps its number, and says so.
  const CliRun declined = Cli(args);
  EXPECT_EQ(declined.status, 1);
  EXPECT_NE(declined.errors.find(": serial number 501 was taken but not programmed (declined)"),
            std::string::npos)
      << declined.errors;
  EXPECT_EQ(ReadText(counter), "502\n");
  writer->fillChip(0xFF);
  EXPECT_EQ(Cli(args).status, 0);
  EXPECT_EQ(ReadText(counter), "503\n");
  EXPECT_EQ(writer->chip()[0x10], 0xF6);

  // The CSV record: its header once, then one line per run, appended.
  const std::vector<std::string> lines = Lines(ReadText(record));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "time,port,rom_type,file,file_crc32,start,end,serial,sum16,crc32,verify,outcome,"
            "exit_status,seconds,chip_contents,fill_byte,smaller_type,copies,blank_from,"
            "stuck_bits,reads_differ,reads_differing_bits,needs_erase,needs_programming,"
            "needs_both,one_bit,socket\r");
  EXPECT_NE(lines[1].find(",500,"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(",501,"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find(",declined,1,"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(",502,"), std::string::npos) << lines[3];
}

TEST_F(ProductionRunTest, RecordIsAppendedNeverTruncated) {
  const std::filesystem::path record = dir / "chips.jsonl";
  std::ofstream(record) << "{\"kept\":true}\n";
  EXPECT_EQ(Cli({"blank-check", "--record", record.string()}).status, 0);
  const std::vector<std::string> lines = Lines(ReadText(record));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"kept\":true}");
  EXPECT_TRUE(lines[1].starts_with("{\"time\":\"")) << lines[1];
  EXPECT_NE(lines[1].find("\"outcome\":\"done\""), std::string::npos) << lines[1];
}

TEST_F(ProductionRunTest, UsageErrorsSendNothing) {
  const std::string file = WriteFile("image.bin", Pattern(k2764Size));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"upload", file, "--port", "/dev/null"},                      // one port only
           {"program", file, "--port", writer->slavePath()},             // the same port twice
           {"program", file, "--type", "2764", "--serial", "0x1FFE:1"},  // past the range
           {"program", file, "--serial", "0x7FFFFFFF:1"},  // its end would wrap below 0
           // Two numbers from the largest of 8 bytes: the second would wrap to 0.
           {"program", file, "--serial", "0x10:18446744073709551615:8", "--port", "/dev/null"},
           {"program", file, "--serial", "0x10:256:1"},  // does not fit
           {"program", file, "--serial", "0x10:1:9"},
           {"program", file, "--serial", "0x10:1:4:me"},
           {"program", file, "--serial-file", (dir / "n").string()},  // without --serial
           {"program", file, "--record", (dir / "r.txt").string()},
       }) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2) << args[3] << "\n" << run.errors;
  }
  EXPECT_TRUE(writer->headers().empty());
}

// A program run on a 16-byte range, with a number at 0 and the number file and record of the
// test's folder.
std::vector<std::string> ProgramWithNumbers(const std::string& image, const std::string& counter,
                                            const std::string& record) {
  return {"program",  image,   "--type",        "2764",  "--end",    "0xF",
          "--serial", "0x0:1", "--serial-file", counter, "--record", record};
}

std::uint32_t SerialOnChip(const VirtualWriter& writer) {
  const std::vector<std::uint8_t> chip = writer.chip();
  return chip[0] | chip[1] << 8 | chip[2] << 16 | static_cast<std::uint32_t>(chip[3]) << 24;
}

// Four runs started together on one number file, each on a writer of its own: four numbers,
// none given twice, and one record line each.
TEST_F(ProductionRunTest, RunsStartedTogetherNeverShareANumber) {
  std::vector<std::unique_ptr<VirtualWriter>> writers;
  for (int i = 0; i < 3; ++i) {
    writers.push_back(StartedWriter());
    ASSERT_TRUE(writers.back());
  }
  const std::string image = WriteFile("image.bin", Pattern(16));
  const std::string counter = (dir / "next.txt").string();
  const std::string record = (dir / "chips.jsonl").string();
  std::vector<CliRun> runs(4);
  std::vector<std::thread> started;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    started.emplace_back([&, i] {
      std::vector<std::string> args = ProgramWithNumbers(image, counter, record);
      // The last run is on the fixture's writer.
      if (i < writers.size()) args.insert(args.end(), {"--port", writers[i]->slavePath()});
      runs[i] = Cli(args, i == writers.size());
    });
  }
  for (std::thread& run : started) run.join();

  std::set<std::uint32_t> serials = {SerialOnChip(*writer)};
  for (const auto& w : writers) serials.insert(SerialOnChip(*w));
  for (const CliRun& run : runs) EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(serials, (std::set<std::uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(ReadText(counter), "5\n");
  EXPECT_EQ(Lines(ReadText(record)).size(), 4u);
}

// A run that stops before its chip takes no number: the number file stays as it was.
TEST_F(ProductionRunTest, RunsThatNeverReachAChipTakeNoNumber) {
  const std::string image = WriteFile("image.bin", Pattern(16));
  const std::string badLine = (dir / "bad.hex").string();
  std::ofstream(badLine) << ":010000004100\n";  // its checksum is 0xBE
  const std::string counter = (dir / "next.txt").string();
  const std::string record = (dir / "chips.jsonl").string();
  struct Row {
    const char* name;
    std::string image;
    bool writerSilent;
    int status;
  };
  for (const Row& row :
       {Row{"missing image", (dir / "missing.bin").string(), false, 1},
        Row{"a bad line", badLine, false, 1}, Row{"no writer answers", image, true, 3}}) {
    SCOPED_TRACE(row.name);
    std::ofstream(counter) << "7\n";
    WriterFaults faults;
    faults.noAnswer = row.writerSilent;
    writer->setFaults(faults);
    const CliRun run = Cli(ProgramWithNumbers(row.image, counter, record));
    EXPECT_EQ(run.status, row.status) << run.errors;
    EXPECT_EQ(ReadText(counter), "7\n");
    EXPECT_EQ(run.errors.find("was taken"), std::string::npos) << run.errors;
  }
  EXPECT_TRUE(writer->headers().empty());
}

// Record and number files that cannot be used stop the run before its first chip, at once:
// nothing is sent, no number taken, and a pipe or a device never holds the run up.
TEST_F(ProductionRunTest, FilesThatCannotBeUsedStopTheRunBeforeItsFirstChip) {
  const std::string image = WriteFile("image.bin", Pattern(16));
  const std::string counter = (dir / "next.txt").string();
  const std::string record = (dir / "chips.jsonl").string();
  const std::string fifoRecord = (dir / "fifo.jsonl").string();
  const std::string fifoCounter = (dir / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifoRecord.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifoCounter.c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.jsonl");
  std::filesystem::create_directory(dir / "folder.txt");
  struct Row {
    std::string counter;
    std::string record;
    std::string message;
  };
  for (const Row& row : {
           Row{counter, (dir / "folder.jsonl").string(), "folder.jsonl: Is a directory"},
           Row{counter, fifoRecord, "fifo.jsonl: not a regular file"},
           Row{counter, (dir / "missing" / "chips.jsonl").string(),
               "chips.jsonl: No such file or directory"},
           Row{fifoCounter, record, "fifo.txt: not a serial number file"},
           Row{"/dev/zero", record, "/dev/zero: not a serial number file"},
           Row{(dir / "folder.txt").string(), record, "folder.txt: not a serial number file"},
       }) {
    SCOPED_TRACE(row.counter + " " + row.record);
    std::ofstream(counter) << "7\n";
    const CliRun run = Cli(ProgramWithNumbers(image, row.counter, row.record));
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
    EXPECT_EQ(ReadText(counter), "7\n");
  }
  EXPECT_TRUE(writer->headers().empty());
}

// A signal as the number file is being replaced (on the flush, where no timing could put it
// reliably) finds the signal handling in place: the replacement completes, no temporary file
// is left beside it, and the number it took is named as not programmed.
TEST_F(ProductionRunTest, SignalWhileTheNumberIsTakenLeavesNoTemporaryFile) {
  const std::string image = WriteFile("image.bin", Pattern(16));
  const std::string counter = (dir / "next.txt").string();
  const std::string record = (dir / "chips.jsonl").string();
  std::ofstream(counter) << "7\n";
  const CliRun run =
      Cli(ProgramWithNumbers(image, counter, record), true,
          {.environment = {std::string("LD_PRELOAD=") + SIGNAL_ON_FSYNC,
                           "ROMWRITER_TEST_SIGNAL_ON_FSYNC=" + std::to_string(SIGTERM),
                           "ASAN_OPTIONS=verify_asan_link_order=0"}});
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.errors;
  EXPECT_EQ(ReadText(counter), "8\n");
  EXPECT_NE(run.errors.find("serial number 7 was taken but not programmed"), std::string::npos)
      << run.errors;
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files,
            (std::set<std::string>{"image.bin", "next.txt", "next.txt.lock", "chips.jsonl"}));
  const std::vector<std::string> lines = Lines(ReadText(record));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"serial\":7,"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace romwriter
