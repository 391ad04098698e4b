// Copying a chip with romwriter-cli against a virtual writer on a pseudo-terminal: a download
// is the chip's size and programs a blank chip as it is, old 32,769-byte dumps program too,
// --reads catches a pin that reads wrong once, and every read and verify says what it found.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/bitwise_crc32.h"
#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;
using ChipCopyTest = WriterCliTest;

// Bytes that use every data bit both ways, as code does.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  // Each byte starts as zero and is overwritten below, so the result is always exactly `size`
  // bytes; a size of zero gives an empty vector.
  std::vector<std::uint8_t> bytes(size);
  // Truncated to 8 bits; the i / 256 term shifts each 256-byte page, since i * 29 alone repeats
  // every 256 bytes. Page p, offset j holds j * 29 + p + 7, so i = 0 gives 0x07, i = 1 gives 0x24
  // and i = 0x100 gives 0x08; the 128 pages of 32 KiB all differ.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 29 + i / 256 + 7);
  return bytes;
}

// The chip's socket holds 32 KiB; a smaller chip sees its own addresses only.
std::vector<std::uint8_t> Socket(std::vector<std::uint8_t> chip) {
  // Pads a smaller chip with 0xFF up to 0x8000, so an 8 KiB chip gains 0x6000 erased bytes; a
  // 0x8000-byte chip is unchanged and a longer one would be cut to 0x8000.
  chip.resize(0x8000, 0xFF);
  return chip;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which
// then fails the comparison rather than the test crashing.
std::vector<std::uint8_t> Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The members of the last JSON object of --progress json: the outcome.
std::map<std::string, std::string> Outcome(const std::string& output) {
  std::istringstream in(output);
  std::string last;
  // Only the last line is kept; empty output leaves `last` empty and the map empty.
  for (std::string line; std::getline(in, line);) last = line;
  std::map<std::string, std::string> members;
  // Keys are lowercase letters, digits and underscores; a value is a quoted string with its quotes
  // kept, a number or null, so booleans, arrays and nested objects are not captured.
  static const std::regex member(R"re("([a-z_0-9]+)":("[^"]*"|[-0-9.]+|null))re");
  for (std::sregex_iterator it(last.begin(), last.end(), member), end; it != end; ++it) {
    // A repeated key keeps its last value; string values keep their quotes, hence comparisons such
    // as "\"failed\"".
    members[(*it)[1]] = (*it)[2];
  }
  return members;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(ChipCopyTest, EachTypeCopiesWithDownloadProgramAndVerify) {
  // Capacities in bytes: 32 KiB, 16 KiB, and 8 KiB for both 8 KiB types, the EPROM and the EEPROM.
  const std::pair<const char*, std::size_t> types[] = {
      {"27256", 0x8000}, {"27128", 0x4000}, {"2764", 0x2000}, {"2864", 0x2000}};
  for (const auto& [type, capacity] : types) {
    SCOPED_TRACE(type);
    const std::vector<std::uint8_t> chip = Pattern(capacity);
    // The socket image makes every address above the chip's capacity read 0xFF, as an empty part
    // of a 32 KiB socket would.
    writer->setChip(Socket(chip));
    const fs::path dump = dir / (std::string(type) + ".bin");
    const CliRun read = Cli({"download", dump.string(), "--type", type});
    ASSERT_EQ(read.status, 0) << read.errors;
    const std::vector<std::uint8_t> saved = Contents(dump);
    // The saved file must be exactly `capacity` bytes, with none of the socket's padding and no
    // extra buffer byte.
    EXPECT_EQ(saved, chip);
    char crc[32];
    // "crc32=0x" plus eight hex digits and the terminator need 17 of the 32 bytes.
    std::snprintf(crc, sizeof crc, "crc32=0x%08X", testing::BitwiseCrc32(chip.data(), capacity));
    EXPECT_TRUE(Has(read.errors, crc)) << read.errors;
    EXPECT_TRUE(Has(read.errors, "ROMにはデータがあります")) << read.errors;

    // Blanking the chip first means program meets an erased chip and has no question to ask.
    writer->fillChip(0xFF);
    const CliRun programmed = Cli({"program", dump.string(), "--type", type});
    EXPECT_EQ(programmed.status, 0) << programmed.errors;
    const CliRun verified = Cli({"verify", dump.string(), "--type", type});
    EXPECT_EQ(verified.status, 0) << verified.errors;
    EXPECT_EQ(verified.output, "0 bytes differ\n");
    const std::vector<std::uint8_t> copy = writer->chip();
    // Only the first `capacity` bytes are compared; the three-argument std::equal takes
    // chip.size() bytes from `copy`.
    EXPECT_TRUE(std::equal(chip.begin(), chip.end(), copy.begin()));
  }
}

TEST_F(ChipCopyTest, DumpsOfTheWholeBufferAndOfARangeKeepTheirShape) {
  const std::vector<std::uint8_t> chip = Pattern(0x2000);
  writer->setChip(Socket(chip));
  const fs::path whole = dir / "whole.bin";
  // --whole-buffer writes the full buffer rather than the chip's 0x2000 bytes.
  ASSERT_EQ(Cli({"download", whole.string(), "--type", "2764", "--whole-buffer"}).status, 0);
  // Expected file: the chip's 0x2000 bytes followed by zeros up to 0x8001 bytes.
  std::vector<std::uint8_t> buffer = chip;
  buffer.resize(0x8001, 0x00);  // a read clears the buffer beyond what it reads
  EXPECT_EQ(Contents(whole), buffer);

  const fs::path records = dir / "part.hex";
  // A 16-byte range, 0x100 to 0x10F, written to a .hex file.
  ASSERT_EQ(Cli({"download", records.string(), "--type", "2764", "--start", "0x100", "--end",
                 "0x10F"})
                .status,
            0);
  std::string hex;
  for (std::uint8_t byte : Contents(records)) hex.push_back(static_cast<char>(byte));
  // One data record: byte count 0x10, address 0x0100, record type 00.
  EXPECT_TRUE(hex.starts_with(":10010000")) << hex;
  // The file must close with the end-of-file record and a CR LF line ending.
  EXPECT_TRUE(hex.ends_with(":00000001FF\r\n")) << hex;
}

// Every 32,769-byte dump the original program wrote holds 0x00 beyond the chip it read; this
// program's --whole-buffer too, and a saved buffer of a loaded file 0xFF.
TEST_F(ChipCopyTest, OldBufferDumpsProgramTheirChipWithoutAFlag) {
  const std::vector<std::uint8_t> chip = Pattern(0x2000);
  // Both padding values must program the same chip without --partial.
  for (const std::uint8_t beyond : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    SCOPED_TRACE(int{beyond});
    std::vector<std::uint8_t> dump = chip;
    // 0x2000 bytes of data, then padding up to 0x8001 bytes.
    dump.resize(0x8001, beyond);
    const std::string file = WriteFile("old.bin", dump);
    // Each pass starts from a blank chip, so the check below sees only this pass's programming.
    writer->fillChip(0xFF);
    const CliRun run = Cli({"program", file, "--type", "2764"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The load summary must count no bytes outside the range, so the padding is not taken as data.
    EXPECT_TRUE(Has(run.errors, "範囲外 0")) << run.errors;
    const std::vector<std::uint8_t> programmed = writer->chip();
    EXPECT_TRUE(std::equal(chip.begin(), chip.end(), programmed.begin()));
  }
  // A byte of data beyond the range is still data that would not be sent.
  std::vector<std::uint8_t> more = chip;
  more.resize(0x8001, 0x00);
  // 0x12 is neither padding value, so this lone byte past the 2764's 0x1FFF counts as data outside
  // the range and makes program refuse the file.
  more[0x4000] = 0x12;
  const CliRun refused = Cli({"program", WriteFile("more.bin", more), "--type", "2764"});
  EXPECT_EQ(refused.status, 1) << refused.errors;
  EXPECT_TRUE(Has(refused.errors, "何も転送しません（--partial で範囲を転送します）。"))
      << refused.errors;
}

TEST_F(ChipCopyTest, ASecondReadCatchesAPinThatReadsWrongOnce) {
  const std::vector<std::uint8_t> chip = Pattern(0x2000);
  writer->setChip(Socket(chip));
  // Bit mask 0x20 is data bit D5, misread once at address 0x0123.
  const WriterFaults loosePin{.misreadOnce = WriterFaults::Misread{0x0123, 0x20}};
  const fs::path dump = dir / "dump.bin";

  // The fault is set again before each run below, as each of them expects the misread.
  writer->setFaults(loosePin);
  const CliRun checked =
      Cli({"download", dump.string(), "--type", "2764", "--reads", "2", "--progress", "json"});
  EXPECT_EQ(checked.status, 1) << checked.errors;
  // With the reads disagreeing, no file is written, not even a partial one.
  EXPECT_FALSE(fs::exists(dump)) << "reads that differ save nothing";
  EXPECT_TRUE(Has(checked.errors, "2回の読み出しが 1 か所で違います: 0x0123")) << checked.errors;
  EXPECT_TRUE(Has(checked.errors, "違うビット: D5（ピン 17）")) << checked.errors;
  std::map<std::string, std::string> outcome = Outcome(checked.output);
  EXPECT_EQ(outcome["outcome"], "\"failed\"");
  EXPECT_EQ(outcome["reads_differ"], "1");
  // A list of the differing bits is reported as a quoted string.
  EXPECT_EQ(outcome["reads_differing_bits"], "\"D5\"");

  // Read once, the same pin gives a plausible dump with a matching checksum: the fault --reads
  // is there for.
  writer->setFaults(loosePin);
  ASSERT_EQ(Cli({"download", dump.string(), "--type", "2764"}).status, 0);
  // A single read takes the misread byte with bit 5 flipped and exits with 0.
  EXPECT_EQ(Contents(dump)[0x123], chip[0x123] ^ 0x20);

  // A verify reads twice as well, and reports the pin rather than a difference.
  writer->setFaults(loosePin);
  const CliRun verify = Cli({"verify", WriteFile("image.bin", chip), "--type", "2764",
                             "--reads", "3"});
  EXPECT_EQ(verify.status, 1);
  // Standard output carries no list of differences when the reads themselves disagree.
  EXPECT_EQ(verify.output, "");
  EXPECT_TRUE(Has(verify.errors, "3回の読み出しが 1 か所で違います")) << verify.errors;

  // With no fault, two reads agree and the dump matches the chip exactly.
  writer->setFaults({});
  EXPECT_EQ(Cli({"download", dump.string(), "--type", "2764", "--reads", "2"}).status, 0);
  EXPECT_EQ(Contents(dump), chip);
  for (const char* reads : {"0", "10", "two"}) {
    // A count of 0, a count of 10 and one that is not a number all give usage status 2, before any
    // read.
    EXPECT_EQ(Cli({"download", dump.string(), "--reads", reads}).status, 2) << reads;
  }
}

TEST_F(ChipCopyTest, EveryReadSaysWhatTheChipHolds) {
  std::vector<std::uint8_t> smallInLarge = Pattern(0x2000);
  // 8 KiB of data at the bottom, the upper three quarters erased.
  smallInLarge.resize(0x8000, 0xFF);
  std::vector<std::uint8_t> mirrored;
  // Four identical 8 KiB blocks fill 32 KiB, as a 2764 looks when read as a 27256.
  for (int copy = 0; copy < 4; ++copy) {
    const std::vector<std::uint8_t> block = Pattern(0x2000);
    mirrored.insert(mirrored.end(), block.begin(), block.end());
  }
  std::vector<std::uint8_t> stuck = Pattern(0x2000);
  // Clearing bit 5 in every byte makes D5 read 0 throughout.
  for (std::uint8_t& byte : stuck) byte &= 0xDF;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> chip;
    const char* type;
    std::string line;
    std::map<std::string, std::string> fields;
  };
  const std::vector<Case> cases = {
      {"blank", std::vector<std::uint8_t>(0x8000, 0xFF), "2764", "ROMは空です（全バイト 0xFF）。",
       {{"chip_contents", "\"blank\""}}},
      {"no chip", std::vector<std::uint8_t>(0x8000, 0x00), "2764",
       "全バイトが 0x00 です: ROMが差さっていないか、向きが逆か、壊れているかもしれません。",
       {{"chip_contents", "\"one-byte\""}, {"fill_byte", "\"0x00\""}}},
      {"a 2764 read as a 27256", mirrored, "27256",
       "同じ 8192 バイトが 4 回繰り返されています: 2764 を読んだようです。"
       "2764 として読み直してください。",
       {{"chip_contents", "\"repeated\""}, {"smaller_type", "\"2764\""}, {"copies", "4"}}},
      {"an 8 KiB image on a 27256", smallInLarge, "27256",
       "上位 3/4（0x2000～0x7FFF）は空です: イメージはROMより小さいようです。2764 に収まります。",
       {{"chip_contents", "\"upper-blank\""}, {"blank_from", "\"0x2000\""}}},
      {"D5 never 1", Socket(stuck), "2764",
       "D5 は常に 0 です: ピン 17 とソケットを確かめてください。",
       {{"chip_contents", "\"data\""}, {"stuck_bits", "\"D5=0\""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case supplies all 0x8000 bytes, so no socket padding is added.
    writer->setChip(c.chip);
    const CliRun run = Cli({"download", (dir / "read.bin").string(), "--type", c.type,
                            "--progress", "json"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The trailing newline requires the message to be the whole rest of its line.
    EXPECT_TRUE(Has(run.errors, c.line + "\n")) << run.errors;
    std::map<std::string, std::string> outcome = Outcome(run.output);
    // A missing member reads as an empty string through operator[], so it fails the comparison.
    for (const auto& [name, value] : c.fields) EXPECT_EQ(outcome[name], value) << name;
  }
}

TEST_F(ChipCopyTest, VerifySaysWhichDifferencesNeedAnErase) {
  const std::vector<std::uint8_t> image = Pattern(0x2000);
  const std::string file = WriteFile("image.bin", image);
  std::vector<std::uint8_t> chip = image;
  // Each of the three bytes differs from the file in bit 5 only.
  chip[0x10] = static_cast<std::uint8_t>(image[0x10] ^ 0x20);
  chip[0x11] = static_cast<std::uint8_t>(image[0x11] ^ 0x20);
  chip[0x12] = static_cast<std::uint8_t>(image[0x12] ^ 0x20);
  writer->setChip(Socket(chip));
  const fs::path record = dir / "chips.jsonl";
  const CliRun oneBit = Cli({"verify", file, "--type", "2764", "--progress", "json", "--record",
                             record.string()});
  EXPECT_EQ(oneBit.status, 1);
  int erase = 0;
  // A difference needs an erase where the file has bit 5 set and the chip has it clear. Pattern
  // gives 0xD7, 0xF4 and 0x11 at 0x10 to 0x12, so only 0x11 counts: erase is 1 and programming 2.
  for (std::size_t a = 0x10; a <= 0x12; ++a) erase += (image[a] & 0x20) != 0;
  // The expected classification line is built from the counts computed above.
  const std::string classes =
      "消去しないと直せない " + std::to_string(erase) +
      " バイト（ROMが0でファイルが1のビット）、書き込みで直せる " + std::to_string(3 - erase) +
      " バイト（ROMが1でファイルが0のビット）、両方 0 バイト。"
      "違いはすべて D5（ピン 17）のビットです: ピンとソケットを確かめてください。\n";
  EXPECT_TRUE(Has(oneBit.errors, classes)) << oneBit.errors;
  std::map<std::string, std::string> outcome = Outcome(oneBit.output);
  EXPECT_EQ(outcome["needs_erase"], std::to_string(erase));
  EXPECT_EQ(outcome["needs_programming"], std::to_string(3 - erase));
  EXPECT_EQ(outcome["needs_both"], "0");
  // All differences lie in one bit, so that bit is named.
  EXPECT_EQ(outcome["one_bit"], "\"D5\"");
  std::string line;
  // The record file gets a JSON line per run; only the first is read here.
  std::getline(std::ifstream(record), line);
  EXPECT_TRUE(Has(line, "\"verify\":\"differs\"")) << line;
  // Also fixes the order of members in the record line.
  EXPECT_TRUE(Has(line, ",\"chip_contents\":\"data\",\"needs_erase\":" + std::to_string(erase)))
      << line;

  chip = image;
  chip[0x20] = static_cast<std::uint8_t>(~image[0x20]);  // every bit both ways
  writer->setChip(Socket(chip));
  const CliRun both = Cli({"verify", file, "--type", "2764", "--progress", "json"});
  outcome = Outcome(both.output);
  // All eight bits differ both ways at 0x20, so the one byte needs both an erase and programming.
  EXPECT_EQ(outcome["needs_both"], "1");
  // A byte differing in several bits names no single bit.
  EXPECT_FALSE(outcome.contains("one_bit"));
}

}  // namespace
}  // namespace romwriter
