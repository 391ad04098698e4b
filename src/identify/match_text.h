#pragma once

#include <string>

#include "identify/rom_matcher.h"

namespace romwriter {

// "4096バイト CRC32 c1e6ab10 SHA-1 e87e059c…": what to look a ROM up by elsewhere.
std::string DigestText(const RomDigest& digest);

// The best match on one short line, for the window's line and after a download:
// "一致: pacman / pacman.6e（CRC32 c1e6ab10）", with the shape when it is not the read as it
// is ("…（CRC32 c1e6ab10、ミラー×4）") and "CRC32のみ" when no SHA-1 could confirm it;
// "一致なし（CRC32 c1e6ab10）" when nothing matched.
std::string BestMatchText(const ReadIdentity& identity);

// One match with all that is known of it, on one line:
// "pacman（Pac-Man (Midway)）/ pacman.6e: 4096バイト CRC32 … SHA-1 …、全体、/usr/share/…/mame.xml"
std::string MatchText(const ReadIdentity& identity, const RomMatch& match);

}  // namespace romwriter
