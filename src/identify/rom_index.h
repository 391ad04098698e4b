#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "identify/database_set.h"
#include "identify/rom_digest.h"

namespace romwriter {

// The ROMs of every database in use, ordered for look-up by CRC-32. Its arrays are plain
// values, saved as they are in the cache (index_cache.h) and used where they lie in the mapped
// file, without a parse. Copies share what they view.
struct RomIndex {
  static constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;
  static constexpr std::uint8_t kCrc32Given = 1;
  static constexpr std::uint8_t kSha1Given = 2;
  static constexpr std::uint8_t kShared = 1;  // Rom::standing: DatabaseRom::shared
  static constexpr std::uint32_t kClone = 1;  // Set::standing: DatabaseSet::clone

  struct Rom {
    // The CRC-32; the first four bytes of the SHA-1 when the database gives no CRC-32.
    std::uint32_t key = 0;
    std::uint32_t size = kUnknownSize;
    Sha1 sha1{};
    std::uint8_t hashes = 0;    // kCrc32Given, kSha1Given
    std::uint8_t standing = 0;  // kShared
    std::uint8_t unused[2]{};
    std::uint32_t set = 0;   // into sets
    std::uint32_t name = 0;  // a text
  };
  struct Set {
    std::uint32_t name = 0;         // a text; kNoName for a file of a folder of ROM files
    std::uint32_t description = 0;  // a text
    std::uint32_t database = 0;     // a text: the database file, or the folder of ROM files
    std::uint32_t standing = 0;     // kClone
  };
  static constexpr std::uint32_t kNoName = 0xFFFFFFFF;

  std::span<const Rom> roms;  // by key
  std::span<const Set> sets;
  // Each text as its length (four bytes, the machine's order) and its bytes; a text is named by
  // where it begins.
  std::string_view texts;
  // What the three views above lie in: the arrays a build made, or the mapped cache file.
  std::shared_ptr<const void> storage;

  // The ROMs filed under `key`.
  std::span<const Rom> WithKey(std::uint32_t key) const;
  std::string_view Text(std::uint32_t text) const;
  // The key a ROM of these hashes is filed under.
  static std::uint32_t KeyOf(std::uint32_t crc32, const Sha1& sha1, bool crc32Given);
};

// Indexes built apart (each from some of the files) as one.
RomIndex JoinIndexes(const std::vector<RomIndex>& parts);

// Builds the index one database file after another; a file that breaks off is dropped whole.
class RomIndexBuilder {
 public:
  RomIndexBuilder();
  void BeginDatabase(std::string_view database);
  void Add(const DatabaseSet& set);
  void DropDatabase();
  RomIndex Finish() &&;

  // What an index built here views.
  struct Arrays;

 private:
  std::uint32_t Intern(std::string_view text);

  std::shared_ptr<Arrays> arrays_;
  std::unordered_map<std::string, std::uint32_t> interned_;
  std::uint32_t database_ = 0;
  std::size_t romsBefore_ = 0;
  std::size_t setsBefore_ = 0;
};

}  // namespace romwriter
