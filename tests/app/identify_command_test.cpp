// romwriter-cli identify, and the best match after a download, run for real: databases of every
// kind made here, the chip read from a virtual writer on a pseudo-terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "identify/rom_digest.h"
#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs romwriter-cli identify, and the match that download reports afterwards, against databases
// and chip images that the tests build themselves. MadeUpRom fills a buffer from a linear
// congruential sequence seeded by its argument and keeps the top byte of each state, so equal
// arguments always give equal bytes. The digests of that image are spliced into one database of
// each kind in kKinds, and a parameterized test checks that each kind names it.
// IdentifyCommandTest points HOME and the XDG folders into the test's directory, so only files
// written there are found.
Bytes MadeUpRom(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// An 8 KiB image from seed 5; a later test uses seed 6 at 4 KiB to get an image that is not in the
// databases.
const Bytes kRom = MadeUpRom(0x2000, 5);
// The digest texts are computed once from kRom and spliced into every database and expected
// output, so the fixtures and the image always agree.
const std::string kCrc = Crc32Text(DigestOf(kRom).crc32);
const std::string kSha1 = Sha1Text(DigestOf(kRom).sha1);

struct DatabaseKind {
  const char* name;
  const char* file;  // under the databases' folder; empty: the ROM as a file of a ROM folder
  std::string text;
  std::string set;  // as --json gives it
};

// Each entry describes an 8192-byte ROM with kRom's CRC32 and SHA-1 in its own format's syntax
// (the MAME list gives the size as 0x2000), so every kind should give a whole-image match. Later
// tests reuse kKinds[1] as the MAME list and kKinds[3] as the ClrMamePro database.
const DatabaseKind kKinds[] = {
    {"LogiqxDat", "nointro.xml",
     "<datafile><header><name>x</name></header><game name=\"Some Game (Europe)\">"
     "<description>Some Game</description><rom name=\"Some Game (Europe).bin\" size=\"8192\" crc=\"" +
         kCrc + "\" sha1=\"" + kSha1 + "\"/></game></datafile>\n",
     "\"Some Game (Europe)\""},
    {"MameListXml", "mame.xml",
     "<mame build=\"0.251\"><machine name=\"pacman\"><description>Pac-Man</description>"
     "<rom name=\"pacman.6e\" size=\"0x2000\" crc=\"" + kCrc + "\" sha1=\"" + kSha1 +
         "\" region=\"maincpu\" offset=\"0\"/></machine></mame>\n",
     "\"pacman\""},
    {"SoftwareList", "a2600.xml",
     "<softwarelist name=\"a2600\"><software name=\"pacman\"><description>Pac-Man</description>"
     "<part name=\"cart\"><dataarea name=\"rom\" size=\"8192\"><rom name=\"pacman.bin\" "
     "size=\"8192\" crc=\"" + kCrc + "\" sha1=\"" + kSha1 +
         "\" offset=\"0\"/></dataarea></part></software></softwarelist>\n",
     "\"a2600:pacman\""},
    {"ClrMameProDat", "cmp.dat",
     "clrmamepro ( name x )\ngame ( name \"Space Game\" description \"Space\" rom ( name "
     "\"space.bin\" size 8192 crc " + kCrc + " sha1 " + kSha1 + " ) )\n",
     "\"Space Game\""},
    {"RomFolder", "", "", "null"},
};

class IdentifyCommandTest : public WriterCliTest {
 protected:
  // The user's folders below the test's own; no MAME hash folder, whatever the machine has.
  test::CommandOptions Environment() const {
    // Every path lies inside the test's directory, so the databases, the index and any system data
    // folders come only from what the test writes there.
    return {.environment = {"HOME=" + (dir / "home").string(),
                            "XDG_DATA_HOME=" + (dir / "data").string(),
                            "XDG_CACHE_HOME=" + (dir / "cache").string(),
                            "XDG_DATA_DIRS=" + (dir / "system").string()}};
  }
  // Prepends the subcommand and passes false, so the command runs on file operands alone; the
  // tests that read the chip call Cli directly with true.
  CliRun Identify(std::vector<std::string> args) {
    args.insert(args.begin(), "identify");
    return Cli(args, false, Environment());
  }
  // Creates any missing parent folders first, so nested folders such as databases/sub can be
  // written; writes the text byte for byte and returns the path for use as an operand.
  std::string Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
};

class IdentifyEveryKindTest : public IdentifyCommandTest,
                              public testing::WithParamInterface<DatabaseKind> {};

TEST_P(IdentifyEveryKindTest, NamesTheRomFromTheDatabase) {
  const DatabaseKind& kind = GetParam();
  const std::string rom = WriteFile("chip.bin", kRom);
  std::vector<std::string> args{rom, "--json"};
  // An empty file name marks the RomFolder entry. Its image is stored under a ROM file name and
  // passed with --roms, and its match has no set, so the expected value is null.
  if (*kind.file == '\0') {
    Write(dir / "roms" / "pacman.6e", std::string(kRom.begin(), kRom.end()));
    args.insert(args.end(), {"--roms", (dir / "roms").string()});
  } else {
    args.insert(args.end(), {"--db", Write(dir / "databases" / kind.file, kind.text)});
  }
  const CliRun run = Identify(args);
  EXPECT_EQ(run.status, 0) << run.errors;
  // The JSON must open with the size (kRom's 0x2000 = 8192 bytes) and both digests, and must list
  // this kind's set first among the matches.
  EXPECT_NE(run.output.find("{\"size\":8192,\"crc32\":\"" + kCrc + "\",\"sha1\":\"" + kSha1 +
                            "\",\"matches\":[{\"set\":" + kind.set),
            std::string::npos)
      << run.output;
  // crc_only false means the SHA-1 matched as well as the CRC32.
  EXPECT_NE(run.output.find("\"variant\":\"whole\",\"crc_only\":false}]}"), std::string::npos)
      << run.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, IdentifyEveryKindTest, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A file loads as convert loads it, and what a chip read leaves around a ROM is seen through.
TEST_F(IdentifyCommandTest, NamesTheRomInAFileOfAnyFormatAndShape) {
  const std::string db = Write(dir / "databases" / "mame.xml", kKinds[1].text);
  // A 2764 read as the whole buffer of 32,769 bytes, zeros after the chip.
  Bytes dump(0x8001, 0x00);
  // The ROM fills only the first 0x2000 bytes; the 0x6001 zeros after it must be seen through, as
  // the message checked below reports.
  std::copy(kRom.begin(), kRom.end(), dump.begin());
  CliRun run = Identify({WriteFile("dump.bin", dump), "--db", db});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("一致: pacman（Pac-Man） / pacman.6e: 8192バイト CRC32 " + kCrc),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("末尾の 0x00 を除いた先頭 8192 バイト"), std::string::npos) << run.output;

  // An Intel HEX file of a ROM linked at 0xE000, placed at 0 with --offset as convert places it.
  std::string hex;
  for (std::size_t at = 0; at < kRom.size(); at += 32) {
    // The checksum covers the count, both address bytes and the data, and record type 00 adds
    // nothing. For the first record, at 0xE000, the sum starts at 0x20 + 0xE0 + 0x00 = 0x100.
    unsigned sum = 32 + ((0xE000 + at) >> 8) + ((0xE000 + at) & 0xFF);
    char head[16];
    // Each data record holds 32 bytes (count 0x20) of type 00, so the 8192-byte image takes 256
    // records from 0xE000 to 0xFFFF.
    std::snprintf(head, sizeof head, ":20%04zX00", 0xE000 + at);
    hex += head;
    for (std::size_t i = 0; i < 32; ++i) {
      char byte[3];
      std::snprintf(byte, sizeof byte, "%02X", kRom[at + i]);
      hex += byte;
      sum += kRom[at + i];
    }
    char check[8];
    // This is the two's complement of the sum's low byte, so all bytes of the record add up to
    // zero modulo 256; the outer mask turns 0x100 into 0x00 when the low byte is zero.
    std::snprintf(check, sizeof check, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    hex += check;
  }
  hex += ":00000001FF\r\n";
  const std::string monitor = Write(dir / "monitor.hex", hex);
  // Nothing of it lands in the image without the offset: refused as convert refuses it.
  run = Identify({monitor, "--db", db});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find("-0xE000"), std::string::npos) << run.errors;
  EXPECT_TRUE(run.output.empty()) << run.output;
  // With -0xE000 the data from 0xE000 to 0xFFFF lands at 0x0000 to 0x1FFF and matches as the whole
  // image.
  run = Identify({monitor, "--offset", "-0xE000", "--db", db, "--json"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("\"variant\":\"whole\""), std::string::npos) << run.output;
}

TEST_F(IdentifyCommandTest, NoMatchStillGivesTheHashesToLookUp) {
  const std::string db = Write(dir / "databases" / "mame.xml", kKinds[1].text);
  const Bytes other = MadeUpRom(0x1000, 6);
  const CliRun run = Identify({WriteFile("other.bin", other), "--db", db});
  // Exit status 1 means no match, yet the output still gives the size and both digests so they can
  // be looked up elsewhere.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, WriteFile("other.bin", other) + ": 4096バイト CRC32 " +
                            Crc32Text(DigestOf(other).crc32) + " SHA-1 " +
                            Sha1Text(DigestOf(other).sha1) +
                            "\n一致なし: どのデータベースにもありません\n");
}

TEST_F(IdentifyCommandTest, ABrokenDatabaseIsNamedAndTheOthersUsed) {
  Write(dir / "databases" / "good.dat", kKinds[3].text);
  // Placed in a subfolder, so it is found only because the folder given to --db is searched below
  // its top level too.
  const std::string broken = Write(dir / "databases" / "sub" / "broken.xml", "<datafile><game");
  Write(dir / "databases" / "softwarelist.dtd", "<!ELEMENT softwarelist (software*)>\n");
  const CliRun run = Identify({WriteFile("chip.bin", kRom), "--db", (dir / "databases").string()});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The broken file is named with its line and an XML error, but the status is still 0 because the
  // good database matches.
  EXPECT_NE(run.errors.find("romwriter-cli identify: " + broken + ": 1 行目: XML の誤り"),
            std::string::npos)
      << run.errors;
  // A .dtd beside the databases is not read as one, so no error names it.
  EXPECT_EQ(run.errors.find("softwarelist.dtd"), std::string::npos) << run.errors;
  EXPECT_NE(run.output.find("一致: Space Game"), std::string::npos) << run.output;
}

// Without --db the user's own folder is read; the index is kept and built again only when a
// database changes.
TEST_F(IdentifyCommandTest, FindsTheUsersDatabasesAndKeepsTheirIndex) {
  // With no --db, the databases are taken from romwriter/databases under XDG_DATA_HOME, which
  // Environment points into the test's folder.
  const std::filesystem::path db = dir / "data" / "romwriter" / "databases" / "cmp.dat";
  Write(db, kKinds[3].text);
  const std::string chip = WriteFile("chip.bin", kRom);
  const std::string built = "ROMデータベースの索引を作りました: 1 ファイル、ROM 1 個";
  CliRun run = Identify({chip});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find(built), std::string::npos) << run.errors;
  // The second run finds the index current and so does not report building it.
  run = Identify({chip});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors.find(built), std::string::npos) << run.errors;
  // Appending a newline changes the database, so the next run must build the index again.
  std::ofstream(db, std::ios::app) << "\n";
  run = Identify({chip});
  EXPECT_NE(run.errors.find(built), std::string::npos) << run.errors;
}

