/*
 * Checks that LoadDiagnostics counts bad lines by distinct line number rather than by reports or
 * repeats, and keeps the first texts to show in arrival order, suffixing a repeat count when it is
 * above one. It also checks that DiagnosticLineNumber reads the number back out of a
 * LineDiagnostic text and gives nullopt for any other text.
 */
#include "image/load_diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/line_diagnostic.h"

namespace romwriter {
namespace {

TEST(LoadDiagnostics, CountsEachBadLineOnceWhateverItDrew) {
  LoadDiagnostics diagnostics;
  diagnostics.Add(LineDiagnostic(kAddressOverLabel, 2, "65536"), 16);
  diagnostics.Add(LineDiagnostic(kChecksumMismatchLabel, 2, ":01FFFF00"), 1);
  diagnostics.Add(LineDiagnostic(kSkippedLineLabel, 12, "a:b<c>"), 1);
  diagnostics.Add(LineDiagnostic(kShortLineLabel, 2, ":"), 1);  // another line 2, further on
  EXPECT_EQ(diagnostics.BadLines(), 3u);
  EXPECT_EQ(diagnostics.First(),
            (std::vector<std::string>{"アドレスオーバー行:2<65536> ×16",
                                      "チェックサム不一致:2<:01FFFF00>", "スキップ行:12<a:b<c>>",
                                      "異常行:2<:>"}));
}

TEST(LoadDiagnostics, KeepsTheFirstTenToShow) {
  LoadDiagnostics diagnostics;
  for (std::uint64_t line = 1; line <= 25; ++line) {
    diagnostics.Add(LineDiagnostic(kSkippedLineLabel, line, "x"), 1);
  }
  EXPECT_EQ(diagnostics.BadLines(), 25u);
  ASSERT_EQ(diagnostics.First().size(), LoadDiagnostics::kShown);
  EXPECT_EQ(diagnostics.First().back(), "スキップ行:10<x>");
}

TEST(DiagnosticLineNumber, ReadsBackWhatLineDiagnosticWrote) {
  EXPECT_EQ(DiagnosticLineNumber(LineDiagnostic(kUnknownRecordTypeLabel, 123456789, "1:2")),
            123456789u);
  for (const char* other : {"ファイル名が指定されていません。", "スキップ行:<x>", "スキップ行:1x<>",
                            "no colon 12<x>"}) {
    // Text with no label colon, no digits before the '<', or digits followed by something else
    // yields no number.
    EXPECT_EQ(DiagnosticLineNumber(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace romwriter
