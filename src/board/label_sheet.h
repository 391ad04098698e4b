#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "board/chip_label.h"

namespace romwriter {

// A label covers an EPROM's window; the labels stand in rows on A4 sheets with a gap between
// them to cut along.
inline constexpr double kLabelWidthMm = 13;
inline constexpr double kLabelHeightMm = 8;
inline constexpr double kSheetWidthMm = 210;
inline constexpr double kSheetHeightMm = 297;

struct LabelPlace {
  std::size_t sheet = 0;  // from 0
  double leftMm = 0;      // the label's top left corner on its sheet
  double topMm = 0;
};

std::size_t LabelsPerSheet();
// Where the label of the given number (from 0) goes: row after row, sheet after sheet.
LabelPlace PlaceOfLabel(std::size_t index);

enum class LabelFormat { Pdf, Svg };

// By the file name's extension (.pdf, .svg, either case); none for any other.
std::optional<LabelFormat> LabelFormatFor(const std::string& path);

// Draws the labels and saves them as the file, whole or not at all. A PDF has as many sheets as
// the labels fill; an SVG is one sheet, so more labels than one holds are refused. The reason
// when nothing is saved.
std::string SaveLabelSheet(const std::string& path, LabelFormat format,
                           std::span<const ChipLabel> labels);

}  // namespace romwriter
