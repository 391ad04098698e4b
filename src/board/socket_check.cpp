/*
 * Decides whether a socket's image file is fit to be programmed. It loads the file as a board run
 * would, then applies checks in a fixed order: bad lines, a range that gets no bytes, bytes
 * outside the range, and the CRC-32. The first check that fails sets the verdict and its reason.
 * The checksum and CRC comparison are filled in whenever the file loads, so they can be shown even
 * for a refused image. It also gives the CRC refusal text used elsewhere and a short text of the
 * socket's range and filters.
 */
#include "board/socket_check.h"

#include "image/format_choice.h"
#include "image/image_loader.h"
#include "image/load_diagnostics.h"
#include "image/rom_type.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/load_range_check.h"

namespace romwriter {
namespace {

std::string Crc32Text(std::uint32_t crc) {
  char text[16];
  // For example, 0xABC gives "0x00000ABC". The buffer holds the ten characters and the terminator.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(crc));
  return text;
}

// Sets both fields together so a verdict other than Ready never comes without its reason. Callers
// here ignore the returned verdict.
SocketVerdict Fail(SocketCheck& check, SocketVerdict verdict, std::string reason) {
  check.verdict = verdict;
  check.reason = std::move(reason);
  return verdict;
}

}  // namespace

std::optional<std::string> CrcRefusal(const BoardSocket& socket, const RangeChecksum& sums) {
  // With no CRC-32 in the board file there is nothing to refuse.
  if (!socket.crc32 || *socket.crc32 == sums.crc32) return std::nullopt;
  return FillIn(Translate("CRC-32 が %1 で、ボードファイルの %2 と違います"),
                {Crc32Text(sums.crc32), Crc32Text(*socket.crc32)});
}

SocketCheck CheckSocket(const Board& board, const BoardSocket& socket,
                        const StatusSink& diagnostics) {
  SocketCheck check;
  const std::string file = SocketFilePath(board, socket);
  ImageBuffer image;
  LoadDiagnostics lines;
  // The format comes from the socket when it names one, otherwise from the file name. The load
  // options are told whether it was guessed. Each diagnostic is kept locally, to count bad lines,
  // and also passed on.
  const LoadResult loaded =
      LoadImageFile(file, socket.formatIndex.value_or(FormatIndexForFileName(file)), image,
                    [&](const std::string& text, std::uint64_t repeats) {
                      lines.Add(text, repeats);
                      diagnostics(text, repeats);
                    },
                    &check.summary, {socket.filters, !socket.formatIndex});
  // An unreadable file stops here with default sums and no CRC comparison.
  if (loaded.status != LoadResult::Status::Loaded) {
    Fail(check, SocketVerdict::Unreadable, IoErrorText(loaded.error.code));
    return check;
  }
  check.summary.badLines = lines.BadLines();
  // Sums are taken before any verdict so they are reported even when a later check fails.
  check.sums = ChecksumOf(ImageRange(image, socket.start, socket.end));
  if (socket.crc32) check.crcMatches = *socket.crc32 == check.sums.crc32;
  if (check.summary.badLines != 0) {
    Fail(check, SocketVerdict::BadLines,
         FillIn(Translate("読めない行が %1 行あります"), {std::to_string(check.summary.badLines)}));
  } else if (const RangeFit fit = FitOf(check.summary, socket.start, socket.end);
             fit == RangeFit::Missed) {
    Fail(check, SocketVerdict::Missed,
         RangeMissedText(check.summary, socket.start, socket.end, RomCapacity(socket.romType)));
  } else if (fit == RangeFit::Partly && !socket.partial) {
    Fail(check, SocketVerdict::Outside,
         BytesOutsideRangeText(check.summary, socket.start, socket.end));
  } else if (std::optional<std::string> refusal = CrcRefusal(socket, check.sums)) {
    Fail(check, SocketVerdict::CrcDiffers, std::move(*refusal));
  } else {
    check.verdict = SocketVerdict::Ready;
  }
  return check;
}

std::string PlacementText(const BoardSocket& socket) {
  char range[32];
  std::snprintf(range, sizeof range, "0x%04X-0x%04X", static_cast<unsigned>(socket.start),
                static_cast<unsigned>(socket.end));
  std::string text = range;
  // A split width of 1 or less means no split, so nothing is added. For example, start 0, end
  // 0x7FFF, split 2 index 0 gives "0x0000-0x7FFF split 2:0".
  if (socket.filters.splitWidth > 1) {
    text += " split " + std::to_string(socket.filters.splitWidth) + ":" +
            std::to_string(socket.filters.splitIndex);
  }
  if (socket.filters.offset != 0) text += " offset " + SignedHexText(socket.filters.offset);
  if (socket.filters.swap) text += " swap";
  return text;
}

}  // namespace romwriter
