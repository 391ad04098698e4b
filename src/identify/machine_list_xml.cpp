/*
 * Reads MAME and Logiqx XML lists by reacting to parser events at fixed depths. A <machine> or
 * <game> at depth 2 opens a set in the collector. Its <description> text and <rom> children at
 * depth 3 fill that set, and the closing tag hands it on.
 */
#include "identify/machine_list_xml.h"

#include "identify/rom_attributes.h"

namespace romwriter {
namespace {

constexpr int kSetDepth = 2;
constexpr int kSetChildDepth = 3;

bool IsSet(std::string_view name) { return name == "machine" || name == "game"; }

}  // namespace

bool MachineListXml::IsRoot(std::string_view root) {
  return root == "mame" || root == "datafile";
}

void MachineListXml::StartElement(std::string_view name, const XmlAttributes& attributes,
                                  int depth) {
  if (depth == kSetDepth && IsSet(name)) {
    // A missing or empty cloneof marks the set as not a clone.
    sets_.Begin(std::string(attributes.Get("name")), !attributes.Get("cloneof").empty());
  } else if (depth == kSetChildDepth && sets_.InSet()) {
    if (name == "description") {
      inDescription_ = true;
    } else if (name == "rom" && attributes.Get("status") != "nodump") {
      sets_.Add(RomFromTexts({attributes.Get("name"), attributes.Get("size"),
                              attributes.Get("crc"), attributes.Get("sha1"),
                              attributes.Get("merge")}));
    }
  }
}

void MachineListXml::EndElement(std::string_view name, int depth) {
  // Cleared on every end tag, so text after </description> is not added to the description.
  inDescription_ = false;
  if (depth == kSetDepth && IsSet(name)) sets_.End();
}

void MachineListXml::Text(std::string_view text) {
  if (inDescription_) sets_.Describe(text);
}

}  // namespace romwriter
