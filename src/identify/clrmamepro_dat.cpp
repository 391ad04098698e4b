/*
 * Reads a ClrMamePro text DAT as a stream and hands each set to the sink as its block closes. Read
 * cuts the text into words, one buffer at a time; the word and quote state persist, so a word may
 * span two buffers. Take pairs a key with the word after it, or opens or closes a block. Open and
 * Close keep the stack of block names, clearing the set or ROM fields when such a block opens and
 * handing them on when it closes. Value stores a key's value only inside a set or its rom blocks.
 * `line_` counts newlines so each error names the line.
 */
#include "identify/clrmamepro_dat.h"

#include <array>

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// The chunk read at a time; words and quotes may cross from one chunk to the next.
constexpr std::size_t kBufferBytes = 64 * 1024;

bool IsSetBlock(std::string_view name) {
  return name == "game" || name == "machine" || name == "resource";
}

// The C-locale blank characters, tested without depending on the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The text with the blanks (and a UTF-8 byte-order mark) before it left out.
std::string_view AfterBlanks(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

// The keyword must be followed by a blank or "(", so a file starting "gameboy" is no DAT. A file
// holding only "game" is not one either.
bool ClrMameProDat::IsStart(std::string_view fileStart) {
  const std::string_view text = AfterBlanks(fileStart);
  for (std::string_view keyword : {"clrmamepro", "game", "machine", "resource"}) {
    if (text.starts_with(keyword) && text.size() > keyword.size() &&
        (IsBlank(text[keyword.size()]) || text[keyword.size()] == '(')) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> ClrMameProDat::Read(DatabaseStream& stream) {
  std::array<char, kBufferBytes> buffer;
  Word word;
  bool inWord = false;
  bool inQuotes = false;
  for (;;) {
    std::size_t count = 0;
    if (const std::optional<IoError> error = stream.Read(buffer, count)) {
      return IoErrorText(error->code);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const char c = buffer[i];
      // Inside quotes every character, blanks, parentheses and newlines included, joins the word.
      // Text beyond kLongestDatabaseText is dropped, though reading goes on.
      if (inQuotes) {
        if (c == '"') {
          inQuotes = false;
        } else if (word.text.size() < kLongestDatabaseText) {
          word.text += c;
        }
      } else if (IsBlank(c)) {
        if (inWord) {
          if (std::optional<std::string> error = Take(word)) return error;
          inWord = false;
        }
      } else {
        if (!inWord) word = {};
        inWord = true;
        // A quote inside a word, as in name"a b", continues the same word and marks it quoted, so
        // a quoted "(" is taken as a value, not a block.
        if (c == '"') {
          inQuotes = true;
          word.quoted = true;
        } else if (word.text.size() < kLongestDatabaseText) {
          word.text += c;
        }
      }
      // After the word it ends is taken, so that a word is told by its own line.
      if (c == '\n') ++line_;
    }
    // The chunk is processed before this test, so a final read that returns nothing ends the loop
    // only after all earlier bytes were used.
    if (count == 0) break;
  }
  if (inQuotes) {
    return FillIn(Translate("%1 行目: 引用符が閉じていません"), {std::to_string(line_)});
  }
  // The last word of a file without a trailing blank is only taken here.
  if (inWord) {
    if (std::optional<std::string> error = Take(word)) return error;
  }
  // Names the outermost block still open when the file ends.
  if (!blocks_.empty()) {
    return FillIn(Translate("%1 行目: ファイルが「%2 (」の途中で終わっています"),
                  {std::to_string(line_), blocks_.front()});
  }
  return std::nullopt;
}

std::optional<std::string> ClrMameProDat::Take(const Word& word) {
  // A "(" opens a block named by the waiting key, or by an empty name when no key waits. A key
  // left waiting when ")" comes is dropped.
  if (!word.quoted && word.text == "(") {
    Open(key_.value_or(std::string()));
    key_.reset();
  } else if (!word.quoted && word.text == ")") {
    if (blocks_.empty()) {
      return FillIn(Translate("%1 行目: 「)」に対応する「(」がありません"), {std::to_string(line_)});
    }
    key_.reset();
    Close();
  } else if (!key_) {
    // Words alternate: `name pacman` makes "name" the key, then Value gets "pacman".
    key_ = word.text;
  } else {
    Value(*key_, word.text);
    key_.reset();
  }
  return std::nullopt;
}

void ClrMameProDat::Open(std::string key) {
  blocks_.push_back(std::move(key));
  // The set's name is made present but empty, so a set without a name key still hands on a name.
  if (blocks_.size() == 1 && IsSetBlock(blocks_[0])) {
    set_ = {};
    set_.name.emplace();
  } else if (blocks_.size() == 2 && IsSetBlock(blocks_[0]) && blocks_[1] == "rom") {
    romName_.clear();
    romSize_.clear();
    romCrc_.clear();
    romSha1_.clear();
    romMerge_.clear();
    romNotDumped_ = false;
  }
}

void ClrMameProDat::Value(std::string_view key, std::string_view value) {
  // Values in the header and any other block are ignored, as are those nested deeper than a set's
  // rom block. A repeated key keeps its last value.
  if (blocks_.empty() || !IsSetBlock(blocks_[0])) return;
  if (blocks_.size() == 1) {
    if (key == "name") set_.name = value;
    if (key == "description") set_.description = value;
    // Any cloneof value marks the set a clone; the parent's name itself is not kept.
    if (key == "cloneof") set_.clone = true;
  } else if (blocks_.size() == 2 && blocks_[1] == "rom") {
    if (key == "name") romName_ = value;
    if (key == "size") romSize_ = value;
    if (key == "crc") romCrc_ = value;
    if (key == "sha1") romSha1_ = value;
    if (key == "merge") romMerge_ = value;
    if ((key == "flags" || key == "status") && value == "nodump") romNotDumped_ = true;
  }
}

// The block is popped on every path, so the stack matches the parentheses read. A set reaches the
// sink once, at its own ")".
void ClrMameProDat::Close() {
  if (blocks_.size() == 2 && IsSetBlock(blocks_[0]) && blocks_[1] == "rom") {
    if (!romNotDumped_) {
      set_.roms.push_back(RomFromTexts({romName_, romSize_, romCrc_, romSha1_, romMerge_}));
    }
  } else if (blocks_.size() == 1 && IsSetBlock(blocks_[0])) {
    sink_(set_);
  }
  blocks_.pop_back();
}

}  // namespace romwriter
