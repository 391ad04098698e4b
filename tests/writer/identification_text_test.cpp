#include "writer/identification_text.h"

#include <gtest/gtest.h>

#include <string>

namespace romwriter {
namespace {

using namespace std::string_literals;

TEST(UnescapeIdText, ReadsTheFourEscapes) {
  struct Row {
    std::string text, bytes;
  };
  const Row rows[] = {
      {"plain", "plain"},
      {R"(A\r\n)", "A\r\n"},
      {R"(back\\slash)", "back\\slash"},
      {R"(\x41\x7e\xFF\x00)", "A~\xFF\0"s},
      {R"(\\r)", "\\r"},
      {"", ""},
  };
  for (const Row& row : rows) {
    std::string error;
    EXPECT_EQ(UnescapeIdText(row.text, error), row.bytes) << row.text;
    EXPECT_EQ(error, "");
  }
}

// What EscapeIdText writes reads back as the same bytes, so an answer shown can be set.
TEST(EscapeIdText, WritesWhatUnescapeReadsBack) {
  struct Row {
    std::string bytes, text;
  };
  const Row rows[] = {
      {"TEVO-ROM WRITER V1.02", "TEVO-ROM WRITER V1.02"},
      {"A\r\n", R"(A\r\n)"},
      {"back\\slash", R"(back\\slash)"},
      {"\x7F\x1B~\xFF\x80", R"(\x7F\x1B~\xFF\x80)"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EscapeIdText(row.bytes), row.text);
    std::string error;
    EXPECT_EQ(UnescapeIdText(row.text, error), row.bytes) << row.text;
  }
}

TEST(UnescapeIdText, RefusesOtherEscapesWithTheirPlace) {
  for (std::string text : {R"(\t)", R"(abc\)", R"(\x4)", R"(\xG0)", R"(\x)", R"(ab\x+1)"}) {
    std::string error;
    EXPECT_EQ(UnescapeIdText(text, error), std::nullopt) << text;
    EXPECT_NE(error.find("escape at byte " + std::to_string(text.find('\\') + 1)),
              std::string::npos)
        << error;
  }
}

TEST(Identification, TakesValuesOfTheRightLength) {
  Identification id;
  // The query must come to 18 bytes and the answer to 21; both values here do.
  EXPECT_EQ(id.SetQuery(R"(OTHER-ROM WRITER\r\n)"), "");
  EXPECT_EQ(id.SetAnswer(R"(OTHER-ROM WRITER V2\x2E0)"), "");
  EXPECT_EQ(id.query(), "OTHER-ROM WRITER\r\n");
  EXPECT_EQ(id.answer(), "OTHER-ROM WRITER V2.0");
}

TEST(Identification, RefusesWrongValuesAndKeepsTheOnesInUse) {
  Identification id;
  // One byte short of 18.
  EXPECT_NE(id.SetQuery(R"(TEVO-ROM WRITER?\n)"), "");
  // Refused for the unknown escape \q.
  EXPECT_NE(id.SetQuery(R"(TEVO-ROM WRITER?\q\n)"), "");
  // The answers one byte short and one byte long are refused.
  EXPECT_NE(id.SetAnswer("TEVO-ROM WRITER V1.0"), "");
  EXPECT_NE(id.SetAnswer("TEVO-ROM WRITER V1.02 "), "");
  // Refused although it comes to 21 bytes.
  EXPECT_NE(id.SetAnswer(R"(TEVO-ROM\x00WRITER V1.02)"), "");
  // Every refused set left the defaults in place.
  EXPECT_EQ(id.query(), "TEVO-ROM WRITER?\r\n");
  EXPECT_EQ(id.answer(), "TEVO-ROM WRITER V1.02");

  const std::string message = id.SetQuery("short");
  EXPECT_NE(message.find("18 bytes, not 5"), std::string::npos) << message;
}

}  // namespace
}  // namespace romwriter
