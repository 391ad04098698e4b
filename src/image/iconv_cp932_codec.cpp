#include "image/cp932_codec.h"

#include <iconv.h>

#include <cerrno>

namespace romwriter {
namespace {

// One iconv conversion descriptor; conversions reset its state, so one object serves any
// number of texts.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (IsOpen()) ::iconv_close(cd_);
  }

  // Appends the conversion of `in` to `out` up to the first byte sequence that does not
  // convert, and tells how many bytes of `in` were converted.
  std::size_t ConvertPrefix(std::string_view in, std::string& out) {
    if (!IsOpen()) return 0;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());  // iconv's signature; it never writes there
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
      char chunk[1024];
      char* outPtr = chunk;
      std::size_t outLeft = sizeof chunk;
      const std::size_t result = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return in.size() - inLeft;
  }

  std::optional<std::string> Convert(std::string_view in) {
    std::string out;
    if (ConvertPrefix(in, out) != in.size()) return std::nullopt;
    return out;
  }

 private:
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  iconv_t cd_;
};

Converter& FromCp932() {
  thread_local Converter converter("UTF-8", "CP932");
  return converter;
}

Converter& ToCp932() {
  thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

Converter& Utf8Check() {
  thread_local Converter converter("UTF-8", "UTF-8");
  return converter;
}

}  // namespace

std::size_t Cp932PrefixToUtf8(std::string_view cp932, std::string& utf8) {
  return FromCp932().ConvertPrefix(cp932, utf8);
}

std::optional<std::string> Utf8TextToCp932(std::string_view utf8) {
  return ToCp932().Convert(utf8);
}

bool IsUtf8(std::string_view text) { return Utf8Check().Convert(text).has_value(); }

}  // namespace romwriter
