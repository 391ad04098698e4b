/*
 * Checks two display helpers: ApplicationTitle keeps a path's file name up to its first dot, with
 * every character after the first in lower case, and AsciiColumnText shows one character per byte.
 */
#include "ui/application_title.h"

#include <gtest/gtest.h>

#include <span>

#include "ui/ascii_column.h"

namespace romwriter {
namespace {

TEST(ApplicationTitleTest, FileNameCutBeforeItsFirstDotWithTheRestInLowerCase) {
  EXPECT_EQ(ApplicationTitle("/usr/local/bin/romwriter"), "romwriter");
  // The cut is at the first dot, not the last: "RomWriter.Old.bin" gives "RomWriter", then
  // "Romwriter".
  EXPECT_EQ(ApplicationTitle("/opt/RomWriter.Old.bin"), "Romwriter");
  EXPECT_EQ(ApplicationTitle("TEVO"), "Tevo");
  EXPECT_EQ(ApplicationTitle("/x/ＲＯＭ書き.exe"), "Ｒｏｍ書き") << "lower case is not only ASCII";
}

QString RowText(std::initializer_list<std::uint8_t> bytes) {
  return AsciiColumnText(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

TEST(AsciiColumnTest, ShowsPrintableAsciiOnlyAndADotForEveryOtherByte) {
  EXPECT_EQ(RowText({'A', 'b', '0', ' ', '~'}), QStringLiteral("Ab0 ~"));
  EXPECT_EQ(RowText({0x00, 0x0D, 0x1F, 0x7F, 0xFF, 0x80}), QStringLiteral("......"))
      << "control codes and bytes above ASCII keep their places";
  EXPECT_EQ(RowText({0x82, 0xA0, 'x'}), QStringLiteral("..x")) << "no Shift-JIS pair";
  EXPECT_EQ(RowText({0xB1, 0xB2}), QStringLiteral("..")) << "no half-width katakana";
}

}  // namespace
}  // namespace romwriter
