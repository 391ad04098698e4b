// Each database format read from a small file of its kind, as the real ones are written,
// quirks included; and broken files named with what is wrong.

#include "identify/database_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace romwriter {
namespace {

// Each file writes these hashes in upper, lower or mixed case. The expected lines use this
// lowercase form, so reading must normalise them.
constexpr char kSha1[] = "e87e059c5be45753f7e9f33dff851f16d6751181";
constexpr char kOtherSha1[] = "0123456789abcdef0123456789abcdef01234567";

// "set|description|rom|size|crc|sha1", "-" for what is not given, then "|clone" for a clone's
// ROM and "|shared" for a ROM the set shares with its parent.
std::string Line(const DatabaseSet& set, const DatabaseRom& rom) {
  // Formats an optional with the given function, or writes "-" when it is absent.
  const auto or_dash = [](const auto& value, auto text) {
    return value ? text(*value) : std::string("-");
  };
  // Only the set name is optional; the description is always written as it stands.
  return set.name.value_or("-") + '|' + set.description + '|' + rom.name + '|' +
         or_dash(rom.size, [](std::uint64_t size) { return std::to_string(size); }) + '|' +
         or_dash(rom.crc32, Crc32Text) + '|' + or_dash(rom.sha1, Sha1Text) +
         (set.clone ? "|clone" : "") + (rom.shared ? "|shared" : "");
}

// One file of a format and the lines of the ROMs it must hand on.
struct FormatCase {
  const char* name;
  std::string file;
  std::vector<std::string> roms;  // Line() of every ROM handed on, in order
};

// Lines are left out for ROMs marked nodump and for a ROM with no name, which the "reload" entry
// shows. A set with no ROMs, such as the z80 device, adds none. Sizes in hex are read as numbers,
// so "0x800" gives 2048 and "0x20000" gives 131072. An unreadable size or CRC becomes "-", but the
// ROM stays. Header blocks, disks, and the byte-order mark and "&amp;" in the Logiqx case are not
// ROMs. cloneof marks a clone, and merge marks a shared ROM. A software-list set is named
// "list:software".
const FormatCase kFormats[] = {
    {"LogiqxDat",
     std::string("\xEF\xBB\xBF") +  // a byte-order mark, as Windows tools write it
         R"db(<?xml version="1.0"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<datafile>
  <header><name>Test</name><description>Not a set</description></header>
  <game name="pacman">
    <description>Pac-Man &amp; Ms. "Pac"</description>
    <rom name="pacman.6e" size="4096" crc="c1e6ab10" sha1="e87e059c5be45753f7e9f33dff851f16d6751181"/>
    <rom name="missing.7f" size="4096" crc="00000000" status="nodump"/>
    <rom name="crc only.bin" size="2048" crc="0001abcd"/>
  </game>
  <game name="ドンキー"><description>日本語の名前</description>
    <rom name="a/b:c?.bin" size="16" sha1="0123456789ABCDEF0123456789abcdef01234567"/>
  </game>
</datafile>
)db",
     {std::string("pacman|Pac-Man & Ms. \"Pac\"|pacman.6e|4096|c1e6ab10|") + kSha1,
      "pacman|Pac-Man & Ms. \"Pac\"|crc only.bin|2048|0001abcd|-",
      std::string("ドンキー|日本語の名前|a/b:c?.bin|16|-|") + kOtherSha1}},
    {"MameListXml",
     R"db(<?xml version="1.0"?>
<mame build="0.251 (unknown)" debug="no" mameconfig="10">
	<machine name="puckman" sourcefile="pacman/pacman.cpp">
		<description>PuckMan (Japan set 1)</description>
		<year>1980</year>
		<rom name="pm1_prg1.6e" size="0x800" crc="f36e88ab" sha1="e87e059c5be45753f7e9f33dff851f16d6751181" region="maincpu" offset="0"/>
		<rom name="pm1-1.7f" size="32" status="nodump" region="proms" offset="0"/>
		<device_ref name="z80"/>
		<chip type="cpu" tag="maincpu" name="Zilog Z80" clock="3072000"/>
	</machine>
	<machine name="puckmod" sourcefile="pacman/pacman.cpp" cloneof="puckman" romof="puckman">
		<description>PuckMan (Japan set 2)</description>
		<rom name="pm1_prg1.6e" merge="pm1_prg1.6e" size="2048" crc="f36e88ab" sha1="e87e059c5be45753f7e9f33dff851f16d6751181" region="maincpu" offset="0"/>
	</machine>
	<machine name="z80" sourcefile="cpu/z80.cpp" isdevice="yes" runnable="no">
		<description>Zilog Z80</description>
	</machine>
</mame>
)db",
     {std::string("puckman|PuckMan (Japan set 1)|pm1_prg1.6e|2048|f36e88ab|") + kSha1,
      std::string("puckmod|PuckMan (Japan set 2)|pm1_prg1.6e|2048|f36e88ab|") + kSha1 +
          "|clone|shared"}},
    {"SoftwareList",
     R"db(<?xml version="1.0"?>
<!DOCTYPE softwarelist SYSTEM "softwarelist.dtd">
<!-- license:CC0-1.0 -->
<softwarelist name="a2600" description="Atari 2600 cartridges">
	<software name="pacman" cloneof="pacmanj">
		<description>Pac-Man</description>
		<year>1982</year>
		<info name="serial" value="CX2646"/>
		<part name="cart" interface="a2600_cart">
			<feature name="slot" value="a4k"/>
			<dataarea name="rom" size="4096">
				<rom name="pacman.bin" size="4096" crc="c1e6ab10" sha1="e87e059c5be45753f7e9f33dff851f16d6751181" offset="0"/>
				<rom size="4096" offset="0x1000" loadflag="reload"/>
			</dataarea>
		</part>
		<part name="flop" interface="floppy">
			<dataarea name="flop" size="1024">
				<rom name="bad.dsk" size="13 994 400" crc="xyz" sha1="e87e059c5be45753f7e9f33dff851f16d6751181" offset="0"/>
				<rom name="gone.dsk" size="1024" status="nodump" offset="0"/>
			</dataarea>
			<diskarea name="cdrom"><disk name="cd" sha1="e87e059c5be45753f7e9f33dff851f16d6751181"/></diskarea>
		</part>
	</software>
</softwarelist>
)db",
     {std::string("a2600:pacman|Pac-Man|pacman.bin|4096|c1e6ab10|") + kSha1 + "|clone",
      std::string("a2600:pacman|Pac-Man|bad.dsk|-|-|") + kSha1 + "|clone"}},
    {"ClrMameProDat",
     R"db(clrmamepro (
	name "Test - Collection"
	description "Not a set"
)

