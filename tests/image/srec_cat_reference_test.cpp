// What srec_cat makes of a file is the reference for reading it: each case's file, made by
// srec_cat at test time (or written by hand for the records srec_cat reads but does not
// write), is loaded with its offset and split, and compared with the image srec_cat places from
// the same file with "-offset" and "-split", and with the count of bytes it places outside it.
// Where srec_cat refuses what we load only after a question (values given twice), it reads
// the file with the option that makes it place the same bytes, and the load's diagnostics are
// the question's reason. A byte-order mark is the one thing read otherwise: srec_cat takes the
// first line for garbage, we take the mark for no part of it, so srec_cat reads the file
// without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "image/image_loader.h"
#include "record_test_support.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

const std::string kSrecCat = "/usr/bin/srec_cat";

struct ReferenceCase {
  const char* name;
  const char* fileName;              // its extension picks the format, as the window's does
  std::vector<std::string> written;  // srec_cat's output options for the sample; or:
  std::string text;                  // the file as written by hand
  const char* readAs;                // srec_cat's name of the format
  AddressFilters filters;
  enum class Text { AsWritten, LowerCaseCrLf, EmptyLinesBetween, ByteOrderMark };
  Text spelling = Text::AsWritten;
  std::vector<std::string> srecCatOptions = {};  // before the file
  test::Texts diagnostics = {};
};

// 8 KiB with runs of erased bytes, made at the sample's own address 0.
std::string Sample() {
  std::string sample(0x2000, '\0');
  for (std::size_t i = 0; i < sample.size(); ++i) {
    sample[i] = static_cast<char>(i % 97 < 5 ? 0xFF : (i * 7 + 3) & 0xFF);
  }
  return sample;
}

const ReferenceCase kCases[] = {
    {"IntelHexLinearBaseAbove64K",
     "f.hex",
     {"-offset", "0x10000", "-o", "@", "-intel"},
     "",
     "-intel",
     {.offset = -0x10000}},
    {"IntelHexAtTheCpusAddress",
     "f.hex",
     {"-offset", "0xE000", "-o", "@", "-intel"},
     "",
     "-intel",
     {}},
    {"IntelHexLowerCaseCrLf",
     "f.ihx",
     {"-offset", "0x100", "-o", "@", "-intel"},
     "",
     "-intel",
     {},
     ReferenceCase::Text::LowerCaseCrLf},
    {"IntelHexSegmentBase",
     "f.hex",
     {},
     ":020000021000EC\n:040010001122334442\n:0400000300007F80FA\n:00000001FF\n",
     "-intel",
     {.offset = -0x10000}},
    {"IntelHexRecordAcross64K",
     "f.hex",
     {},
     ":020000040000FA\n:02FFFF0012AB43\n:00000001FF\n",
     "-intel",
     {.offset = -0xFFF0}},
    {"S19",
     "f.s19",
     {"-offset", "0x0200", "-o", "@", "-motorola", "--address-length=2"},
     "",
     "-motorola",
     {}},
    {"S28OnA68000",
     "f.s68",
     {"-offset", "0xFC0000", "-o", "@", "-motorola"},
     "",
     "-motorola",
     {.offset = -0xFC0000}},
    {"S37",
     "f.s37",
     {"-offset", "0x7000", "-o", "@", "-motorola", "--address-length=4"},
     "",
     "-motorola",
     {}},
    {"S28EvenBytes",
     "f.s28",
     {"-offset", "0x20000", "-o", "@", "-motorola"},
     "",
     "-motorola",
     {.offset = -0x20000, .splitWidth = 2, .splitIndex = 0}},
    {"S28OddBytes",
     "f.mot",
     {"-offset", "0x20000", "-o", "@", "-motorola"},
     "",
     "-motorola",
     {.offset = -0x20000, .splitWidth = 2, .splitIndex = 1}},
    {"IntelHexFourthLane",
     "f.hex",
     {"-o", "@", "-intel"},
     "",
     "-intel",
     {.offset = 0x40, .splitWidth = 4, .splitIndex = 3}},
    {"IntelHexNamedAsBinary",
     "f.dat",
     {"-offset", "0x4000", "-o", "@", "-intel"},
     "",
     "-intel",
     {}},
    {"SRecordsNamedAsBinary", "f.bin", {"-o", "@", "-motorola"}, "", "-motorola", {}},
    {"IntelHexWithEmptyLines",
     "f.hex",
     {"-offset", "0x300", "-o", "@", "-intel"},
     "",
     "-intel",
     {},
     ReferenceCase::Text::EmptyLinesBetween},
    {"SRecordsWithEmptyLines",
     "f.s19",
     {"-o", "@", "-motorola", "--address-length=2"},
     "",
     "-motorola",
     {},
     ReferenceCase::Text::EmptyLinesBetween},
    {"IntelHexWithAByteOrderMark",
     "f.txt",
     {"-offset", "0x100", "-o", "@", "-intel"},
     "",
     "-intel",
     {},
     ReferenceCase::Text::ByteOrderMark},
    {"SRecordsWithAByteOrderMark",
     "f.mot",
     {"-o", "@", "-motorola"},
     "",
     "-motorola",
     {},
     ReferenceCase::Text::ByteOrderMark},
    // Two files joined with cat: srec_cat ends at the first end record, and so do we, saying so.
    {"IntelHexJoinedWithCat",
     "f.hex",
     {},
     ":020000000102FB\n:00000001FF\n:020010000304E7\n:00000001FF\n",
     "-intel",
     {},
     ReferenceCase::Text::AsWritten,
     {},
     {"終了レコード以降の未読行:2<2行>"}},
    {"SRecordsAfterTheirTermination",
     "f.s",
     {},
     "S1050000AABB95\nS9030000FC\nS1050010AABB85\n",
     "-motorola",
     {}},
    // srec_cat refuses a byte given two values unless told "-multiple": then the last stays.
    {"IntelHexValuesGivenTwice",
     "f.hex",
     {},
     ":020000000102FB\n:020001000304F6\n:0100010004FA\n:00000001FF\n",
     "-intel",
     {},
     ReferenceCase::Text::AsWritten,
     {"-multiple"},
     {"アドレス重複行:2<0x0001>", "アドレス重複行:3<0x0001>"}},
};

