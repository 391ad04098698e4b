// romwriter-cli checksum, verify, the overprogram check of program, and --progress json, run
// for real against a virtual writer on a pseudo-terminal.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/bitwise_crc32.h"
#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

using ChipKnowledgeTest = WriterCliTest;

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Without a page term this repeats every 256 bytes, as 29 * 256 is 0 mod 256: i = 0 gives 0x07
  // and i = 0x100 gives 0x07 again.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 29 + 7);
  return bytes;
}

using testing::BitwiseCrc32;

// Builds the line checksum should print for the inclusive range start..end of `image`.
std::string ExpectedChecksumLine(const std::vector<std::uint8_t>& image, std::int32_t start,
                                 std::int32_t end) {
  std::uint32_t sum = 0;
  // A 32-bit sum cannot overflow here: 0x8000 bytes of 0xFF total 0x7F8000. Only the low 16 bits
  // are printed.
  for (std::int32_t a = start; a <= end; ++a) sum += image[static_cast<std::size_t>(a)];
  // The longest possible line is about 44 characters, well within 80.
  char line[80];
  std::snprintf(line, sizeof line, "0x%04X-0x%04X sum16=0x%04X crc32=0x%08X\n",
                static_cast<unsigned>(start), static_cast<unsigned>(end), sum & 0xFFFF,
                BitwiseCrc32(image.data() + start, static_cast<std::size_t>(end - start + 1)));
  return line;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A trailing newline does not add an empty last line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// headers() holds every header sent so far in the test, so this checks all earlier runs and not
// just the last one.
bool SentHeaderWithCode(const VirtualWriter& writer, int code) {
  for (const HeaderFields& header : writer.headers()) {
    if (header.operation() == code) return true;
  }
  return false;
}

TEST_F(ChipKnowledgeTest, ChecksumPrintsBothSumsOfTheRange) {
  const std::string digits = "123456789";
  const std::string check = WriteFile("check.bin", {digits.begin(), digits.end()});
  // The CRC-32 check value every implementation publishes.
  const CliRun known = Cli({"checksum", check, "--end", "8"}, false);
  EXPECT_EQ(known.status, 0) << known.errors;
  // 0x31 through 0x39 add up to 477, which is 0x01DD.
  EXPECT_EQ(known.output, "0x0000-0x0008 sum16=0x01DD crc32=0xCBF43926\n");

  // A file of 0x8001 bytes, one more than the largest chip.
  const std::vector<std::uint8_t> image = Pattern(0x8001);
  const std::string file = WriteFile("image.bin", image);
  struct Row {
    std::vector<std::string> options;
    std::int32_t start, end;
  };
  // With no type, the range is 0 to 0x7FFF; a type narrows it to that chip, and --start/--end
  // narrow it further.
  const std::vector<Row> rows = {
      {{}, 0, 0x7FFF},
      {{"--type", "2764"}, 0, 0x1FFF},
      {{"--type", "27128", "--start", "0x100", "--end", "0x1FF"}, 0x100, 0x1FF},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args{"checksum", file};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const CliRun run = Cli(args, false);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, ExpectedChecksumLine(image, row.start, row.end));
  }
  // A range outside the chip is a usage error, as for the writer commands.
  for (const std::vector<std::string>& range :
       {std::vector<std::string>{"--start", "9", "--end", "8"},
        {"--type", "2764", "--end", "40000"},
        {"--type", "2764", "--start", "0x9000"}}) {
    std::vector<std::string> args{"checksum", file};
    args.insert(args.end(), range.begin(), range.end());
    // range[size - 2] names the option that is out of range in a failure message.
    EXPECT_EQ(Cli(args, false).status, 2) << range[range.size() - 2];
  }
  // A missing file is a failure (1), not a usage error (2).
  EXPECT_EQ(Cli({"checksum", (dir / "none.bin").string()}, false).status, 1);
}