game (
	name "Space Game (Europe) (Rev 1)"
	description "Space Game"
	rom ( name "Space Game (Europe).bin" size 32768 crc 00C1E6AB md5 00000000000000000000000000000000 sha1 E87E059C5BE45753F7E9F33DFF851F16D6751181 )
	rom ( name never.bin size 16 crc 12345678 flags nodump )
	disk ( name disc sha1 e87e059c5be45753f7e9f33dff851f16d6751181 )
)

resource ( name neogeo description "Neo-Geo BIOS"
	rom ( name sp-s2.sp1 size 0x20000 crc 9036d879 )
)

game ( name mslug cloneof neogeo description "Metal Slug"
	rom ( name sp-s2.sp1 merge sp-s2.sp1 size 131072 crc 9036d879 )
)
)db",
     {std::string("Space Game (Europe) (Rev 1)|Space Game|Space Game (Europe).bin|32768|00c1e6ab|") +
          kSha1,
      "neogeo|Neo-Geo BIOS|sp-s2.sp1|131072|9036d879|-",
      "mslug|Metal Slug|sp-s2.sp1|131072|9036d879|-|clone|shared"}},
};

class DatabaseFormatTest : public testing::TestWithParam<FormatCase> {};

// The callback gets each set in turn. Collecting every ROM's line in that order checks the sets'
// order and content at once, and the read must report no problem.
TEST_P(DatabaseFormatTest, HandsOnEverySetAsTheFileGivesIt) {
  const FormatCase& c = GetParam();
  test::TempDir dir;
  std::vector<std::string> roms;
  const std::optional<std::string> problem =
      ReadDatabaseFile(dir.Write("database", c.file), [&](const DatabaseSet& set) {
        for (const DatabaseRom& rom : set.roms) roms.push_back(Line(set, rom));
      });
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_EQ(roms, c.roms);
}

