#pragma once

#include <QString>

namespace romwriter {

// The one rule by which every address field of the window reads its text (ParseAddressText),
// as the fields' tooltips say it: hexadecimal, and decimal only when marked.
QString AddressRuleText();

}  // namespace romwriter
