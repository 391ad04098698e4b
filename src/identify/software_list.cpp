/*
 * Reads a MAME software list through the XML parser's callbacks and turns each top-level
 * <software> element into one set on the collector. StartElement keeps the list name, begins a set
 * and notes its depth; EndElement ends the set when that same depth closes. ROMs and description
 * text reach the collector only while a set is open.
 */
#include "identify/software_list.h"

#include "identify/rom_attributes.h"

namespace romwriter {

bool SoftwareList::IsRoot(std::string_view root) {
  return root == "softwarelist" || root == "softwarelists";
}

void SoftwareList::StartElement(std::string_view name, const XmlAttributes& attributes,
                                int depth) {
  // The root's own element comes here too: a <softwarelist> names the sets within it.
  if (name == "softwarelist" && softwareDepth_ == 0) {
    // The list name is cut to kLongestDatabaseText characters before it prefixes every set name.
    list_.assign(attributes.Get("name").substr(0, kLongestDatabaseText));
  } else if (name == "software" && softwareDepth_ == 0) {
    softwareDepth_ = depth;
    // List "a2600" with software "pacman" gives the set "a2600:pacman"; a non-empty cloneof marks
    // it as a clone.
    sets_.Begin(list_ + ':' + std::string(attributes.Get("name")),
                !attributes.Get("cloneof").empty());
  } else if (softwareDepth_ != 0) {
    // Only a <description> directly under <software> counts.
    if (name == "description" && depth == softwareDepth_ + 1) {
      inDescription_ = true;
    } else if (name == "rom" && !attributes.Get("name").empty() &&
               attributes.Get("status") != "nodump") {
      sets_.Add(RomFromTexts({attributes.Get("name"), attributes.Get("size"),
                              attributes.Get("crc"), attributes.Get("sha1")}));
    }
  }
}

void SoftwareList::EndElement(std::string_view name, int depth) {
  // Any end tag stops description text, so text after </description> is not added.
  inDescription_ = false;
  if (name == "software" && depth == softwareDepth_) {
    softwareDepth_ = 0;
    sets_.End();
  }
}

void SoftwareList::Text(std::string_view text) {
  if (inDescription_) sets_.Describe(text);
}

}  // namespace romwriter
