#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace romwriter {

// `pattern` with its placeholders %1 to %9 replaced by `values`, the first value for %1: a
// translation may then put the values where its language wants them, e.g.
// FillIn(Translate("%1 を開けません: %2"), {port, reason}). A placeholder without a value and
// any other '%' stay as written; the values are inserted as they are, never searched for
// placeholders, so a value from the user cannot act as one.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace romwriter
