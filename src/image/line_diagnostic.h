#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace romwriter {

// Receives every text a load shows on the status line, UTF-8.
using StatusSink = std::function<void(const std::string&)>;

inline constexpr std::string_view kShortLineLabel = "異常行:";
inline constexpr std::string_view kSkippedLineLabel = "スキップ行:";
inline constexpr std::string_view kAddressOverLabel = "アドレスオーバー行:";
inline constexpr std::string_view kChecksumMismatchLabel = "チェックサム不一致:";
inline constexpr std::string_view kUnknownRecordTypeLabel = "レコードタイプ不明行:";

// label, line number, "<", detail, ">" with no blanks, e.g. "スキップ行:12<garbage>".
std::string LineDiagnostic(std::string_view label, std::uint64_t lineNumber,
                           std::string_view detail);

// The diagnostic whose detail is the line itself, its bytes shown as text.
void ReportLine(const StatusSink& status, std::string_view label, std::uint64_t lineNumber,
                std::string_view line);

}  // namespace romwriter
