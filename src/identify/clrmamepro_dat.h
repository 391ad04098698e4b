#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "identify/database_set.h"
#include "identify/database_stream.h"
#include "identify/rom_attributes.h"

namespace romwriter {

// A ClrMamePro text DAT:
//   clrmamepro ( name "Nintendo - NES" version 20240101 )
//   game ( name pacman description "Pac-Man"
//          rom ( name pacman.6e size 4096 crc c1e6ab10 sha1 e87e059c… ) )
// Words are separated by blanks; a word in double quotes may hold blanks and parentheses.
// A "(" or ")" standing alone opens or closes a block. Blocks named game, machine or resource
// are sets and their rom blocks the ROMs; every other block (the header, disk, sample) is
// passed over, whatever it holds. A ROM flagged nodump was never dumped and is left out.
class ClrMameProDat {
 public:
  static bool IsStart(std::string_view fileStart);

  explicit ClrMameProDat(const DatabaseSetSink& sink) : sink_(sink) {}
  // Std::nullopt when the file was read whole; else why not, with the line.
  std::optional<std::string> Read(DatabaseStream& stream);

 private:
  struct Word {
    std::string text;
    bool quoted = false;
  };
  std::optional<std::string> Take(const Word& word);
  void Value(std::string_view key, std::string_view value);
  void Open(std::string key);
  void Close();

  const DatabaseSetSink& sink_;
  std::vector<std::string> blocks_;  // the open blocks' names, outermost first
  std::optional<std::string> key_;   // a key waiting for its value or its block
  DatabaseSet set_;
  std::string romName_, romSize_, romCrc_, romSha1_, romMerge_;
  bool romNotDumped_ = false;
  std::uint64_t line_ = 1;
};

}  // namespace romwriter
