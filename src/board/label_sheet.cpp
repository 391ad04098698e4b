/*
 * Lays chip labels out on A4 sheets and draws them through the cairo library, loaded at run time,
 * into an in-memory PDF or SVG, then saves the bytes to the file in one atomic write. Columns and
 * Rows derive the grid from the sheet, margin, gap and label sizes. PlaceOfLabel turns a label's
 * number into a sheet and a corner. LabelPainter draws one label at that corner on a context
 * scaled so one unit is a millimetre. Cairo's stream callback appends its output to a string, so
 * the file is only touched once the surface has finished without error.
 */
#include "board/label_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "board/cairo_library.h"
#include "image/io_error.h"
#include "platform/atomic_file.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

constexpr double kMarginMm = 10;
constexpr double kGapMm = 2;
constexpr double kPaddingMm = 0.5;
constexpr double kPointsPerMm = 72 / 25.4;

// The gap is added once because the last label in a row needs none after it: (210 - 20 + 2) / (13
// + 2) = 12.8, truncated to 12 columns.
std::size_t Columns() {
  return static_cast<std::size_t>((kSheetWidthMm - 2 * kMarginMm + kGapMm) /
                                  (kLabelWidthMm + kGapMm));
}

// Same reckoning down the sheet: (297 - 20 + 2) / (8 + 2) = 27.9, so 27 rows and 12 × 27 = 324
// labels a sheet.
std::size_t Rows() {
  return static_cast<std::size_t>((kSheetHeightMm - 2 * kMarginMm + kGapMm) /
                                  (kLabelHeightMm + kGapMm));
}

// Upper-case hex zero-padded to `digits`, e.g. 0x1A with 4 digits gives "001A"; sixteen chars hold
// the eight digits of a CRC-32 and the terminator.
std::string Hex(unsigned value, int digits) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%0*X", digits, value);
  return text.data();
}

// Owners of cairo's objects, released through the loaded library.
struct SurfaceRelease {
  // The deleter needs the library because cairo's functions are reached only through the loaded
  // table.
  const CairoLibrary* cairo;
  void operator()(cairo_surface_t* surface) const { cairo->surface_destroy(surface); }
};
struct ContextRelease {
  const CairoLibrary* cairo;
  void operator()(cairo_t* context) const { cairo->destroy(context); }
};

// Cairo's write callback: `closure` is the string being built, and each chunk is appended in
// order, so the string ends up holding the whole document.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

class LabelPainter {
 public:
  LabelPainter(const CairoLibrary& cairo, cairo_t* context) : c_(cairo), cr_(context) {}

  // Coordinates are millimetres on the scaled context, so the 0.1 line width draws a 0.1 mm grey
  // frame. Each text line starts where the height returned by the one above ends.
  void Draw(const ChipLabel& label, double left, double top) {
    c_.set_source_rgb(cr_, 0.6, 0.6, 0.6);
    c_.set_line_width(cr_, 0.1);
    c_.rectangle(cr_, left, top, kLabelWidthMm, kLabelHeightMm);
    c_.stroke(cr_);
    c_.set_source_rgb(cr_, 0, 0, 0);
    const double x = left + kPaddingMm;
    double baseline = top + kPaddingMm;
    baseline += Line(label.socket + " " + label.romType, "sans-serif", true, 1.9, x, baseline);
    baseline += Line(label.board, "sans-serif", false, 1.35, x, baseline);
    baseline += Line("CRC " + Hex(label.crc32, 8), "monospace", false, 1.35, x, baseline);
    baseline += Line("SUM " + Hex(label.sum16, 4), "monospace", false, 1.35, x, baseline);
    Line(label.date, "monospace", false, 1.35, x, baseline);
  }

 private:
  // One line of text below `top`, made smaller until it fits the label's width; how far the
  // next line begins below.
  double Line(const std::string& text, const char* family, bool bold, double size, double x,
              double top) {
    // Font sizes are millimetres here too. When the text is wider than the 12 mm inside the
    // padding, it is shrunk in proportion. For example, a 15 mm advance at size 1.9 becomes 1.9 ×
    // 12 / 15 = 1.52. The baseline and the returned step still use the nominal size, so lines keep
    // even spacing. For the five lines the last baseline is top + 0.5 + 1.805 + 3 × 1.2825 + 1.08
    // ≈ top + 7.23, inside the 8 mm label.
    c_.select_font_face(cr_, family, CAIRO_FONT_SLANT_NORMAL,
                        bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    c_.set_font_size(cr_, size);
    cairo_text_extents_t extents{};
    c_.text_extents(cr_, text.c_str(), &extents);
    const double room = kLabelWidthMm - 2 * kPaddingMm;
    if (extents.x_advance > room) c_.set_font_size(cr_, size * room / extents.x_advance);
    c_.move_to(cr_, x, top + size * 0.8);
    c_.show_text(cr_, text.c_str());
    return size * 0.95;
  }

  const CairoLibrary& c_;
  cairo_t* cr_;
};

// Puts cairo's own text for the status into the same message that is used when cairo cannot be
// loaded.
std::string CairoFailure(const CairoLibrary& cairo, cairo_status_t status) {
  return FillIn(Translate("ラベルを描けません: %1"), {cairo.status_to_string(status)});
}

}  // namespace

