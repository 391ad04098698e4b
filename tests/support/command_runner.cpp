/*
 * Runs test subjects through posix_spawn with no shell, each in an environment built from the
 * test's own: Japanese messages forced, ROM database folders pointed at a path that does not
 * exist, and the caller's entries on top. RunCommand connects the standard streams to
 * close-on-exec pipes and closes the program's ends in this process. It then pumps the input and
 * both outputs through one poll loop in Exchange and reaps the program into a shell-style status.
 * BackgroundCommand keeps pid_ and one descriptor out_, either a pipe's read end or a
 * pseudo-terminal's master, which type, readLine and readUntil share. wait sets pid_ to -1, after
 * which signal, stop and the destructor do nothing.
 */
#include "command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace romwriter::test {
namespace {

// Each end is held as its own UniqueFd, so one can be closed or moved while the other stays.
struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

std::optional<Pipe> OpenPipe() {
  int fds[2];
  // O_CLOEXEC keeps these descriptors out of the spawned program, which gets only the copies that
  // the dup2 file actions place on 0, 1 and 2.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// posix_spawn wants a null-terminated array of mutable char pointers, and these point into
// `texts`, which must live, unresized, until the spawn returns.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// `base` with the entries of `extra` replacing those of the same name.
std::vector<std::string> Replaced(const std::vector<std::string>& base,
                                  const std::vector<std::string>& extra) {
  std::vector<std::string> all;
  for (const std::string& entry : base) {
    const std::string_view text(entry);
    // Names are compared up to the '=' (the whole text when there is none), so "LANGUAGE="
    // replaces "LANGUAGE=en" but not "LANG=ja_JP.UTF-8".
    const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& e) {
      const std::size_t equals = e.find('=');
      return text.substr(0, text.find('=')) == std::string_view(e).substr(0, equals);
    });
    if (!replaced) all.push_back(entry);
  }
  // Every entry of `extra` is appended, after the surviving base entries, whether it replaced one
  // or not.
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

// The programs speak the Japanese texts the tests compare, whatever the locale of the one who
// runs them; a test of the languages sets these variables itself.
const std::vector<std::string> kJapaneseMessages{"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=C.UTF-8"};

// Nor do they look up what they read in the ROM databases of the one who runs them or of the
// machine (MAME's hash folder when mame-data is installed): a test of them names its own.
const std::vector<std::string> kNoRomDatabases{"XDG_DATA_HOME=/nonexistent/romwriter-tests",
                                               "XDG_DATA_DIRS=/nonexistent/romwriter-tests"};

// The test's environment with the given entries replacing those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> own;
  for (char** entry = environ; *entry; ++entry) own.emplace_back(*entry);
  // The layers apply in order, so a test's own "LC_ALL=en_US.UTF-8" wins over the forced
  // "LC_ALL=", which wins over the inherited value.
  return Replaced(Replaced(Replaced(own, kJapaneseMessages), kNoRomDatabases), extra);
}

// 128 plus the signal for a killed program, as a shell reports it.
int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  // For example, a program killed by SIGKILL (9) gives 137; any other state gives -1.
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

int Reap(pid_t pid) {
  int wstatus = 0;
  // An interrupted waitpid is retried, and any other failure gives -1, the same as a status that
  // is neither an exit nor a signal.
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return StatusOf(wstatus);
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t& actions) {
  // The copies exist because Pointers needs non-const strings to hand out char* into them.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environment;
  // The program starts with SIGPIPE at its default, as from a shell, whatever the test ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // setsigdefault only takes effect with this flag; without it, the SIG_IGN that RunCommand sets
  // would pass through exec, and the program would get EPIPE instead of dying.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  // posix_spawn, unlike posix_spawnp, does no PATH search, so argv[0] must be a path.
  const int spawned = ::posix_spawn(&pid, args[0].c_str(), &actions, &attributes,
                                    Pointers(args).data(), Pointers(env).data());
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns an error number rather than setting errno, so any nonzero value means no
  // process.
  return spawned == 0 ? pid : -1;
}

// Binds one poll slot to its descriptor and its destination string, so standard output and
// standard error go through the same loop.
struct Output {
  const pollfd& polled;
  UniqueFd& fd;
  std::string& text;
};

void Collect(UniqueFd& fd, std::string& text) {
  std::array<char, 4096> buffer;
  const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
  if (n > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    fd.Close();
  }
}