TEST_F(ChipKnowledgeTest, VerifyListsEveryDifferingAddress) {
  const std::vector<std::uint8_t> image = Pattern(0x2000);
  const std::string file = WriteFile("image.bin", image);
  std::vector<std::uint8_t> chip = image;
  writer->setChip(chip);
  const CliRun equal = Cli({"verify", file, "--type", "2764"});
  EXPECT_EQ(equal.status, 0) << equal.errors;
  EXPECT_EQ(equal.output, "0 bytes differ\n");

  // Three differences: one at each end of the chip and one in the middle, the last with only bit 7
  // flipped.
  chip[0x0123] = 0xFF;
  chip[0x1000] = 0x00;
  chip[0x1FFF] = static_cast<std::uint8_t>(image[0x1FFF] ^ 0x80);
  writer->setChip(chip);
  char expected[200];
  // One line per differing address in ascending order, then the count; 200 bytes hold all four
  // lines.
  std::snprintf(expected, sizeof expected,
                "0x0123: chip 0xFF, file 0x%02X\n0x1000: chip 0x00, file 0x%02X\n"
                "0x1FFF: chip 0x%02X, file 0x%02X\n3 bytes differ\n",
                unsigned{image[0x0123]}, unsigned{image[0x1000]}, unsigned{chip[0x1FFF]},
                unsigned{image[0x1FFF]});
  const CliRun differing = Cli({"verify", file, "--type", "2764"});
  EXPECT_EQ(differing.status, 1) << differing.errors;
  EXPECT_EQ(differing.output, expected);
  // The range alone: the difference at 0x0123 lies outside it.
  const CliRun ranged = Cli({"verify", file, "--type", "2764", "--start", "0x200", "--partial"});
  // Two differing lines plus the count line.
  EXPECT_EQ(Lines(ranged.output).size(), 3u) << ranged.output;
  // Nothing is sent to the chip or into the writer's memory.
  for (int code : {1, 2, 3}) EXPECT_FALSE(SentHeaderWithCode(*writer, code)) << code;
}

TEST_F(ChipKnowledgeTest, VerifyListsTheFirstThousandThenTheCount) {
  const std::string file = WriteFile("erased.bin", std::vector<std::uint8_t>(0x2000, 0xFF));
  // An all-zero chip against an erased file makes all 0x2000 bytes differ.
  writer->fillChip(0x00);
  const CliRun run = Cli({"verify", file, "--type", "2764"});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Lines(run.output);
  // 1000 address lines plus one count line.
  ASSERT_EQ(lines.size(), 1001u);
  // The thousandth line is address 999, 0x03E7; the listing stops after it.
  EXPECT_EQ(lines[999], "0x03E7: chip 0x00, file 0xFF");
  EXPECT_EQ(lines[1000], "8192 bytes differ");
}

TEST_F(ChipKnowledgeTest, VerifyWithoutAWriterIsExitThree) {
  const std::string file = WriteFile("image.bin", Pattern(16));
  const CliRun run = Cli({"verify", file, "--port", "/dev/romwriter-test-no-such-port"}, false);
  // Status 3 means no writer could be reached, and nothing appears on standard output.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.output, "");
}