std::vector<std::string> FilterArguments(const AddressFilters& filters) {
  std::vector<std::string> arguments;
  if (filters.offset != 0) {
    arguments.insert(arguments.end(), {"-offset", std::to_string(filters.offset)});
  }
  if (filters.splitWidth != 1) {
    arguments.insert(arguments.end(), {"-split", std::to_string(filters.splitWidth),
                                       std::to_string(filters.splitIndex)});
  }
  return arguments;
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string Respelt(std::string text, ReferenceCase::Text spelling) {
  std::string respelt;
  switch (spelling) {
    case ReferenceCase::Text::AsWritten:
      return text;
    case ReferenceCase::Text::ByteOrderMark:
      return "\xEF\xBB\xBF" + text;
    case ReferenceCase::Text::LowerCaseCrLf:
      for (char c : text) {
        if (c == '\n') respelt += '\r';
        respelt += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      return respelt;
    case ReferenceCase::Text::EmptyLinesBetween:
      // One, two or three empty lines after every third line, the first line too.
      for (std::size_t line = 0, at = 0; at < text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        respelt += text.substr(at, end - at);
        if (line % 3 == 0) respelt += std::string(line % 9 / 3 + 1, '\n');
        at = end;
      }
      return respelt;
  }
  return text;
}

// The data bytes of an Intel HEX file that srec_cat wrote: the counts of its data records.
std::uint64_t IntelHexDataBytes(const std::string& text) {
  std::uint64_t bytes = 0;
  for (std::size_t at = 0; (at = text.find(':', at)) != std::string::npos; ++at) {
    if (text.compare(at + 7, 2, "00") == 0)
      bytes += std::stoul(text.substr(at + 1, 2), nullptr, 16);
  }
  return bytes;
}

class SrecCatReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(SrecCatReferenceTest, LoadsAsSrecCatPlacesIt) {
  if (!std::filesystem::exists(kSrecCat)) GTEST_SKIP() << "srec_cat is not installed";
  const ReferenceCase& c = GetParam();
  test::TempDir dir;
  const std::string file = dir.File(c.fileName);
  const std::string asWritten = dir.File("as-written");
  if (c.written.empty()) {
    dir.Write("as-written", c.text);
  } else {
    std::vector<std::string> make = {kSrecCat, dir.Write("sample.bin", Sample()), "-binary"};
    for (const std::string& argument : c.written) {
      make.push_back(argument == "@" ? asWritten : argument);
    }
    const test::CommandResult made = test::RunCommand(make);
    ASSERT_EQ(made.status, 0) << made.err;
  }
  dir.Write(c.fileName, Respelt(test::ReadBytes(asWritten), c.spelling));
  const std::string srecCatReads =
      c.spelling == ReferenceCase::Text::ByteOrderMark ? asWritten : file;
  const std::vector<std::string> read = Join(
      Join(Join({kSrecCat}, c.srecCatOptions), {srecCatReads, c.readAs}), FilterArguments(c.filters));
  const std::string expectedImage = dir.File("expected.bin");
  test::CommandResult result =
      test::RunCommand(Join(read, {"-crop", "0", "0x8000", "-fill", "0xFF", "0", "0x8000", "-o",
                                   expectedImage, "-binary"}));
  ASSERT_EQ(result.status, 0) << result.err;
  result = test::RunCommand(Join(read, {"-exclude", "0", "0x8000", "-o", "-", "-intel"}));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::uint64_t expectedOutside = IntelHexDataBytes(result.out);

  ImageBuffer image;
  LoadSummary summary;
  test::StatusLog log;
  const LoadResult loaded = LoadImageFile(file, FormatIndexForFileName(file), image, log.Sink(),
                                          &summary, {c.filters, true});
  ASSERT_EQ(loaded.status, LoadResult::Status::Loaded);
  EXPECT_EQ(log.texts, c.diagnostics);
  EXPECT_EQ(std::string(image.begin(), image.begin() + kChipBytes), test::ReadBytes(expectedImage));
  EXPECT_EQ(summary.OutsideImage(), expectedOutside);
  EXPECT_NE(summary.formatIndex, kRawImageItem);
}

INSTANTIATE_TEST_SUITE_P(Files, SrecCatReferenceTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace romwriter
