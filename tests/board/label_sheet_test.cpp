// The labels' places on the sheet and the files they are saved in (their text is read back
// from the PDF by the command's test).

#include "board/label_sheet.h"

#include <gtest/gtest.h>

#include <vector>

#include "temp_dir.h"

namespace romwriter {
namespace {

// Every label on the first sheet must stay 5 mm inside each edge. Each label is compared with the
// one before it. On the same row it must start at or beyond that label's right edge; otherwise it
// must start at or below that label's bottom edge. The first label past a full sheet goes on sheet
// 1, at the same place as label 0.
TEST(LabelSheetTest, LabelsFillRowsThenSheetsWithoutOverlapping) {
  const std::size_t perSheet = LabelsPerSheet();
  ASSERT_GT(perSheet, 100u);
  for (std::size_t i = 0; i < perSheet; ++i) {
    const LabelPlace place = PlaceOfLabel(i);
    EXPECT_EQ(place.sheet, 0u);
    EXPECT_GE(place.leftMm, 5);
    EXPECT_GE(place.topMm, 5);
    EXPECT_LE(place.leftMm + kLabelWidthMm, kSheetWidthMm - 5) << i;
    EXPECT_LE(place.topMm + kLabelHeightMm, kSheetHeightMm - 5) << i;
    if (i == 0) continue;
    const LabelPlace before = PlaceOfLabel(i - 1);
    const bool sameRow = place.topMm == before.topMm;
    EXPECT_TRUE(sameRow ? place.leftMm >= before.leftMm + kLabelWidthMm
                        : place.topMm >= before.topMm + kLabelHeightMm)
        << i;
  }
  const LabelPlace next = PlaceOfLabel(perSheet);
  EXPECT_EQ(next.sheet, 1u);
  EXPECT_EQ(next.leftMm, PlaceOfLabel(0).leftMm);
  EXPECT_EQ(next.topMm, PlaceOfLabel(0).topMm);
}

// The extension is matched without regard to case. Other extensions give no format, and so does a
// bare "pdf", which has no extension.
TEST(LabelSheetTest, FormatFollowsTheExtension) {
  EXPECT_EQ(LabelFormatFor("labels.pdf"), LabelFormat::Pdf);
  EXPECT_EQ(LabelFormatFor("LABELS.SVG"), LabelFormat::Svg);
  EXPECT_EQ(LabelFormatFor("labels.png"), std::nullopt);
  EXPECT_EQ(LabelFormatFor("pdf"), std::nullopt);
}

// One label more than a sheet holds makes a two-page PDF, shown by "/Count 2" in its page tree.
// The same labels as an SVG, which holds one sheet, are refused with a message naming PDF, and no
// SVG file is left behind.
TEST(LabelSheetTest, SavesAPdfOfSeveralSheetsAndRefusesAnSvgOfMoreThanOne) {
  test::TempDir dir;
  const std::vector<ChipLabel> labels(LabelsPerSheet() + 1,
                                      {"board", "U4", "27256", 0x89ABCDEF, 0x1234, "2026-12-17"});
  ASSERT_EQ(SaveLabelSheet(dir.File("labels.pdf"), LabelFormat::Pdf, labels), "");
  const std::string pdf = test::ReadBytes(dir.File("labels.pdf"));
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 16);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
  const std::string refusal = SaveLabelSheet(dir.File("labels.svg"), LabelFormat::Svg, labels);
  EXPECT_NE(refusal.find("PDF"), std::string::npos) << refusal;
  EXPECT_FALSE(std::filesystem::exists(dir.File("labels.svg")));
}

}  // namespace
}  // namespace romwriter
