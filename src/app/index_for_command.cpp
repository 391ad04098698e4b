/*
 * Opens the chosen databases' indexes for a command, reporting on standard error each path or
 * cache that could not be used and, when any index was rebuilt, how many files and ROMs that read
 * and how long it took.
 */
#include "app/index_for_command.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/terminal_text.h"
#include "identify/database_locations.h"
#include "identify/rom_index_store.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter::cli {

std::optional<std::vector<RomIndex>> IndexesForCommand(std::string_view command,
                                                       const DatabaseChoice& choice) {
  if (choice.Empty()) {
    std::cerr << "romwriter-cli " << command << ": "
              << EscapeControlBytes(FillIn(
                     Translate("ROMデータベースがありません: --db か --roms で指定するか、%1 に"
                               "置いてください（Debian の mame-data を入れると MAME の一覧も使います）"),
                     {UserDatabaseFolder()}))
              << '\n';
    return std::nullopt;
  }
  // Timed from before the open, so the seconds include the time spent reading the cache as well as
  // rebuilding.
  const auto started = std::chrono::steady_clock::now();
  OpenedIndexes opened = OpenRomIndexes(choice, IndexCacheFolder());
  for (const DatabaseProblem& problem : opened.problems) {
    std::cerr << "romwriter-cli " << command << ": "
              << EscapeControlBytes(problem.path + ": " + problem.reason) << '\n';
  }
  for (const std::string& problem : opened.cacheProblems) {
    std::cerr << "romwriter-cli " << command << ": "
              << EscapeControlBytes(FillIn(Translate("索引を保存できません: %1"), {problem}))
              << '\n';
  }
  std::size_t files = 0;
  std::size_t roms = 0;
  for (const IndexSummary& summary : opened.summaries) {
    // Only rebuilt indexes count, so a run served wholly from the cache prints no line; two
    // rebuilt summaries of 3 and 1 files, 100 and 50 ROMs, report 4 files and 150 ROMs.
    if (!summary.rebuilt) continue;
    files += summary.files;
    roms += summary.roms;
  }
  if (files > 0) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", took.count());
    std::cerr << EscapeControlBytes(FillIn(
                     Translate("ROMデータベースの索引を作りました: %1 ファイル、ROM %2 個（%3 秒）"),
                     {std::to_string(files), std::to_string(roms), seconds}))
              << '\n';
  }
  // Problems do not stop the command: the indexes that did open are returned, which may be none.
  return std::move(opened.indexes);
}

}  // namespace romwriter::cli
