#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace romwriter {

// Receives every text a load shows on the status line, UTF-8. A record that writes the same
// diagnostic many times in a row (every byte of it beyond 0xFFFF) hands the text over once,
// with the number of times it was written. A receiver that takes only the text sees such a run
// once: on a status line each text replaces the one before, so it ends on the same text.
class StatusSink {
 public:
  using ShowRun = std::function<void(const std::string& text, std::uint64_t repeats)>;

  template <typename Show>
  requires std::invocable<Show&, const std::string&, std::uint64_t> StatusSink(Show show)
      : show_(std::move(show)) {}

  template <typename Show>
  requires std::invocable<Show&, const std::string&> &&
      (!std::invocable<Show&, const std::string&, std::uint64_t>)StatusSink(Show show)
      : show_([show = std::move(show)](const std::string& text, std::uint64_t) mutable {
          show(text);
        }) {}

  void operator()(const std::string& text, std::uint64_t repeats = 1) const {
    show_(text, repeats);
  }

 private:
  ShowRun show_;
};

// The labels, translated where a diagnostic is made. Each ends in its only ASCII colon and
// holds no '<', in every language, so that the line number can be read back.
inline constexpr char kShortLineLabel[] = "異常行:";
inline constexpr char kSkippedLineLabel[] = "スキップ行:";
inline constexpr char kAddressOverLabel[] = "アドレスオーバー行:";
inline constexpr char kChecksumMismatchLabel[] = "チェックサム不一致:";
inline constexpr char kUnknownRecordTypeLabel[] = "レコードタイプ不明行:";
inline constexpr char kLongLineLabel[] = "長すぎる行:";
// At the end record that ended the reading, with how many record lines came after it.
inline constexpr char kLinesAfterEndLabel[] = "終了レコード以降の未読行:";
// A record that gives an address another value than an earlier record gave it, with the first
// such address: srec_cat refuses such a file.
inline constexpr char kConflictingValueLabel[] = "アドレス重複行:";

// label, line number, "<", detail, ">" with no blanks, e.g. "スキップ行:12<garbage>", the label
// in the current language.
std::string LineDiagnostic(const char* label, std::uint64_t lineNumber, std::string_view detail);

// The line number of a text that LineDiagnostic made; none for any other text.
std::optional<std::uint64_t> DiagnosticLineNumber(std::string_view text);

// The diagnostic whose detail is the line itself, its bytes shown as text.
void ReportLine(const StatusSink& status, const char* label, std::uint64_t lineNumber,
                std::string_view line);

// A line too long to be a record: its start is enough to tell the user which line it is.
void ReportLongLine(const StatusSink& status, std::uint64_t lineNumber, std::string_view line);

// A run as one line of a log: the text, then " ×" and the count when it was written more than
// once, e.g. "アドレスオーバー行:2<65536> ×16".
std::string RunText(const std::string& text, std::uint64_t repeats);

}  // namespace romwriter
