/*
 * Turns board files into Board values and back. ParseBoardText runs toml++ without exceptions, and
 * then ReadBoard and ReadSocket walk its tables through TableReader. TableReader writes only the
 * first problem into a shared error string as "FILE:LINE: reason", and after that every lookup
 * returns nothing. ReadBoardFile adds the checks for a file on disk. BoardFileText writes a board
 * back under the same keys, quoting texts as toml++ does so that the result parses again.
 */
#include "board/board_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <sstream>

// The board library reports through results, as every library of ours does.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "image/format_choice.h"
#include "image/io_error.h"
#include "image/load_summary.h"
#include "image/rom_type.h"
#include "image/written_number.h"
#include "platform/hex_text.h"
#include "platform/regular_file.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// A board file is a few lines for each socket; anything larger is no board file.
constexpr std::size_t kBoardFileLimit = 1024 * 1024;

// These are the only keys RefuseUnknownKeys lets through. A key read by ReadBoard or ReadSocket
// but missing here makes every file that uses it fail.
constexpr std::array<std::string_view, 2> kBoardKeys{"name", "socket"};
constexpr std::array<std::string_view, 12> kSocketKeys{"label", "type",   "file",    "format",
                                                       "swap",  "offset", "split",   "start",
                                                       "end",   "crc32",  "partial", "note"};

std::string LineText(const toml::source_region& where) { return std::to_string(where.begin.line); }

// Reads one table's values, keeping the first problem it meets.
class TableReader {
 public:
  TableReader(const std::string& path, const toml::table& table, std::string& error)
      : path_(path), table_(table), error_(error) {}

  // The error string is shared, so a failure recorded earlier through the same string also counts
  // as failed here.
  bool Failed() const { return !error_.empty(); }

  void RefuseUnknownKeys(std::span<const std::string_view> known) {
    // Only the first unknown key is reported, at its own line.
    for (auto&& [key, node] : table_) {
      if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
      Fail(key.source(), FillIn(Translate("不明なキー「%1」"), {key.str()}));
      return;
    }
  }

  std::optional<std::string> Text(std::string_view key, bool required) {
    const toml::node* node = Find(key, required);
    if (node == nullptr) return std::nullopt;
    // value_exact refuses an integer where text is wanted instead of converting it.
    if (const std::optional<std::string> text = node->value_exact<std::string>()) return text;
    Refuse(*node, key, Translate("文字列"));
    return std::nullopt;
  }

  bool Flag(std::string_view key) {
    const toml::node* node = Find(key, false);
    // An absent flag reads as false. A present value that is not a boolean is refused and also
    // reads as false.
    if (node == nullptr) return false;
    if (const std::optional<bool> flag = node->value_exact<bool>()) return *flag;
    Refuse(*node, key, Translate("true か false"));
    return false;
  }

  // An integer, or a text that `parse` reads; `hint` says what is wanted.
  template <typename T>
  std::optional<T> Number(std::string_view key, std::optional<T> (*parse)(std::string_view),
                          std::string_view hint) {
    const toml::node* node = Find(key, false);
    if (node == nullptr) return std::nullopt;
    std::optional<T> value;
    // An integer is printed in decimal and given to the same parser as a text, so parse alone
    // judges the range: crc32 = 0x89ABCDEF arrives as "2309737967" and passes because it fits in
    // 32 bits.
    if (const std::optional<std::int64_t> integer = node->value_exact<std::int64_t>()) {
      value = parse(std::to_string(*integer));
    } else if (const std::optional<std::string> text = node->value_exact<std::string>()) {
      value = parse(*text);
    }
    // A value of any other TOML type, such as a float or a table, also lands here and is refused
    // with the hint.
    if (!value) Refuse(*node, key, hint);
    return value;
  }

  void Refuse(const toml::node& node, std::string_view key, std::string_view hint) {
    Fail(node.source(), FillIn(Translate("「%1」の値が正しくありません（%2）"), {key, hint}));
  }

  void Fail(const toml::source_region& where, const std::string& reason) {
    // Only the first failure is kept, so the message points at the first bad line and not at
    // something that follows from it.
    if (Failed()) return;
    error_ = path_ + ":" + LineText(where) + ": " + reason;
  }

 private:
  const toml::node* Find(std::string_view key, bool required) {
    // After a failure, Find returns null, so every later Text, Flag or Number call returns nothing
    // without looking at the table.
    if (Failed()) return nullptr;
    const toml::node* node = table_.get(key);
    if (node == nullptr && required) {
      Fail(table_.source(), FillIn(Translate("「%1」がありません"), {key}));
    }
    return node;
  }

  const std::string& path_;
  const toml::table& table_;
  std::string& error_;
};

