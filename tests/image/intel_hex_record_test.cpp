#include "image/intel_hex_record.h"

#include <gtest/gtest.h>

#include "record_test_support.h"

namespace romwriter {
namespace {

using test::Stores;
using test::Texts;

struct IntelHexCase {
  std::string line;
  Stores stores;
  Texts diagnostics;
  RecordOutcome outcome = RecordOutcome::Continue;
};

TEST(IntelHexRecordTest, StoresDataAndReportsBadLines) {
  const IntelHexCase cases[] = {
      {":02000000AABB99", {{0, 0xAA}, {1, 0xBB}}, {}},
      {":02000000AABB98", {{0, 0xAA}, {1, 0xBB}}, {"チェックサム不一致:7<:02000000AABB98>"}},
      {":02000000aabb99", {{0, 0xAA}, {1, 0xBB}}, {}},
      {":02000000AABB99   ", {{0, 0xAA}, {1, 0xBB}}, {}},  // blanks after the checksum
      {":0000000000", {}, {}},
      {":000000000", {}, {}},  // 10 characters: the checksum is "0" cut by the line end
      {":00000000", {}, {"異常行:7<:00000000>"}},
      {"", {}, {"異常行:7<>"}},
      {" :02000000AABB99", {}, {"スキップ行:7< :02000000AABB99>"}},
      {"S1050000AABB95", {}, {"スキップ行:7<S1050000AABB95>"}},
      {":00000001FF", {}, {}, RecordOutcome::EndOfFile},
      {":FF12340199", {}, {}, RecordOutcome::EndOfFile},  // nothing else of it is looked at
      {":020000040000FA", {}, {"レコードタイプ不明行:7<:020000040000FA>"}},
      {":0400000300007F80FA", {}, {"レコードタイプ不明行:7<:0400000300007F80FA>"}},
      {":0100000GAA55", {{0, 0xAA}}, {}},  // a type that is no number reads as 0: data
      {":01FFFF0012EF", {{0xFFFF, 0x12}}, {}},
      {":02FFFF0012AB43", {{0xFFFF, 0x12}}, {"アドレスオーバー行:7<65536>"}},  // a run of one
      {":10FFF80000112233445566778899AABBCCDDEEFF01",
       {{0xFFF8, 0x00},
        {0xFFF9, 0x11},
        {0xFFFA, 0x22},
        {0xFFFB, 0x33},
        {0xFFFC, 0x44},
        {0xFFFD, 0x55},
        {0xFFFE, 0x66},
        {0xFFFF, 0x77}},
       {"アドレスオーバー行:7<65536> ×8"}},
      // Fields past the end of the line: a cut pair is its one digit, the rest reads 0.
      {":03000000AAB", {{0, 0xAA}, {1, 0x0B}, {2, 0x00}}, {"チェックサム不一致:7<:03000000AAB>"}},
      {":FF000000", {}, {"異常行:7<:FF000000>"}},
  };
  for (const IntelHexCase& c : cases) {
    auto staging = test::ErasedStaging();
    test::StatusLog log;
    EXPECT_EQ(ReadIntelHexRecord(c.line, 7, *staging, log.Sink()), c.outcome) << c.line;
    EXPECT_EQ(log.texts, c.diagnostics) << c.line;
    EXPECT_TRUE(*staging == *test::StagingWith(c.stores)) << c.line;
  }
}

TEST(IntelHexRecordTest, ChecksumCoversBytesBeyondTheLastAddress) {
  // Same record as above with the checksum of only the stored half: now it must fail.
  auto staging = test::ErasedStaging();
  test::StatusLog log;
  ReadIntelHexRecord(":10FFF80000112233445566778899AABBCCDDEEFF1D", 3, *staging, log.Sink());
  ASSERT_FALSE(log.texts.empty());
  EXPECT_EQ(log.texts.back(), "チェックサム不一致:3<:10FFF80000112233445566778899AABBCCDDEEFF1D>");
}

TEST(IntelHexRecordTest, ShiftJisInTheLineIsShownAsText) {
  auto staging = test::ErasedStaging();
  test::StatusLog log;
  ReadIntelHexRecord("\x83\x52\x83\x81\x83\x93\x83\x67 comment", 12, *staging, log.Sink());
  EXPECT_EQ(log.texts, Texts{"スキップ行:12<コメント comment>"});
}

}  // namespace
}  // namespace romwriter
