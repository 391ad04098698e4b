// The line diagnostics in English, in a process of their own: the language is chosen once per
// process, and the other image tests check the Japanese texts.

#include <gtest/gtest.h>

#include "image/line_diagnostic.h"
#include "image/load_diagnostics.h"
#include "image/s_record.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// A bad line is counted by the number after its label's colon, so no translation of a label
// may hold another colon or a '<'.
TEST(EnglishDiagnostics, EveryLabelIsEnglishAndItsLineNumberReadsBack) {
  ASSERT_TRUE(UseLanguage(Language::English));
  for (const char* label :
       {kShortLineLabel, kSkippedLineLabel, kAddressOverLabel, kChecksumMismatchLabel,
        kUnknownRecordTypeLabel, kLongLineLabel, kLinesAfterEndLabel, kConflictingValueLabel,
        kRecordCountLabel}) {
    const std::string text = LineDiagnostic(label, 42, "a:b<c>");
    EXPECT_FALSE(text.starts_with(label)) << text;
    EXPECT_EQ(DiagnosticLineNumber(text), 42u) << text;
  }
  LoadDiagnostics diagnostics;
  diagnostics.Add(LineDiagnostic(kChecksumMismatchLabel, 2, ":01FFFF00"), 1);
  diagnostics.Add(LineDiagnostic(kShortLineLabel, 2, ":"), 1);
  diagnostics.Add(LineDiagnostic(kSkippedLineLabel, 3, "x"), 1);
  EXPECT_EQ(diagnostics.BadLines(), 2u);
}

}  // namespace
}  // namespace romwriter
