#include "image/s_record.h"

#include <gtest/gtest.h>

#include "record_test_support.h"

namespace romwriter {
namespace {

using test::Stores;
using test::Texts;

struct SRecordCase {
  std::string line;
  Stores stores;
  Texts diagnostics;
};

TEST(SRecordTest, StoresDataAndReportsBadLines) {
  const std::string overTwice = "アドレスオーバー行:4<65536> ×2";
  const SRecordCase cases[] = {
      {"S1050000AABB95", {{0, 0xAA}, {1, 0xBB}}, {}},
      {"S1050000AABB96", {{0, 0xAA}, {1, 0xBB}}, {"チェックサム不一致:4<S1050000AABB96>"}},
      {"S1050000aabb95", {{0, 0xAA}, {1, 0xBB}}, {}},
      {"S1050000AABB95 trailing", {{0, 0xAA}, {1, 0xBB}}, {}},
      {"S30700001000AABB83", {{0x1000, 0xAA}, {0x1001, 0xBB}}, {}},
      {"S206000100AABB93", {{0x100, 0xAA}, {0x101, 0xBB}}, {}},
      {"S206010000AABB93", {}, {overTwice}},
      {"S107FFFE01020304F1", {{0xFFFE, 0x01}, {0xFFFF, 0x02}}, {overTwice}},
      {"S30612345678AA3B", {}, {"アドレスオーバー行:4<305419896>"}},
      {"S306FFFFFFFFAA53", {}, {"アドレスオーバー行:4<4294967295>"}},
      {"S0030000FC", {}, {}},
      {"S503000AF2", {}, {}},
      {"S70500000000FA", {}, {}},
      {"S804000000FB", {}, {}},
      {"S9030000FC", {}, {}},
      {"S9", {}, {}},
      {"S4050000AABB95", {}, {}},
      {"S6050000AABB95", {}, {}},
      {"SX050000AABB95", {}, {}},
      {"S", {}, {"異常行:4<S>"}},
      {"", {}, {"異常行:4<>"}},
      {"s1050000AABB95", {}, {"スキップ行:4<s1050000AABB95>"}},
      {" S1050000AABB95", {}, {"スキップ行:4< S1050000AABB95>"}},
      {":02000000AABB99", {}, {"スキップ行:4<:02000000AABB99>"}},
      // A count below address + checksum stores nothing; the checksum pair then lies in the
      // address field, or in the count itself when the count is 0.
      {"S1020000", {}, {"チェックサム不一致:4<S1020000>"}},
      {"S100FF00", {}, {}},
      // Fields past the end of the line read as NUL: "S1" has a count of 0.
      {"S1", {}, {"チェックサム不一致:4<S1>"}},
      {"S1050000AAB", {{0, 0xAA}, {1, 0x0B}}, {"チェックサム不一致:4<S1050000AAB>"}},
  };
  for (const SRecordCase& c : cases) {
    auto staging = test::ErasedStaging();
    test::StatusLog log;
    ReadSRecord(c.line, 4, *staging, log.Sink());
    EXPECT_EQ(log.texts, c.diagnostics) << c.line;
    EXPECT_TRUE(*staging == *test::StagingWith(c.stores)) << c.line;
  }
}

TEST(SRecordTest, ChecksumCoversBytesBeyondTheLastAddress) {
  auto staging = test::ErasedStaging();
  test::StatusLog log;
  ReadSRecord("S206010000AABB94", 9, *staging, log.Sink());
  EXPECT_EQ(log.texts,
            (Texts{"アドレスオーバー行:9<65536> ×2", "チェックサム不一致:9<S206010000AABB94>"}));
}

}  // namespace
}  // namespace romwriter
