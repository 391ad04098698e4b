/*
 * Keeps one process-wide pair of replaceable callbacks, one for texts and one for exceptions, each
 * printing to standard error until it is replaced. Current copies a hook out under the mutex, and
 * the caller invokes that copy after the lock is released. So a hook may run while another thread
 * replaces it, and a hook may itself call the setters without deadlocking.
 */
#include "serial/rs232c_hooks.h"

#include <cstdio>
#include <functional>
#include <mutex>

#include "serial/rs232c.h"

namespace romwriter {
namespace {

using MessageHook = std::function<void(const std::string&)>;
using ExceptionHook = std::function<void(Trs232c&, std::exception_ptr)>;

void PrintMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void PrintException(Trs232c&, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown exception in a serial line-event handler\n");
  }
}

struct Hooks {
  std::mutex mutex;
  MessageHook message = PrintMessage;
  ExceptionHook exception = PrintException;
};

Hooks& TheHooks() {
  // A function-local static is built on first use, so the defaults exist even when something is
  // reported before any setter has run.
  static Hooks hooks;
  return hooks;
}

template <typename Hook>
Hook Current(Hook Hooks::*hook) {
  Hooks& hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  return hooks.*hook;
}

template <typename Hook>
void Replace(Hook Hooks::*hook, Hook value, Hook fallback) {
  Hooks& hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  // An empty function restores the default printer, so a reported text or exception never meets an
  // empty hook.
  hooks.*hook = value ? std::move(value) : std::move(fallback);
}

}  // namespace

void SetRs232cMessageHook(std::function<void(const std::string& text)> hook) {
  Replace(&Hooks::message, std::move(hook), MessageHook(PrintMessage));
}

void SetRs232cExceptionHook(std::function<void(Trs232c& sender, std::exception_ptr error)> hook) {
  Replace(&Hooks::exception, std::move(hook), ExceptionHook(PrintException));
}

void ShowRs232cMessage(const std::string& text) { Current (&Hooks::message)(text); }

void ReportRs232cException(Trs232c& sender, std::exception_ptr error) {
  Current (&Hooks::exception)(sender, std::move(error));
}

}  // namespace romwriter
