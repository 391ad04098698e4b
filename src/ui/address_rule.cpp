/*
 * Gives the address-entry rule as one translated text for field tooltips.
 */
#include "ui/address_rule.h"

#include "ui/ui_text.h"

namespace romwriter {

QString AddressRuleText() {
  return UiText(
      "16進で入れます（1F00、0x1F00、$1F00、1F00h）。10進は #7936 または 7936d のように印を"
      "付けます");
}

}  // namespace romwriter