TEST_F(IdentifyCommandTest, UsageErrors) {
  const std::string chip = WriteFile("chip.bin", kRom);
  // Each argument list must be refused as a usage error with status 2.
  const std::vector<std::vector<std::string>> usages{
      {},
      {chip, chip},
      {chip, "--type", "2764"},
      {chip, "--start", "0"},
      {"--port", "/dev/null", "--format", "raw"},
      {"--port", "/dev/null", chip},
      {chip, "--split", "3:0"},
      {chip, "--reads", "2"},
      {"--port", "/dev/null", "--reads", "0"},
  };
  for (const std::vector<std::string>& args : usages) {
    const CliRun run = Identify(args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args) << run.errors;
  }
}

TEST_F(IdentifyCommandTest, ReadsTheChipFirstWithPort) {
  const std::string db = Write(dir / "databases" / "mame.xml", kKinds[1].text);
  std::vector<std::uint8_t> chip;
  // Four copies of kRom fill 0x8000 bytes, the size read for a 27256, so the 8 KiB set is reported
  // as mirrored four times.
  for (int copy = 0; copy < 4; ++copy) chip.insert(chip.end(), kRom.begin(), kRom.end());
  writer->setChip(chip);
  // With no file operand the chip on the virtual writer is read first; the receive-done message on
  // standard error shows that the read took place.
  const CliRun run =
      Cli({"identify", "--type", "27256", "--db", db, "--json"}, true, Environment());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("受信完了"), std::string::npos) << run.errors;
  EXPECT_NE(run.output.find("\"set\":\"pacman\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"variant\":\"mirrored-x4\""), std::string::npos) << run.output;
}