TEST_F(ChipKnowledgeTest, OverprogramCheckBeforeProgramming) {
  const std::vector<std::uint8_t> image = Pattern(0x2000);
  const std::string file = WriteFile("image.bin", image);
  std::vector<std::uint8_t> compatible(image);
  for (std::size_t a = 0; a < compatible.size(); ++a) {
    // The first 0x100 bytes match the image; past them, the chip also has bits 7 and 0 set, which
    // programming can still clear without an erase.
    compatible[a] = a < 0x100 ? image[a] : static_cast<std::uint8_t>(image[a] | 0x81);
  }
  std::vector<std::uint8_t> conflicting(compatible);
  // The image has bit 7 set at 0x0456 (0xC5) and bit 0 at 0x1234 (0xEB), and here the chip has
  // them clear: two bytes need an erase, the first at 0x0456.
  conflicting[0x0456] = static_cast<std::uint8_t>(image[0x0456] & 0x7F);
  conflicting[0x1234] = static_cast<std::uint8_t>(image[0x1234] & 0xFE);
  const std::vector<std::uint8_t> blank(0x2000, 0xFF);
  struct Row {
    const char* name;
    std::string type;
    const std::vector<std::uint8_t>* chip;
    std::vector<std::string> answers;
    // A negative status leaves the exit status unchecked.
    int status;
    const char* question;  // what the question says, or nothing asked
    bool chipRead;         // read for the check
    bool programmed;       // the transfer-and-program command went out
  };
  const std::vector<Row> rows = {
      {"blank", "2764", &blank, {}, 0, nullptr, false, true},
      {"compatible", "2764", &compatible, {"--yes"}, 0, "既に同じ値です", true, true},
      // Nothing to program, so nothing to ask either.
      {"already the image", "2764", &image, {}, 0, "既にこのデータと同じです", true, false},
      {"conflicting, --yes",
       "2764",
       &conflicting,
       {"--yes"},
       1,
       "2バイトは消去しないと書き込めません（最初のアドレス 0x0456）",
       true,
       false},
      {"conflicting, no answer", "2764", &conflicting, {}, 1, "消去しないと", true, false},
      {"conflicting, --force",
       "2764",
       &conflicting,
       {"--yes", "--force"},
       -1,
       "消去しないと",
       true,
       true},
      // The EEPROM takes any byte: the plain question of a chip that is not blank.
      {"EEPROM",
       "2864",
       &conflicting,
       {"--yes"},
       0,
       "ＲＯＭが未消去状態ですが、強行しますか",
       false,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writer->setChip(*row.chip);
    // Headers accumulate across runs, so only those after this count belong to this row.
    const std::size_t headersBefore = writer->headers().size();
    std::vector<std::string> args{"program", file, "--type", row.type};
    args.insert(args.end(), row.answers.begin(), row.answers.end());
    const CliRun run = Cli(args);
    if (row.status >= 0) {
      EXPECT_EQ(run.status, row.status) << run.errors;
    }
    if (row.question) {
      EXPECT_NE(run.errors.find(row.question), std::string::npos) << run.errors;
    } else {
      // With no question expected, neither question's wording may appear.
      EXPECT_EQ(run.errors.find("書き込みますか"), std::string::npos) << run.errors;
      EXPECT_EQ(run.errors.find("強行しますか"), std::string::npos) << run.errors;
    }
    const std::vector<HeaderFields> headers = writer->headers();
    bool programmed = false;
    bool chipRead = false;
    for (std::size_t i = headersBefore; i < headers.size(); ++i) {
      // Operation 1 counts as programming and 4 as a read of the chip.
      programmed = programmed || headers[i].operation() == 1;
      chipRead = chipRead || headers[i].operation() == 4;
    }
    EXPECT_EQ(programmed, row.programmed);
    EXPECT_EQ(chipRead, row.chipRead);
    // Only successful rows must leave the image in the chip's first 0x2000 bytes.
    if (row.status == 0) {
      const std::vector<std::uint8_t> chip = writer->chip();
      EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.begin()));
    }
  }
}

// One flat JSON object of numbers, strings and null, as --progress json writes them.
std::map<std::string, std::string> ParseObject(const std::string& line) {
  std::map<std::string, std::string> fields;
  // Keys here take lowercase letters and underscores only, with no digits as in Outcome; a line
  // not wrapped in braces fails the check but is still scanned.
  static const std::regex member(R"re("([a-z_]+)":("[^"]*"|[-0-9.]+|null))re");
  EXPECT_TRUE(line.starts_with("{") && line.ends_with("}")) << line;
  for (std::sregex_iterator it(line.begin(), line.end(), member), end; it != end; ++it) {
    fields[(*it)[1]] = (*it)[2];
  }
  return fields;
}