std::optional<std::uint32_t> ParseCrc32(std::string_view text) {
  const std::optional<std::uint64_t> value = ParseNumber(text);
  // ParseNumber yields 64 bits, and a value above UINT32_MAX is refused rather than truncated.
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<int> ParseFormat(std::string_view text) { return FormatIndexForFormatName(text); }

std::optional<BoardSocket> ReadSocket(const std::string& path, const toml::table& table,
                                      std::string& error) {
  TableReader reader(path, table, error);
  reader.RefuseUnknownKeys(kSocketKeys);
  BoardSocket socket;
  socket.label = reader.Text("label", true).value_or("");
  // The node is fetched so that Refuse can point at the type's line. It is dereferenced only when
  // Text succeeded, and that success means the key is present.
  const toml::node* type = table.get("type");
  socket.romType = reader.Text("type", true).value_or("");
  if (!reader.Failed() && !FindRomType(socket.romType)) {
    reader.Refuse(*type, "type", Translate("27256、27128、2764、2864 のいずれか"));
  }
  socket.file = reader.Text("file", true).value_or("");
  // table.get("file") is non-null here, because Text has just found the key. An empty name passes
  // Text, so it is refused separately.
  if (!reader.Failed() && socket.file.empty()) {
    reader.Refuse(*table.get("file"), "file", Translate("ファイル名"));
  }
  // When format is absent, formatIndex stays empty.
  if (const toml::node* format = table.get("format"); format != nullptr) {
    const std::optional<std::string> name = reader.Text("format", false);
    // When Text has already refused a non-text value, Failed is set, and the check below adds no
    // second message.
    socket.formatIndex = name ? ParseFormat(*name) : std::nullopt;
    if (!reader.Failed() && !socket.formatIndex) {
      reader.Refuse(*format, "format", Translate("ihex、srec、raw のいずれか"));
    }
  }
  socket.filters.swap = reader.Flag("swap");
  socket.filters.offset =
      reader.Number<std::int64_t>("offset", ParseSignedNumber, Translate("-0xE000 のような数"))
          .value_or(0);
  if (const toml::node* split = table.get("split"); split != nullptr) {
    const std::optional<std::string> text = reader.Text("split", false);
    const std::optional<std::pair<int, int>> parsed = text ? ParseSplit(*text) : std::nullopt;
    if (parsed) {
      std::tie(socket.filters.splitWidth, socket.filters.splitIndex) = *parsed;
    } else if (!reader.Failed()) {
      reader.Refuse(*split, "split", Translate("2:0 のような W:I、W は 2 か 4"));
    }
  }
  // For a chip of 0x8000 bytes, last is 0x7FFF and also the default end. start = 0x4000 with end =
  // 0x3FFF is refused as reversed, and end = 0x8000 is refused as past the chip.
  const std::int32_t last = RomCapacity(socket.romType) - 1;
  const std::string_view addressHint = Translate("0x7FFF のようなアドレス");
  socket.start = reader.Number<std::int32_t>("start", ParseAddress, addressHint).value_or(0);
  socket.end = reader.Number<std::int32_t>("end", ParseAddress, addressHint).value_or(last);
  if (!reader.Failed() && (socket.start > socket.end || socket.end > last)) {
    reader.Fail(table.source(),
                FillIn(Translate("範囲 %1～%2 が %3 のアドレス 0x0000～%4 に収まりません"),
                       {SignedHexText(socket.start), SignedHexText(socket.end), socket.romType,
                        SignedHexText(last)}));
  }
  socket.crc32 = reader.Number<std::uint32_t>("crc32", ParseCrc32, Translate("32ビットの数"));
  socket.partial = reader.Flag("partial");
  socket.note = reader.Text("note", false).value_or("");
  // Every key is still read after a failure, each read returning nothing, and the socket is
  // dropped only here.
  if (reader.Failed()) return std::nullopt;
  return socket;
}

std::optional<Board> ReadBoard(const std::string& path, const toml::table& root,
                               std::string& error) {
  TableReader reader(path, root, error);
  reader.RefuseUnknownKeys(kBoardKeys);
  Board board;
  board.name = reader.Text("name", true).value_or("");
  if (reader.Failed()) return std::nullopt;
  const toml::node* sockets = root.get("socket");
  const toml::array* array = sockets != nullptr ? sockets->as_array() : nullptr;
  // This covers a missing socket key, one that is not an array (socket = 1), and an empty array.
  // The message points at the key when it exists, and at the file's top table otherwise.
  if (array == nullptr || array->empty()) {
    reader.Fail(sockets != nullptr ? sockets->source() : root.source(),
                Translate("ソケットがありません（[[socket]] の表）"));
    return std::nullopt;
  }
  for (const toml::node& entry : *array) {
    const toml::table* table = entry.as_table();
    if (table == nullptr) {
      // An entry that is not a table, as in socket = [1], gets the same message at that entry.
      reader.Fail(entry.source(), Translate("ソケットがありません（[[socket]] の表）"));
      return std::nullopt;
    }
    std::optional<BoardSocket> socket = ReadSocket(path, *table, error);
    if (!socket) return std::nullopt;
    // Each label is compared with those already read, so the second of two "U4" sockets is the one
    // reported, at its own table.
    const bool twice = std::any_of(board.sockets.begin(), board.sockets.end(),
                                   [&](const BoardSocket& s) { return s.label == socket->label; });
    if (twice) {
      reader.Fail(table->source(),
                  FillIn(Translate("ソケット「%1」が二つあります"), {socket->label}));
      return std::nullopt;
    }
    board.sockets.push_back(std::move(*socket));
  }
  return board;
}

// A text in TOML's own spelling, quoted and escaped as toml++ writes a basic string.
std::string Quoted(const std::string& text) {
  std::ostringstream quoted;
  // allow_unicode_strings keeps non-ASCII characters in labels and notes as they are instead of
  // escaping them.
  quoted << toml::toml_formatter(toml::value<std::string>(text),
                                 toml::format_flags::allow_unicode_strings);
  return quoted.str();
}

}  // namespace

