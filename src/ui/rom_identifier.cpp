/*
 * Runs index opening and ROM look-ups on one worker thread fed by a queue under a mutex. Queue
 * adds a job and wakes the thread, Serve takes jobs in order, and Run posts each answer back to
 * the object's thread as a queued call. A new look-up removes any look-up still waiting, while
 * surveys all stay queued.
 */
#include "ui/rom_identifier.h"

#include <QMetaObject>
#include <memory>

#include "identify/database_locations.h"

namespace romwriter {

RomIdentifier::RomIdentifier(QObject* parent)
    : QObject(parent), m_thread([this] { Serve(); }) {}

RomIdentifier::~RomIdentifier() {
  {
    const std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  // Cancelling lets a running index build stop early, and Run then posts nothing for it.
  m_cancel.Cancel(1);
  m_wake.notify_one();
  // Jobs still queued are dropped unrun, since Serve returns on m_stop before taking another.
  m_thread.join();
}

void RomIdentifier::Identify(DatabaseChoice choice, std::vector<std::uint8_t> read,
                             std::function<void(const RomLookup&)> found) {
  Queue({std::move(choice), true, false, std::move(read), std::move(found), {}});
}

void RomIdentifier::Survey(DatabaseChoice choice, bool rebuild,
                           std::function<void(const OpenedIndexes&)> opened) {
  Queue({std::move(choice), false, rebuild, {}, {}, std::move(opened)});
}

void RomIdentifier::Queue(Job job) {
  {
    const std::lock_guard lock(m_mutex);
    if (job.lookup) std::erase_if(m_jobs, [](const Job& waiting) { return waiting.lookup; });
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void RomIdentifier::Serve() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      // The predicate guards against spurious wakeups and against a notify sent before the wait
      // began.
      m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
      if (m_stop) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    Run(job);
  }
}

void RomIdentifier::Run(Job& job) {
  auto opened = std::make_shared<OpenedIndexes>(
      OpenRomIndexes(job.choice, IndexCacheFolder(), job.rebuild, &m_cancel));
  if (m_cancel.IsCancelled()) return;
  // The answer goes to the window's thread; Qt drops it there if this has gone meanwhile.
  if (!job.lookup) {
    QMetaObject::invokeMethod(
        this, [opened, done = std::move(job.opened)] { done(*opened); }, Qt::QueuedConnection);
    return;
  }
  auto lookup = std::make_shared<RomLookup>();
  // The look-up uses the opened indexes, then moves their summaries and problems into the answer
  // instead of copying them.
  lookup->identity = IdentifyRead(job.read, opened->indexes);
  lookup->summaries = std::move(opened->summaries);
  lookup->problems = std::move(opened->problems);
  lookup->cacheProblems = std::move(opened->cacheProblems);
  QMetaObject::invokeMethod(
      this, [lookup, done = std::move(job.found)] { done(*lookup); }, Qt::QueuedConnection);
}

}  // namespace romwriter