// A pin that reads wrong once would name nothing, or the wrong ROM: reads that differ name
// nothing and fail as download's do.
TEST_F(IdentifyCommandTest, ReadsTheChipAsOftenAsAskedAndNamesNothingWhenTheReadsDiffer) {
  const std::string db = Write(dir / "databases" / "mame.xml", kKinds[1].text);
  writer->setChip(kRom);
  // One read returns a wrong value at 0x0123, so the two reads differ. The command exits 1, names
  // the address and prints no match.
  writer->setFaults({.misreadOnce = WriterFaults::Misread{0x0123, 0x20}});
  CliRun run = Cli({"identify", "--type", "2764", "--reads", "2", "--db", db}, true, Environment());
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find("0x0123"), std::string::npos) << run.errors;
  EXPECT_TRUE(run.output.empty()) << run.output;

  writer->setFaults({});
  // With the fault cleared, three reads agree and the ROM is named.
  run = Cli({"identify", "--type", "2764", "--reads", "3", "--db", db}, true, Environment());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("pacman.6e"), std::string::npos) << run.output;
}

TEST_F(IdentifyCommandTest, ANoWriterPortIsExitThree) {
  const std::string db = Write(dir / "databases" / "mame.xml", kKinds[1].text);
  writer->setChip(kRom);
  // The stopped writer never answers, so the command exits 3 and prints nothing.
  writer->stop();
  const CliRun run = Cli({"identify", "--db", db}, true, Environment());
  EXPECT_EQ(run.status, 3) << run.errors;
  EXPECT_TRUE(run.output.empty()) << run.output;
}

// The read costs the writer nothing more: the port is closed before the databases are read.
TEST_F(IdentifyCommandTest, DownloadNamesWhatItReadWhenThereAreDatabases) {
  writer->setChip(kRom);
  const std::string out = (dir / "out.bin").string();
  CliRun run = Cli({"download", out, "--type", "2764"}, true, Environment());
  EXPECT_EQ(run.status, 0) << run.errors;
  // No database exists yet, so download reports no match line at all.
  EXPECT_EQ(run.errors.find("一致"), std::string::npos) << run.errors;

  // Once a database is in the user's folder, the same download reports the match on standard
  // error, in a shorter form than identify gives.
  Write(dir / "data" / "romwriter" / "databases" / "mame.xml", kKinds[1].text);
  run = Cli({"download", out, "--type", "2764"}, true, Environment());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("一致: pacman / pacman.6e（CRC32 " + kCrc + "）"), std::string::npos)
      << run.errors;

  // A blank chip is told so by the download; a "no match" would only hide it.
  writer->setChip(Bytes(0x2000, 0xFF));
  run = Cli({"download", out, "--type", "2764"}, true, Environment());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors.find("一致"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace romwriter
