/*
 * Walks both strings with separate indices, since digit runs of different lengths advance them
 * unequally.
 */
#include "serial/natural_order.h"

#include <algorithm>
#include <cctype>

namespace romwriter {
namespace {

// The cast keeps std::isdigit defined for bytes above 127, as in UTF-8 text.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t iEnd = i;
      std::size_t jEnd = j;
      while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
      std::string_view x = a.substr(i, iEnd - i);
      std::string_view y = b.substr(j, jEnd - j);
      // With leading zeros stripped, length then text decide the value: "10" follows "9" by
      // length, "007" equals "7", and an all-zero run becomes empty.
      x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
      y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = iEnd;
      j = jEnd;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // Once one string runs out, the one with less left is less; equal remainders, as in "a07"
  // against "a7", give false both ways.
  return a.size() - i < b.size() - j;
}

}  // namespace romwriter
