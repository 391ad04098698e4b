// Preloaded into a program under test: the signal named by ROMWRITER_TEST_SIGNAL arrives
// during the first read of the file named by ROMWRITER_TEST_SIGNAL_ON_READ_OF, and that read
// fails with EINTR, as a read blocked on a slow file does when a signal comes: no timing could
// put the signal there reliably.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const auto real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
  static std::atomic<bool> signalled{false};
  const char* path = std::getenv("ROMWRITER_TEST_SIGNAL_ON_READ_OF");
  const char* signal = std::getenv("ROMWRITER_TEST_SIGNAL");
  if (path != nullptr && signal != nullptr && !signalled.load()) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    if (length > 0 && std::string_view(target, static_cast<std::size_t>(length)) == path &&
        !signalled.exchange(true)) {
      std::raise(std::atoi(signal));
      errno = EINTR;
      return -1;
    }
  }
  return real(fd, buffer, count);
}
