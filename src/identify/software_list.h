#pragma once

#include <string>
#include <string_view>

#include "identify/rom_set_collector.h"
#include "identify/xml_database_parser.h"

namespace romwriter {

// A MAME software list, as every file of the hash folder of Debian's mame-data is one
// (and MAME's -listsoftware output, several lists under <softwarelists>):
//   <softwarelist name="a2600"><software name="pacman"><description>Pac-Man</description>
//     <part><dataarea name="rom"><rom name="pacman.bin" size="4096" crc="…" sha1="…"/>
// A set is named "list:software", as MAME names software on its command line. ROM entries
// without a name only say how the one before loads (loadflag="continue", "reload", "fill");
// they and status="nodump" entries are left out.
class SoftwareList final : public XmlDatabaseFormat {
 public:
  static bool IsRoot(std::string_view root);

  explicit SoftwareList(const DatabaseSetSink& sink) : sets_(sink) {}
  void StartElement(std::string_view name, const XmlAttributes& attributes, int depth) override;
  void EndElement(std::string_view name, int depth) override;
  void Text(std::string_view text) override;

 private:
  RomSetCollector sets_;
  std::string list_;
  int softwareDepth_ = 0;  // of the <software> element being read; 0 outside
  bool inDescription_ = false;
};

}  // namespace romwriter