// Each instance is named after its case, so a failure names the format that broke.
INSTANTIATE_TEST_SUITE_P(Formats, DatabaseFormatTest, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  std::string file;
  std::string reason;  // what the reason must say
};

const BrokenCase kBroken[] = {
    {"XmlCutShort", "<datafile>\n<game name=\"a\">\n<rom name=\"x\"", "3 行目: XML の誤り"},
    {"XmlMismatchedTag", "<mame>\n<machine name=\"a\"></game>\n</mame>", "2 行目: XML の誤り"},
    {"OtherXml", "<?xml version=\"1.0\"?><catver><game/></catver>",
     "ROMデータベースではありません（ルート要素 <catver>）"},
    {"EntityThatExpandsWithoutBound",
     "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
     "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
     "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
     "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>\n"
     "<datafile><game name=\"&h;&h;&h;&h;&h;&h;&h;&h;\"/></datafile>",
     "XML の誤り"},
    {"ClrMameProUnclosed", "game (\n name a\n rom ( name b size 1 crc 12345678 )\n",
     "4 行目: ファイルが「game (」の途中で終わっています"},
    {"ClrMameProStrayClose", "game ( name a )\n)\n", "2 行目: 「)」に対応する「(」がありません"},
    {"ClrMameProOpenQuote", "game ( name \"a )\n", "引用符が閉じていません"},
    {"NotADatabase", std::string("\x7F" "ELF\x02\x01\x01\x00", 8), "ROMデータベースではありません"},
};

class BrokenDatabaseTest : public testing::TestWithParam<BrokenCase> {};

// The reason may say more; it only has to contain the expected words somewhere.
TEST_P(BrokenDatabaseTest, SaysWhatIsWrong) {
  const BrokenCase& c = GetParam();
  test::TempDir dir;
  const std::optional<std::string> problem =
      ReadDatabaseFile(dir.Write("database", c.file), [](const DatabaseSet&) {});
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenDatabaseTest, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file gives exactly this message, without its path.
TEST(DatabaseFileTest, AFileThatIsNotThereIsNamedSo) {
  test::TempDir dir;
  EXPECT_EQ(ReadDatabaseFile(dir.File("missing.dat"), [](const DatabaseSet&) {}),
            "ファイルが見つかりません");
}

// The file is read 64 KiB at a time: words and quoted names that a read cuts in two still come
// whole.
TEST(DatabaseFileTest, ReadsWordsThatStraddleTheFilesReads) {
  std::string file;
  constexpr int kSets = 5000;
  for (int i = 0; i < kSets; ++i) {
    // Each line is about 75 bytes, so 5000 sets come to roughly 375,000 bytes. The CRC is written
    // as the decimal digits of 10000000+i, but it is read as hex: set 1234 has crc "10001234",
    // which is 0x10001234.
    file += "game ( name \"set number " + std::to_string(i) + "\" rom ( name r" +
            std::to_string(i) + ".bin size 16 crc " + std::to_string(10000000 + i) + " ) )\n";
  }
  // More than four 64 KiB reads, so several read boundaries fall inside words or quoted names.
  ASSERT_GT(file.size(), 4u * 64 * 1024);
  test::TempDir dir;
  int sets = 0;
  bool whole = true;
  EXPECT_EQ(ReadDatabaseFile(dir.Write("big.dat", file),
                             [&](const DatabaseSet& set) {
                               // The n-th call must be set n, which checks order as well. Reading
                               // the decimal n as hex and adding 0x10000000 rebuilds the CRC the
                               // file wrote, for example 0x10000000 + 0x1234.
                               const std::string number = std::to_string(sets++);
                               whole = whole && set.name == "set number " + number &&
                                       set.roms.size() == 1 &&
                                       set.roms[0].name == "r" + number + ".bin" &&
                                       set.roms[0].crc32 == 0x10000000u + std::stoul(number, nullptr, 16);
                             }),
            std::nullopt);
  EXPECT_EQ(sets, kSets);
  EXPECT_TRUE(whole);
}

}  // namespace
}  // namespace romwriter
