#pragma once

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <string>

namespace romwriter {

// The cairo calls the labels are drawn with. cairo is loaded when labels are first drawn
// rather than linked: with the twenty-odd libraries it brings (fontconfig, freetype, X), every
// start of romwriter-cli, a convert's included, took about three times as long.
struct CairoLibrary {
  decltype(&::cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream;
  decltype(&::cairo_svg_surface_create_for_stream) svg_surface_create_for_stream;
  decltype(&::cairo_surface_status) surface_status;
  decltype(&::cairo_surface_finish) surface_finish;
  decltype(&::cairo_surface_destroy) surface_destroy;
  decltype(&::cairo_create) create;
  decltype(&::cairo_status) status;
  decltype(&::cairo_destroy) destroy;
  decltype(&::cairo_status_to_string) status_to_string;
  decltype(&::cairo_show_page) show_page;
  decltype(&::cairo_scale) scale;
  decltype(&::cairo_set_source_rgb) set_source_rgb;
  decltype(&::cairo_set_line_width) set_line_width;
  decltype(&::cairo_rectangle) rectangle;
  decltype(&::cairo_stroke) stroke;
  decltype(&::cairo_select_font_face) select_font_face;
  decltype(&::cairo_set_font_size) set_font_size;
  decltype(&::cairo_text_extents) text_extents;
  decltype(&::cairo_move_to) move_to;
  decltype(&::cairo_show_text) show_text;
};

// The library, loaded on the first call and kept for the program's life; null, with the
// reason in `error`, when libcairo cannot be loaded.
const CairoLibrary* LoadCairo(std::string& error);

}  // namespace romwriter
