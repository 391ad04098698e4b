#include <windows.h>

#include "image/cp932_codec.h"

namespace romwriter {
namespace {

constexpr UINT kCp932 = 932;

// Strict conversions: a byte sequence that does not decode fails the whole call rather than
// turning into a replacement character.
std::optional<std::wstring> Decode(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int length = static_cast<int>(bytes.size());
  const int size =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), size);
  return wide;
}

void AppendUtf8(std::wstring_view wide, std::string& utf8) {
  if (wide.empty()) return;
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  const std::size_t start = utf8.size();
  utf8.resize(start + static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data() + start, size, nullptr, nullptr);
}

// A lead byte starts a two-byte character; a lead byte at the very end is one that does
// not decode.
std::size_t CharacterLength(std::string_view cp932) {
  const bool lead = IsDBCSLeadByteEx(kCp932, static_cast<BYTE>(cp932.front())) != 0;
  return lead && cp932.size() >= 2 ? 2 : 1;
}

}  // namespace

std::size_t Cp932PrefixToUtf8(std::string_view cp932, std::string& utf8) {
  if (std::optional<std::wstring> whole = Decode(kCp932, cp932)) {
    AppendUtf8(*whole, utf8);
    return cp932.size();
  }
  // Character by character up to the first that does not decode.
  std::size_t done = 0;
  while (done < cp932.size()) {
    const std::string_view character = cp932.substr(done, CharacterLength(cp932.substr(done)));
    std::optional<std::wstring> wide = Decode(kCp932, character);
    if (!wide) break;
    AppendUtf8(*wide, utf8);
    done += character.size();
  }
  return done;
}

std::optional<std::string> Utf8TextToCp932(std::string_view utf8) {
  std::optional<std::wstring> wide = Decode(CP_UTF8, utf8);
  if (!wide) return std::nullopt;
  if (wide->empty()) return std::string();
  const int length = static_cast<int>(wide->size());
  BOOL lossy = FALSE;
  const int size = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide->data(), length, nullptr,
                                       0, nullptr, &lossy);
  if (size == 0 || lossy) return std::nullopt;
  std::string cp932(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide->data(), length, cp932.data(), size,
                      nullptr, nullptr);
  return cp932;
}

bool IsUtf8(std::string_view text) { return Decode(CP_UTF8, text).has_value(); }

}  // namespace romwriter
