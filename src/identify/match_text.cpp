/*
 * Formats ROM matches for display. DigestText covers the hashes, BestMatchText gives a one-line
 * summary of the first match plus a count of the others, and MatchText gives one match in full.
 * All wording passes through Translate and FillIn, and each match's variant index picks its shape
 * text from the identity's variants.
 */
#include "identify/match_text.h"

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// "pacman / pacman.6e", or only the file's name for a folder of ROM files.
std::string RomName(const RomMatch& match) {
  // A match with no set name comes from a folder of ROM files.
  return match.set ? *match.set + " / " + match.rom : match.rom;
}

// The shape and whether only the CRC-32 agreed, as they qualify a match; empty for a whole
// read confirmed by its SHA-1.
std::string Qualifiers(const ReadIdentity& identity, const RomMatch& match) {
  std::string text;
  const ReadVariant& variant = identity.variants[match.variant];
  // A whole read adds no shape text; any other shape adds its own.
  if (variant.kind != ReadVariant::Kind::Whole) text = variant.Text();
  if (match.crcOnly) {
    if (!text.empty()) text += Translate("、");
    text += Translate("CRC32のみ（データベースにSHA-1なし）");
  }
  return text;
}

}  // namespace

std::string DigestText(const RomDigest& digest) {
  return FillIn(Translate("%1バイト CRC32 %2 SHA-1 %3"),
                {std::to_string(digest.size), Crc32Text(digest.crc32), Sha1Text(digest.sha1)});
}

std::string BestMatchText(const ReadIdentity& identity) {
  if (identity.matches.empty()) {
    return FillIn(Translate("一致なし（CRC32 %1）"), {Crc32Text(identity.digest.crc32)});
  }
  // Shows matches.front() as the best, relying on the order of the list.
  const RomMatch& best = identity.matches.front();
  std::string details = "CRC32 " + Crc32Text(best.digest.crc32);
  if (const std::string qualifiers = Qualifiers(identity, best); !qualifiers.empty()) {
    details += std::string(Translate("、")) + qualifiers;
  }
  std::string text = FillIn(Translate("一致: %1（%2）"), {RomName(best), details});
  if (identity.matches.size() > 1) {
    // Three matches add " ほか 2 件", counting only the others.
    text += FillIn(Translate(" ほか %1 件"), {std::to_string(identity.matches.size() - 1)});
  }
  return text;
}

std::string MatchText(const ReadIdentity& identity, const RomMatch& match) {
  std::string name = match.set ? *match.set : std::string();
  if (!match.description.empty()) name += FillIn(Translate("（%1）"), {match.description});
  if (match.set) name += " / ";
  name += match.rom;
  const std::string separator = Translate("、");
  std::string text = FillIn(Translate("%1: %2"), {name, DigestText(match.digest)});
  // Unlike the short line, the shape is always named, including a whole read.
  text += separator + identity.variants[match.variant].Text();
  if (match.crcOnly) text += separator + Translate("CRC32のみ（データベースにSHA-1なし）");
  // The source database or folder comes last on the line.
  return text + separator + match.database;
}

}  // namespace romwriter
