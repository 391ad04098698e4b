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

TEST(SRecordTest, DeliversGoodRecordsAndReportsBadLines) {
  const SRecordCase cases[] = {
      {"S1050000AABB95", {{0, 0xAA}, {1, 0xBB}}, {}},
      {"S1050000aabb95", {{0, 0xAA}, {1, 0xBB}}, {}},
      {"S1050000AABB95 \t", {{0, 0xAA}, {1, 0xBB}}, {}},  // blanks after the checksum
      {"S30700001000AABB83", {{0x1000, 0xAA}, {0x1001, 0xBB}}, {}},
      {"S206000100AABB93", {{0x100, 0xAA}, {0x101, 0xBB}}, {}},
      // Every address a record can state is delivered; what lies outside the image is the
      // load's to count.
      {"S206010000AABB93", {{0x10000, 0xAA}, {0x10001, 0xBB}}, {}},
      {"S30612345678AA3B", {{0x12345678, 0xAA}}, {}},
      {"S306FFFFFFFFAA53", {{0xFFFFFFFF, 0xAA}}, {}},
      {"S307FFFFFFFEAABB98", {{0xFFFFFFFE, 0xAA}, {0xFFFFFFFF, 0xBB}}, {}},
      {"S0030000FC", {}, {}},
      {"S70500000000FA", {}, {}},
      {"S804000000FB", {}, {}},
      {"S9030000FC", {}, {}},
      // S4 is reserved and refused by srec_cat, as any type outside S0 to S9.
      {"S4050000AABB95", {}, {"レコードタイプ不明行:4<S4050000AABB95>"}},
      {"SX050000AABB95", {}, {"レコードタイプ不明行:4<SX050000AABB95>"}},
      // Termination records are tested as records; an S1 whose type became S9 keeps its
      // checksum (the type is not summed) but holds data, which no termination record does.
      {"S9", {}, {"チェックサム不一致:4<S9>"}},
      {"S9030000FD", {}, {"チェックサム不一致:4<S9030000FD>"}},
      {"S9050010AABB85", {}, {"異常行:4<S9050010AABB85>"}},
      {"S1050000AABB95 trailing", {}, {"異常行:4<S1050000AABB95 trailing>"}},
      // A bad line gives no byte, whatever part of it is bad.
      {"S1050000AABB96", {}, {"チェックサム不一致:4<S1050000AABB96>"}},
      {"S1050000AAB", {}, {"チェックサム不一致:4<S1050000AAB>"}},
      {"S1", {}, {"チェックサム不一致:4<S1>"}},
      // A count below address + checksum: the checksum pair lies in the address field, or in
      // the count itself when the count is 0; passing by chance, the record is still malformed.
      {"S1020000", {}, {"チェックサム不一致:4<S1020000>"}},
      {"S100FF00", {}, {"異常行:4<S100FF00>"}},
      {"S", {}, {"異常行:4<S>"}},
      {"", {}, {"異常行:4<>"}},
      {"s1050000AABB95", {}, {"スキップ行:4<s1050000AABB95>"}},
      {" S1050000AABB95", {}, {"スキップ行:4< S1050000AABB95>"}},
      {":02000000AABB99", {}, {"スキップ行:4<:02000000AABB99>"}},
  };
  for (const SRecordCase& c : cases) {
    SRecordReader reader;
    test::RecordingSink sink;
    test::StatusLog log;
    reader.Read(c.line, 4, sink, log.Sink());
    EXPECT_EQ(log.texts, c.diagnostics) << c.line;
    EXPECT_EQ(sink.stores, c.stores) << c.line;
  }
}

// The count records say how many data records came before them; a bad data line still counts,
// so that only lines that went missing or came twice draw the diagnostic.
TEST(SRecordTest, CountRecordsAreComparedWithTheDataRecordsRead) {
  const std::vector<std::string> dataLines = {"S1050000AABB95", "S1050000AABB96",
                                              "S206000100AABB93"};
  const struct {
    std::string countLine;
    Texts diagnostics;
  } cases[] = {
      {"S5030003F9", {}},
      {"S604000003F8", {}},
      {"S5030002FA", {"レコード数不一致:4<S5030002FA>"}},
      {"S5030003F8", {"チェックサム不一致:4<S5030003F8>"}},
  };
  for (const auto& c : cases) {
    SRecordReader reader;
    test::RecordingSink sink;
    test::StatusLog log;
    std::uint64_t lineNumber = 0;
    for (const std::string& line : dataLines) reader.Read(line, ++lineNumber, sink, log.Sink());
    log.texts.clear();
    reader.Read(c.countLine, ++lineNumber, sink, log.Sink());
    EXPECT_EQ(log.texts, c.diagnostics) << c.countLine;
  }
}

TEST(SRecordTest, KeepsTheHeaderText) {
  SRecordReader reader;
  test::RecordingSink sink;
  test::StatusLog log;
  reader.Read("S00600004844521B", 1, sink, log.Sink());
  EXPECT_EQ(reader.HeaderText(), "HDR");
  reader.Read("S00600004844521C", 2, sink, log.Sink());  // a bad header changes nothing
  EXPECT_EQ(reader.HeaderText(), "HDR");
  EXPECT_TRUE(sink.stores.empty());
}

}  // namespace
}  // namespace romwriter
