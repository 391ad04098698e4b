/*
 * Loads the cairo shared library at run time and looks up each drawing call it needs into a table
 * of function pointers. LoadCairo loads it once per process under std::call_once, then hands every
 * caller the same table, or else the same reason for failing.
 */
#include "board/cairo_library.h"

#include <dlfcn.h>

#include <mutex>

namespace romwriter {
namespace {

// The name Debian's libcairo2 gives the library; the development link is not installed with it.
constexpr const char* kCairoLibrary = "libcairo.so.2";

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error) {
  // On a miss the pointer stays null, and only the first missing name is recorded, so the error
  // names the first call that was not found.
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && error.empty()) error = std::string(kCairoLibrary) + ": " + name;
  return function != nullptr;
}

struct Loaded {
  CairoLibrary cairo{};
  std::string error;  // empty once every call was found
};

Loaded Load() {
  Loaded loaded;
  // Never closed: the functions are used until the program ends.
  void* library = dlopen(kCairoLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    loaded.error = reason != nullptr ? reason : kCairoLibrary;
    return loaded;
  }
  CairoLibrary& c = loaded.cairo;
  std::string& e = loaded.error;
  // Every lookup runs even after a miss, so the error holds the first missing name while later
  // members are still filled in.
  Find(library, "cairo_pdf_surface_create_for_stream", c.pdf_surface_create_for_stream, e);
  Find(library, "cairo_svg_surface_create_for_stream", c.svg_surface_create_for_stream, e);
  Find(library, "cairo_surface_status", c.surface_status, e);
  Find(library, "cairo_surface_finish", c.surface_finish, e);
  Find(library, "cairo_surface_destroy", c.surface_destroy, e);
  Find(library, "cairo_create", c.create, e);
  Find(library, "cairo_status", c.status, e);
  Find(library, "cairo_destroy", c.destroy, e);
  Find(library, "cairo_status_to_string", c.status_to_string, e);
  Find(library, "cairo_show_page", c.show_page, e);
  Find(library, "cairo_scale", c.scale, e);
  Find(library, "cairo_set_source_rgb", c.set_source_rgb, e);
  Find(library, "cairo_set_line_width", c.set_line_width, e);
  Find(library, "cairo_rectangle", c.rectangle, e);
  Find(library, "cairo_stroke", c.stroke, e);
  Find(library, "cairo_select_font_face", c.select_font_face, e);
  Find(library, "cairo_set_font_size", c.set_font_size, e);
  Find(library, "cairo_text_extents", c.text_extents, e);
  Find(library, "cairo_move_to", c.move_to, e);
  Find(library, "cairo_show_text", c.show_text, e);
  return loaded;
}

}  // namespace

const CairoLibrary* LoadCairo(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  // A failure is remembered, so a later call gets the same error without trying dlopen again.
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.cairo;
}

}  // namespace romwriter
