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

TEST(IntelHexRecordTest, DeliversGoodRecordsAndReportsBadLines) {
  const IntelHexCase cases[] = {
      {":02000000AABB99", {{0, 0xAA}, {1, 0xBB}}, {}},
      {":02000000aabb99", {{0, 0xAA}, {1, 0xBB}}, {}},
      {":02000000AABB99   ", {{0, 0xAA}, {1, 0xBB}}, {}},  // blanks after the checksum
      {":0000000000", {}, {}},
      {":01FFFF0012EF", {{0xFFFF, 0x12}}, {}},
      // Past 0xFFFF into the next 64 KiB, as srec_cat reads it.
      {":02FFFF0012AB43", {{0xFFFF, 0x12}, {0x10000, 0xAB}}, {}},
      // A bad line gives no byte, whatever part of it is bad.
      {":02000000AABB98", {}, {"チェックサム不一致:7<:02000000AABB98>"}},
      {":03000000AAB", {}, {"チェックサム不一致:7<:03000000AAB>"}},
      {":000000000", {}, {"異常行:7<:000000000>"}},        // the checksum is cut to "0"
      {":0100000GAA55", {}, {"異常行:7<:0100000GAA55>"}},  // the checksum passes by chance
      {":00000000", {}, {"異常行:7<:00000000>"}},
      {"", {}, {"異常行:7<>"}},
      {":FF000000", {}, {"異常行:7<:FF000000>"}},
      {" :02000000AABB99", {}, {"スキップ行:7< :02000000AABB99>"}},
      {"S1050000AABB95", {}, {"スキップ行:7<S1050000AABB95>"}},
      {":00000001FF", {}, {}, RecordOutcome::EndOfFile},
      {":00010001FE  ", {}, {}, RecordOutcome::EndOfFile},  // its address is a start address
      // A damaged end record is a bad line and ends nothing: here a bad checksum, a data record
      // whose type became 01, data in it, and characters after its checksum.
      {":00000001FE", {}, {"チェックサム不一致:7<:00000001FE>"}},
      {":10001001" + std::string(32, '0') + "E0",
       {},
       {"チェックサム不一致:7<:10001001" + std::string(32, '0') + "E0>"}},
      {":0200000100FFFE", {}, {"異常行:7<:0200000100FFFE>"}},
      {":00000001FFxx", {}, {"異常行:7<:00000001FFxx>"}},
      {":02000000AABB99;", {}, {"異常行:7<:02000000AABB99;>"}},
      // Start addresses are read and tested, and place nothing.
      {":0400000300007F80FA", {}, {}},
      {":040000050000800077", {}, {}},
      {":040000050000800078", {}, {"チェックサム不一致:7<:040000050000800078>"}},
      {":0300000500008078", {}, {"異常行:7<:0300000500008078>"}},  // one byte short
      {":00000006FA", {}, {"レコードタイプ不明行:7<:00000006FA>"}},
  };
  for (const IntelHexCase& c : cases) {
    IntelHexReader reader;
    test::RecordingSink sink;
    test::StatusLog log;
    EXPECT_EQ(reader.Read(c.line, 7, sink, log.Sink()), c.outcome) << c.line;
    EXPECT_EQ(log.texts, c.diagnostics) << c.line;
    EXPECT_EQ(sink.stores, c.stores) << c.line;
  }
}

// The extended address records set the base of every data record after them, until the next.
TEST(IntelHexRecordTest, ExtendedAddressesSetTheBaseOfTheRecordsAfterThem) {
  const struct {
    std::vector<std::string> lines;
    Stores stores;
    Texts diagnostics;
  } cases[] = {
      {{":020000040001F9", ":0100000055AA", ":020000040000FA", ":010000006699"},
       {{0x10000, 0x55}, {0, 0x66}},
       {}},
      {{":020000021000EC", ":010010007778"}, {{0x10010, 0x77}}, {}},
      // A bad base record leaves the base as it was.
      {{":020000040001F8", ":0100000055AA"},
       {{0, 0x55}},
       {"チェックサム不一致:1<:020000040001F8>"}},
      // Bytes beyond 32 bits of address are reported, not wrapped to 0.
      {{":02000004FFFFFC", ":02FFFF0012AB43"},
       {{0xFFFFFFFF, 0x12}},
       {"アドレスオーバー行:2<4294967296>"}},
  };
  for (const auto& c : cases) {
    IntelHexReader reader;
    test::RecordingSink sink;
    test::StatusLog log;
    std::uint64_t lineNumber = 0;
    for (const std::string& line : c.lines) reader.Read(line, ++lineNumber, sink, log.Sink());
    EXPECT_EQ(sink.stores, c.stores) << c.lines[0];
    EXPECT_EQ(log.texts, c.diagnostics) << c.lines[0];
  }
}

TEST(IntelHexRecordTest, ShiftJisInTheLineIsShownAsText) {
  IntelHexReader reader;
  test::RecordingSink sink;
  test::StatusLog log;
  reader.Read("\x83\x52\x83\x81\x83\x93\x83\x67 comment", 12, sink, log.Sink());
  EXPECT_EQ(log.texts, Texts{"スキップ行:12<コメント comment>"});
}

}  // namespace
}  // namespace romwriter
