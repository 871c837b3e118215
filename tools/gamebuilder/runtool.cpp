// Running external programs without a shell, and typing a password into one.
#include "runtool.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace qv {

namespace {

// Info-ZIP zip reads extra options from these variables; a build must not
// depend on the caller's environment.
bool droppedvariable(const char* entry) {
  return std::strncmp(entry, "ZIP=", 4) == 0 || std::strncmp(entry, "ZIPOPT=", 7) == 0;
}

std::vector<char*> childenvironment() {
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (!droppedvariable(*e)) env.push_back(*e);
  env.push_back(nullptr);
  return env;
}

std::vector<char*> argvector(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Drains the two pipes until both close, so neither side can block the other.
void drain(int outfd, int errfd, std::string& out, std::string& err) {
  char buf[4096];
  pollfd fds[2] = {{outfd, POLLIN, 0}, {errfd, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? out : err).append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// Waits until the terminal's echo is off (the program is about to read).
bool waitechooff(int master) {
  for (int waited = 0; waited < 60000; waited += 2) {
    termios tio{};
    if (tcgetattr(master, &tio) != 0) return false;
    if ((tio.c_lflag & ECHO) == 0) return true;
    usleep(2000);
  }
  return false;
}

}  // namespace

std::string runtool(const std::vector<std::string>& argv, bool capture) {
  int outpipe[2], errpipe[2];
  if (pipe2(outpipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  if (pipe2(errpipe, O_CLOEXEC) != 0) {
    close(outpipe[0]);
    close(outpipe[1]);
    throw std::runtime_error("cannot create a pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outpipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errpipe[1], 2);
  auto args = argvector(argv);
  auto env = childenvironment();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(outpipe[1]);
  close(errpipe[1]);
  if (rc != 0) {
    close(outpipe[0]);
    close(errpipe[0]);
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(rc));
  }
  std::string out, err;
  drain(outpipe[0], errpipe[0], out, err);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (err.size() > 2000) err.resize(2000);
    throw std::runtime_error(argv[0] + " failed (" + describe(status) + ")" +
                             (err.empty() ? "" : ":\n" + err));
  }
  return capture ? out : std::string();
}

void runwithpassword(const std::vector<std::string>& argv, const std::string& password) {
  auto args = argvector(argv);
  auto env = childenvironment();
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("cannot open a pseudo-terminal for " + argv[0]);
  if (pid == 0) {
    execvpe(args[0], args.data(), env.data());
    _exit(127);
  }
  // The program asks "Enter password:" and then "Verify password:". Each answer
  // is typed once the prompt has appeared and the program has turned the echo
  // off: that switch flushes unread input, so typing earlier could be lost,
  // and with the echo off nothing typed comes back to us.
  std::string seen;
  int answered = 0;
  bool failed = false;
  char buf[512];
  while (!failed) {
    pollfd fd{master, POLLIN, 0};
    int ready = poll(&fd, 1, 120000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      failed = true;
      break;
    }
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has closed the terminal
    for (ssize_t i = 0; i < n; ++i)
      seen += static_cast<char>(buf[i] >= 'A' && buf[i] <= 'Z' ? buf[i] + 32 : buf[i]);
    if (answered < 2 && seen.find("password:") != std::string::npos) {
      if (!waitechooff(master)) {
        failed = true;
        break;
      }
      std::string line = password + "\n";
      if (write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        failed = true;
      ++answered;
      seen.clear();
    }
    if (seen.size() > 4096) seen.erase(0, seen.size() - 64);
  }
  if (failed) kill(pid, SIGKILL);
  close(master);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The terminal's output holds only prompts and progress: never shown, so
  // nothing typed there can leak into a message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + " failed (" + describe(status) + ")");
  if (answered < 2) throw std::runtime_error(argv[0] + " did not ask for the password");
}

}  // namespace qv
