#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "identify/rom_index_store.h"
#include "identify/rom_matcher.h"
#include "platform/cancellation_token.h"

namespace romwriter {

// What looking a read up found, and what the databases had to say.
struct RomLookup {
  ReadIdentity identity;
  std::vector<IndexSummary> summaries;  // empty: no database chosen
  std::vector<DatabaseProblem> problems;
  std::vector<std::string> cacheProblems;
};

// Looks reads up in the ROM databases on a thread of its own, as the writer's operations run on
// theirs: the window never waits, not even for the first index of MAME's hash folder (seconds).
// Each answer comes back on the window's thread. A read asked for while an earlier one still
// waits takes its place: only the newest image is worth naming.
class RomIdentifier final : public QObject {
  Q_OBJECT

 public:
  explicit RomIdentifier(QObject* parent = nullptr);
  // Stops a build between two files and waits for the thread.
  ~RomIdentifier() override;

  // `found` runs on the window's thread, unless this goes first.
  void Identify(DatabaseChoice choice, std::vector<std::uint8_t> read,
                std::function<void(const RomLookup&)> found);
  // Opens the indexes, or builds them all anew with `rebuild`, for the list of databases.
  void Survey(DatabaseChoice choice, bool rebuild,
              std::function<void(const OpenedIndexes&)> opened);

 private:
  struct Job {
    DatabaseChoice choice;
    bool lookup = false;
    bool rebuild = false;
    std::vector<std::uint8_t> read;
    std::function<void(const RomLookup&)> found;
    std::function<void(const OpenedIndexes&)> opened;
  };
  void Queue(Job job);
  void Serve();
  void Run(Job& job);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_stop = false;
  CancellationToken m_cancel;
  std::thread m_thread;  // last: it starts once everything it uses is there
};

}  // namespace romwriter
