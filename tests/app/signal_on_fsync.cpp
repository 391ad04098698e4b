// Preloaded into a program under test: the signal named by ROMWRITER_TEST_SIGNAL_ON_FSYNC
// arrives as the program flushes a file, in the middle of a save, where no timing could put
// it reliably.

#include <dlfcn.h>

#include <csignal>
#include <cstdlib>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (const char* signal = std::getenv("ROMWRITER_TEST_SIGNAL_ON_FSYNC")) {
    std::raise(std::atoi(signal));
  }
  return real(fd);
}