std::size_t LabelsPerSheet() { return Columns() * Rows(); }

// For example, label 330: sheet 330 / 324 = 1, and 6 on that sheet, which is column 6 of row 0.
// That gives left 10 + 6 × 15 = 100 mm and top 10 mm.
LabelPlace PlaceOfLabel(std::size_t index) {
  const std::size_t onSheet = index % LabelsPerSheet();
  return {index / LabelsPerSheet(),
          kMarginMm + static_cast<double>(onSheet % Columns()) * (kLabelWidthMm + kGapMm),
          kMarginMm + static_cast<double>(onSheet / Columns()) * (kLabelHeightMm + kGapMm)};
}

std::optional<LabelFormat> LabelFormatFor(const std::string& path) {
  // The extension is lowered through unsigned char so "LABELS.PDF" matches. A name with no
  // extension or any other one gives no format.
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".pdf") return LabelFormat::Pdf;
  if (extension == ".svg") return LabelFormat::Svg;
  return std::nullopt;
}

std::string SaveLabelSheet(const std::string& path, LabelFormat format,
                           std::span<const ChipLabel> labels) {
  // An SVG is refused before cairo is loaded, so the limit is reported even where cairo is
  // missing.
  if (format == LabelFormat::Svg && labels.size() > LabelsPerSheet()) {
    return FillIn(Translate("SVG は 1 枚に %1 枚までです。PDF にしてください"),
                  {std::to_string(LabelsPerSheet())});
  }
  std::string error;
  const CairoLibrary* cairo = LoadCairo(error);
  if (cairo == nullptr) return FillIn(Translate("ラベルを描けません: %1"), {error});
  std::string document;
  // Cairo surfaces are sized in points. 72 / 25.4 gives A4 as about 595.3 × 841.9 points.
  const double width = kSheetWidthMm * kPointsPerMm;
  const double height = kSheetHeightMm * kPointsPerMm;
  {
    // The block scope makes the context (declared last, so released first) and then the surface go
    // away before the file is written. The early returns inside it release both the same way.
    const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        format == LabelFormat::Pdf
            ? cairo->pdf_surface_create_for_stream(Append, &document, width, height)
            : cairo->svg_surface_create_for_stream(Append, &document, width, height),
        SurfaceRelease{cairo});
    const std::unique_ptr<cairo_t, ContextRelease> context(cairo->create(surface.get()),
                                                           ContextRelease{cairo});
    // After this scale every drawing call works in millimetres.
    cairo->scale(context.get(), kPointsPerMm, kPointsPerMm);
    LabelPainter painter(*cairo, context.get());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const LabelPlace place = PlaceOfLabel(i);
      // A new page starts only when a label's sheet differs from the previous label's. For an SVG
      // the earlier limit keeps every label on sheet 0.
      if (i != 0 && place.sheet != PlaceOfLabel(i - 1).sheet) cairo->show_page(context.get());
      painter.Draw(labels[i], place.leftMm, place.topMm);
    }
    // The context's status is checked before finishing so a drawing failure is reported as the
    // reason and no file is written.
    if (const cairo_status_t status = cairo->status(context.get());
        status != CAIRO_STATUS_SUCCESS) {
      return CairoFailure(*cairo, status);
    }
    // The document's end is written when the surface finishes.
    cairo->surface_finish(surface.get());
    // Finishing is what writes the document's trailing bytes through Append. A failure there is
    // only visible in the surface's status.
    if (const cairo_status_t status = cairo->surface_status(surface.get());
        status != CAIRO_STATUS_SUCCESS) {
      return CairoFailure(*cairo, status);
    }
  }
  // Nothing is written until the whole document is in memory, so a failed draw leaves any existing
  // file as it was.
  if (const std::error_code saved = SaveFileAtomically(
          path, std::span(reinterpret_cast<const std::uint8_t*>(document.data()), document.size()),
          NonRegularTarget::kWriteInPlace)) {
    return path + ": " + IoErrorText(IoErrorForPath(saved.value(), path).code);
  }
  // An empty text is the success result.
  return {};
}

}  // namespace romwriter