TEST_F(ChipKnowledgeTest, JsonProgressIsOneObjectPerLine) {
  // 0x8001 bytes, so upload sends the whole buffer.
  const std::string file = WriteFile("image.bin", Pattern(0x8001));
  const std::vector<std::uint8_t> blank(0x8000, 0xFF);
  // Not blank, yet able to take the image: the program reads it first, a step of its own on
  // the same bar as the transfer that follows.
  const std::vector<std::uint8_t> holdingTheImage = Pattern(0x8000);
  struct Row {
    std::vector<std::string> args;
    std::string operation;
    int status;
    const std::vector<std::uint8_t>* chip = nullptr;
  };
  const std::vector<Row> rows = {
      {{"upload", file}, "upload", 0, &blank},
      {{"program", file, "--type", "27128", "--partial"}, "program", 0, &blank},
      {{"program", file, "--type", "27128", "--yes", "--partial"}, "program", 0, &holdingTheImage},
      {{"download", (dir / "out.bin").string(), "--end", "0x3FF"}, "download", 0, &blank},
      {{"verify", file, "--end", "0xFF", "--partial"}, "verify", 1, &blank},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    writer->setChip(*row.chip);
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--progress", "json"});
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, row.status) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    // At least one progress object plus the outcome object.
    ASSERT_GE(lines.size(), 3u) << run.output;
    std::map<std::string, long> lastDone;  // by step
    std::map<std::string, long> totals;
    for (const std::string& line : lines) {
      std::map<std::string, std::string> object = ParseObject(line);
      EXPECT_EQ(object["operation"], "\"" + row.operation + "\"");
      // Only progress objects carry "done"; the others are skipped.
      if (!object.contains("done")) continue;
      const std::string step = object["step"];
      const long done = std::stol(object["done"]);
      if (lastDone.contains(step)) {
        // Progress within a step never goes backwards.
        EXPECT_GE(done, lastDone[step]) << line;
      }
      lastDone[step] = done;
      // The last total seen for each step is the one compared after the loop.
      totals[step] = std::stol(object["total"]);
      EXPECT_TRUE(object.contains("elapsed_s") && object.contains("eta_s")) << line;
    }
    EXPECT_FALSE(lastDone.empty());
    if (row.status == 0) {
      // A successful run ends each step with done equal to its total.
      for (const auto& [step, done] : lastDone) EXPECT_EQ(done, totals[step]) << "step " << step;
    }
    if (row.operation == "verify") {
      // The differing bytes are objects of their own, before the outcome.
      EXPECT_NE(run.output.find("{\"operation\":\"verify\",\"address\":0,\"chip\":255,"),
                std::string::npos);
    }
    std::map<std::string, std::string> last = ParseObject(lines.back());
    // The last object repeats the exit status.
    EXPECT_EQ(last["exit_status"], std::to_string(row.status));
    EXPECT_EQ(last["outcome"], row.status == 0 ? "\"done\"" : "\"failed\"");
  }
  // "text" is not accepted with --progress, so the exit status is 2.
  EXPECT_EQ(Cli({"upload", file, "--progress", "text"}).status, 2);
}

// A production line's script that stops reading the progress must not cut a programming run
// short: the writer would be left waiting for the rest of the data, the chip half written.
TEST_F(ChipKnowledgeTest, JsonProgressReaderGoingAwayLeavesTheRunWhole) {
  const std::vector<std::uint8_t> image = Pattern(0x2000);
  const std::string file = WriteFile("image.bin", image);
  writer->fillChip(0xFF);
  const CliRun run = Cli({"program", file, "--type", "2764", "--progress", "json"}, true,
                         {.outputReaderGone = true});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("ROM書き込み完了"), std::string::npos) << run.errors;
  const std::vector<std::uint8_t> chip = writer->chip();
  // The whole image must still be on the chip, not just the part sent before the reader left.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), chip.begin()));
}

}  // namespace
}  // namespace romwriter