// Feeds the input and collects both outputs at once, so that neither side of a pipe fills
// while the program waits on the other.
void Exchange(UniqueFd input, std::string_view inputText, UniqueFd out, UniqueFd err,
              CommandResult& result) {
  // Non-blocking, so a large input into a full pipe returns part written or EAGAIN instead of
  // stalling while the program waits for its output to be read.
  if (input) ::fcntl(input.get(), F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  // Empty input is closed at once, so the program sees end of file on its first read.
  if (input && inputText.empty()) input.Close();
  while (out || err || input) {
    // poll ignores a negative descriptor, so a closed stream simply stops counting, and the loop
    // ends once all three are closed.
    std::array<pollfd, 3> fds{{{input ? input.get() : -1, POLLOUT, 0},
                               {out ? out.get() : -1, POLLIN, 0},
                               {err ? err.get() : -1, POLLIN, 0}}};
    // The wait has no timeout; a poll failure other than EINTR leaves the result holding whatever
    // was collected so far.
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) {
      const ssize_t n =
          ::write(input.get(), inputText.data() + written, inputText.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // Closing after the last byte gives the program its end of file; a write error (EPIPE when
      // the program has closed its input, since SIGPIPE is ignored here) stops the feeding.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == inputText.size()) {
        input.Close();
      }
    }
    const std::array<Output, 2> outputs{{{fds[1], out, result.out}, {fds[2], err, result.err}}};
    for (const Output& output : outputs) {
      if (output.polled.revents != 0) Collect(output.fd, output.text);
    }
  }
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options) {
  CommandResult result;
  std::optional<Pipe> in = OpenPipe();
  std::optional<Pipe> out = OpenPipe();
  std::optional<Pipe> err = OpenPipe();
  // Any missing pipe or an empty argv returns the default result, whose status is -1.
  if (argv.empty() || !in || !out || !err) return result;
  ::signal(SIGPIPE, SIG_IGN);  // a program that leaves its input unread must not end the test
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input) {
    posix_spawn_file_actions_adddup2(&actions, in->read.get(), STDIN_FILENO);
  } else {
    // With no input given, the program reads /dev/null instead of the test's own standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out->write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err->write.get(), STDERR_FILENO);
  const pid_t pid = Spawn(argv, Environment(options.environment), actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid < 0) return result;
  // The program's ends must be closed here, or this process would still hold the write ends of the
  // output pipes and their reads would never see end of file.
  in->read.Close();
  out->write.Close();
  err->write.Close();
  // With the read end gone before any exchange, the program's writes to standard output fail,
  // killing it with SIGPIPE at the default that Spawn restored.
  if (options.outputReaderGone) out->read.Close();
  // The string from value_or lives to the end of this full expression, so Exchange's view of it
  // stays valid.
  Exchange(options.input ? std::move(in->write) : UniqueFd(), options.input.value_or(""),
           std::move(out->read), std::move(err->read), result);
  // Reaped only after every stream has ended.
  result.status = Reap(pid);
  return result;
}

BackgroundCommand::~BackgroundCommand() {
  if (pid_ > 0) stop(SIGKILL);
}

// Only standard output is redirected; standard input and error stay those of the test.
bool BackgroundCommand::start(const std::vector<std::string>& argv) {
  std::optional<Pipe> out = OpenPipe();
  if (argv.empty() || !out) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out->write.get(), STDOUT_FILENO);
  pid_ = Spawn(argv, Environment({}), actions);
  posix_spawn_file_actions_destroy(&actions);
  out_ = std::move(out->read);
  return pid_ > 0;
}

// The slave end serves only the spawn: `terminal` closes it when this returns, while the master
// stays in out_ for both reading and typing.
bool BackgroundCommand::startOnTerminal(const std::vector<std::string>& argv) {
  int master = -1;
  int slave = -1;
  if (argv.empty() || ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
  const UniqueFd terminal(slave);
  out_ = UniqueFd(master);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_adddup2(&actions, slave, stream);
  }
  pid_ = Spawn(argv, Environment({}), actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid_ > 0;
}

// The text goes to out_, which for a program started on a terminal is the master side, so the
// program reads it as keyboard input; writes are repeated until everything is written, and zero or
// an error gives false.
bool BackgroundCommand::type(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(out_.get(), text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Reads one byte at a time, so nothing after `text` is taken from the stream; one deadline covers
// all the bytes, and a timeout, end of file or read error discards what was read; an empty `text`
// returns an empty string at once.
std::string BackgroundCommand::readUntil(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string read;
  char c = 0;
  while (!read.ends_with(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd in{out_.get(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0 ||
        ::read(out_.get(), &c, 1) != 1) {
      return {};
    }
    read += c;
  }
  return read;
}

bool BackgroundCommand::waitUntilReadingInput(std::chrono::milliseconds timeout) {
  // /proc/PID/task/TID/syscall: the number of the call a thread waits in, then its arguments.
  const std::string readingInput = std::to_string(SYS_read) + " 0x0 ";
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  do {
    std::error_code error;
    // The error_code form makes a process that has ended yield no tasks instead of throwing, so
    // the loop just keeps looking until the deadline; the do-while checks once even with a zero
    // timeout.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::string call;
      std::getline(std::ifstream(task.path() / "syscall"), call);
      if (call.starts_with(readingInput)) return true;
    }
    // Nothing to wait on for a thread's state: it is looked at again a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

std::optional<int> BackgroundCommand::stopWithin(int signal, std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  // The pidfd is opened before the signal and while the child is still unreaped, and it becomes
  // readable when the process ends; if the end doesn't come in time, pid_ stays set, so the
  // destructor kills it.
  const UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
  if (!process) return std::nullopt;
  ::kill(pid_, signal);
  pollfd ended{process.get(), POLLIN, 0};
  if (::poll(&ended, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  return wait();
}

// The timeout applies to each byte's wait, not to the whole line, and the loop stops at the line
// feed, which is left out.
std::string BackgroundCommand::readLine(std::chrono::milliseconds timeout) {
  std::string line;
  char c = 0;
  pollfd in{out_.get(), POLLIN, 0};
  while (::poll(&in, 1, static_cast<int>(timeout.count())) > 0 && ::read(out_.get(), &c, 1) == 1 &&
         c != '\n') {
    line += c;
  }
  return line;
}

void BackgroundCommand::signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

int BackgroundCommand::stop(int signal) {
  if (pid_ <= 0) return -1;
  this->signal(signal);
  return wait();
}

// Blocks until the program ends.
int BackgroundCommand::wait() {
  if (pid_ <= 0) return -1;
  const int status = Reap(pid_);
  pid_ = -1;
  return status;
}

}  // namespace romwriter::test