BoardFileResult ParseBoardText(std::string_view text, const std::string& path) {
  // The path is given as the source name, so the positions in the parse error and in each node's
  // source refer to it.
  toml::parse_result parsed = toml::parse(text, path);
  if (!parsed) {
    const toml::parse_error& failure = parsed.error();
    return {std::nullopt,
            FillIn(Translate("%1:%2:%3: TOML として読めません: %4"),
                   {path, std::to_string(failure.source().begin.line),
                    std::to_string(failure.source().begin.column), failure.description()})};
  }
  BoardFileResult result;
  result.board = ReadBoard(path, parsed.table(), result.error);
  if (result.board) {
    // "boards/cpu.romset" gives the folder "boards". A bare name gives an empty folder, and
    // SocketFilePath then leaves socket files as written.
    result.board->folder = std::filesystem::path(path).parent_path();
  }
  return result;
}

BoardFileResult ReadBoardFile(const std::string& path) {
  // Turns an errno-style code into "path: reason", with no board.
  const auto failed = [&path](int code) {
    return BoardFileResult{std::nullopt,
                           path + ": " + IoErrorText(IoErrorForPath(code, path).code)};
  };
  // The settings file's reader takes a missing file for an empty one; a board file must be there.
  std::error_code error;
  // exists also returns false when it cannot tell, and that case is reported as a missing file
  // too.
  if (!std::filesystem::exists(path, error)) return failed(ENOENT);
  const std::optional<std::string> text = ReadRegularFile(path, kBoardFileLimit, error);
  if (!text) return failed(error.value());
  return ParseBoardText(*text, path);
}

std::string BoardFileText(const Board& board, std::string_view comment) {
  std::string text;
  if (!comment.empty()) text += "# " + std::string(comment) + "\n";
  text += "name = " + Quoted(board.name) + "\n";
  for (const BoardSocket& socket : board.sockets) {
    text += "\n[[socket]]\n";
    const auto line = [&text](std::string_view key, const std::string& value) {
      text += std::string(key) + " = " + value + "\n";
    };
    line("label", Quoted(socket.label));
    line("type", Quoted(socket.romType));
    line("file", Quoted(socket.file));
    if (socket.formatIndex) {
      constexpr std::array<const char*, 3> kNames{"ihex", "srec", "raw"};
      // An index below 0 is written as ihex, and one above 2 as raw.
      line("format", Quoted(kNames[std::clamp(*socket.formatIndex, 0, 2)]));
    }
    if (socket.filters.swap) line("swap", "true");
    // The offset is written as quoted signed hex, such as "-0xFC0000", which Number hands to
    // ParseSignedNumber on reading.
    if (socket.filters.offset != 0) line("offset", Quoted(SignedHexText(socket.filters.offset)));
    // A width of 1 or less means no split, so the key is left out.
    if (socket.filters.splitWidth > 1) {
      line("split", Quoted(std::to_string(socket.filters.splitWidth) + ":" +
                           std::to_string(socket.filters.splitIndex)));
    }
    // Start and end are written unquoted, so they read back as TOML integers. They are always
    // written, even when they cover the whole chip.
    line("start", HexText(static_cast<std::uint32_t>(socket.start), 4));
    line("end", HexText(static_cast<std::uint32_t>(socket.end), 4));
    // A socket without a stated CRC-32 is written without one, so saving a board never adds a
    // check it did not have.
    if (socket.crc32) line("crc32", HexText(*socket.crc32, 8));
    if (socket.partial) line("partial", "true");
    if (!socket.note.empty()) line("note", Quoted(socket.note));
  }
  return text;
}

}  // namespace romwriter
