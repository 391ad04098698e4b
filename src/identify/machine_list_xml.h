#pragma once

#include <string_view>

#include "identify/rom_set_collector.h"
#include "identify/xml_database_parser.h"

namespace romwriter {

// The machine lists in XML: MAME's own `-listxml` output (<mame><machine>…, the arcade boards'
// own EPROMs) and the Logiqx XML DATs that No-Intro, Redump-style projects and MAME's DAT
// exports write (<datafile><header/><game>…). Logiqx took its shape from MAME's, and the two
// still agree in everything read here, so one reader serves both:
//   <machine name="pacman"><description>Pac-Man</description>
//     <rom name="pacman.6e" size="4096" crc="c1e6ab10" sha1="…" region="maincpu" offset="0"/>
// Older files say <game> for <machine>. ROMs marked status="nodump" were never dumped: their
// entries hold no hash of the chip's bytes and are left out.
class MachineListXml final : public XmlDatabaseFormat {
 public:
  // Whether a file with this root element is such a list.
  static bool IsRoot(std::string_view root);

  explicit MachineListXml(const DatabaseSetSink& sink) : sets_(sink) {}
  void StartElement(std::string_view name, const XmlAttributes& attributes, int depth) override;
  void EndElement(std::string_view name, int depth) override;
  void Text(std::string_view text) override;

 private:
  RomSetCollector sets_;
  bool inDescription_ = false;
};

}  // namespace romwriter
