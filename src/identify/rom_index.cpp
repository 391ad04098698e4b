/*
 * Builds and views the ROM index. RomIndexBuilder appends ROM and set records, and interned texts,
 * into one shared Arrays, one database at a time. Finish sorts the ROMs by key and returns spans
 * over those arrays, kept alive through storage. Each distinct text is stored once per builder and
 * named by its offset. Call BeginDatabase before Add for each database; DropDatabase rolls back to
 * that point. JoinIndexes copies indexes built apart into new arrays, moving their offsets up.
 */
#include "identify/rom_index.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "identify/rom_file.h"

namespace romwriter {

struct RomIndexBuilder::Arrays {
  std::vector<RomIndex::Rom> roms;
  std::vector<RomIndex::Set> sets;
  std::string texts;

  // The index that views them, sorted for look-up: the same databases give the same order,
  // whichever order equal keys were added in.
  static RomIndex Index(std::shared_ptr<Arrays> arrays) {
    std::sort(arrays->roms.begin(), arrays->roms.end(),
              [](const RomIndex::Rom& a, const RomIndex::Rom& b) {
                return std::tie(a.key, a.set, a.name) < std::tie(b.key, b.set, b.name);
              });
    RomIndex index;
    index.roms = arrays->roms;
    index.sets = arrays->sets;
    index.texts = arrays->texts;
    // The spans point into the vectors' buffers, which stay put when the shared_ptr moves, so the
    // views remain valid.
    index.storage = std::move(arrays);
    return index;
  }
};

RomIndexBuilder::RomIndexBuilder() : arrays_(std::make_shared<Arrays>()) {}

std::span<const RomIndex::Rom> RomIndex::WithKey(std::uint32_t key) const {
  // Works only because roms is sorted by key. A key with no ROM gives an empty span.
  const auto found = std::ranges::equal_range(roms, key, {}, &Rom::key);
  return {found.begin(), found.end()};
}

std::string_view RomIndex::Text(std::uint32_t text) const {
  std::uint32_t length = 0;
  // `text` must be an offset Intern returned. The length may lie at an unaligned place, hence
  // memcpy. Example: "ab" interned at 0 takes bytes 0 to 3 for its length 2, and bytes 4 to 5 for
  // the text.
  std::memcpy(&length, texts.data() + text, sizeof length);
  return texts.substr(text + sizeof length, length);
}

std::uint32_t RomIndex::KeyOf(std::uint32_t crc32, const Sha1& sha1, bool crc32Given) {
  if (crc32Given) return crc32;
  std::uint32_t key = 0;
  // IdentifyRead forms its second lookup key the same way, so filing and lookup agree.
  std::memcpy(&key, sha1.data(), sizeof key);
  return key;
}

std::uint32_t RomIndexBuilder::Intern(std::string_view text) {
  // A repeated text returns the offset of its first copy and appends nothing.
  const auto [found, added] =
      interned_.try_emplace(std::string(text), static_cast<std::uint32_t>(arrays_->texts.size()));
  if (added) {
    const auto length = static_cast<std::uint32_t>(text.size());
    arrays_->texts.append(reinterpret_cast<const char*>(&length), sizeof length);
    arrays_->texts.append(text);
  }
  return found->second;
}

void RomIndexBuilder::BeginDatabase(std::string_view database) {
  database_ = Intern(database);
  // Texts interned for a database that is later dropped stay in texts and interned_. Only ROMs and
  // sets are rolled back.
  romsBefore_ = arrays_->roms.size();
  setsBefore_ = arrays_->sets.size();
}

void RomIndexBuilder::Add(const DatabaseSet& set) {
  // This is the index the set will take when pushed below. If no ROM is kept, none refers to it
  // and the set is not pushed.
  const auto setIndex = static_cast<std::uint32_t>(arrays_->sets.size());
  bool anyRom = false;
  for (const DatabaseRom& rom : set.roms) {
    // A ROM without a hash cannot be matched, nor can an empty one or one larger than a chip.
    if (!rom.crc32 && !rom.sha1) continue;
    // A size the database leaves out is kept as unknown.
    if (rom.size && (*rom.size == 0 || *rom.size > kLargestIndexedRom)) continue;
    RomIndex::Rom entry;
    entry.sha1 = rom.sha1.value_or(Sha1{});
    entry.key = RomIndex::KeyOf(rom.crc32.value_or(0), entry.sha1, rom.crc32.has_value());
    entry.size = rom.size ? static_cast<std::uint32_t>(*rom.size) : RomIndex::kUnknownSize;
    entry.hashes = static_cast<std::uint8_t>((rom.crc32 ? RomIndex::kCrc32Given : 0) |
                                             (rom.sha1 ? RomIndex::kSha1Given : 0));
    entry.standing = rom.shared ? RomIndex::kShared : 0;
    entry.set = setIndex;
    entry.name = Intern(rom.name);
    arrays_->roms.push_back(entry);
    anyRom = true;
  }
  // So sets only ever holds sets with at least one indexable ROM.
  if (!anyRom) return;
  RomIndex::Set entry;
  entry.name = set.name ? Intern(*set.name) : RomIndex::kNoName;
  entry.description = Intern(set.description);
  entry.database = database_;
  entry.standing = set.clone ? RomIndex::kClone : 0;
  arrays_->sets.push_back(entry);
}

void RomIndexBuilder::DropDatabase() {
  arrays_->roms.resize(romsBefore_);
  arrays_->sets.resize(setsBefore_);
}

// Callable only on an rvalue: the builder gives up its arrays.
RomIndex RomIndexBuilder::Finish() && { return Arrays::Index(std::move(arrays_)); }

RomIndex JoinIndexes(const std::vector<RomIndex>& parts) {
  auto joined = std::make_shared<RomIndexBuilder::Arrays>();
  for (const RomIndex& part : parts) {
    // Each part's references move up by what the parts before it hold.
    const auto setBase = static_cast<std::uint32_t>(joined->sets.size());
    const auto textBase = static_cast<std::uint32_t>(joined->texts.size());
    for (RomIndex::Set set : part.sets) {
      // kNoName is a marker, not an offset, so it is not moved.
      if (set.name != RomIndex::kNoName) set.name += textBase;
      set.description += textBase;
      set.database += textBase;
      joined->sets.push_back(set);
    }
    for (RomIndex::Rom rom : part.roms) {
      rom.set += setBase;
      rom.name += textBase;
      joined->roms.push_back(rom);
    }
    // The texts are appended after the references are moved, at exactly textBase, which the
    // offsets above assume.
    joined->texts += part.texts;
  }
  // The ROMs are sorted again, since each part was sorted only within itself.
  return RomIndexBuilder::Arrays::Index(std::move(joined));
}

}  // namespace romwriter
