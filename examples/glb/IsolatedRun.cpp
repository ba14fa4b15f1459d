/*
 * Forks a child that runs the work and sends back one tag byte, then the output or the error text,
 * through a pipe. The parent drains the pipe, reaps the child and only then tells a crash, a
 * failed read, a reported error and a result apart. The pipe's end of file marks the end of the
 * message, so no length is sent.
 */
#include "IsolatedRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// The child's first byte says which of the two follows.
constexpr char kResult = 'R', kError = 'E';

// A pipe may take only part of a large text, so the loop resumes at the first unwritten byte; a
// call interrupted by a signal is repeated.
bool WriteAll(int descriptor, const std::string& text) {
  for (size_t written = 0; written < text.size();) {
    const ssize_t done = write(descriptor, text.data() + written, text.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    written += static_cast<size_t>(done);
  }
  return true;
}

bool ReadAll(int descriptor, std::string& text) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t done = read(descriptor, buffer, sizeof buffer);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) return true;
    text.append(buffer, static_cast<size_t>(done));
  }
}

[[noreturn]] void RunChild(int descriptor,
                           const std::function<bool(std::string&, std::string&)>& work) {
  // A crash kills the child by its signal, which the parent reads, rather
  // than running a handler of the parent's (a sanitizer's report).
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, SIG_DFL);
  std::string output, error;
  const bool done = work(output, error);
  const bool sent = WriteAll(descriptor, std::string(1, done ? kResult : kError)) &&
                    WriteAll(descriptor, done ? output : error);
  // Nothing of the parent's is flushed or destroyed in the child.
  _exit(sent ? 0 : 1);
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return std::string("crashed: ") + strsignal(WTERMSIG(status));
  return "crashed: it ended with status " + std::to_string(WEXITSTATUS(status)) +
         " before its result";
}

}  // namespace

bool RunIsolated(const std::string& what,
                 const std::function<bool(std::string& output, std::string& error)>& work,
                 std::string& output, std::string& error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = what + " cannot run: no pipe: " + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    error = what + " cannot run: no process: " + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    close(ends[0]);
    RunChild(ends[1], work);
  }
  // While the parent held this write end open, its own read would never see end of file, even
  // after the child's exit.
  close(ends[1]);
  std::string received;
  // Reading comes before waitpid: a result larger than the pipe's buffer blocks the child in write
  // until someone reads.
  const bool read = ReadAll(ends[0], received);
  // Saved at once, since close and waitpid may overwrite errno.
  const int reason = errno;
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The exit status is checked before the bytes, because a child that died while writing leaves a
  // truncated text behind. An empty message with status 0 means that the work itself ended the
  // process.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.empty()) {
    error = what + " " + HowItEnded(status);
    return false;
  }
  if (!read) {
    error = what + ": its result cannot be read: " + std::strerror(reason);
    return false;
  }
  if (received[0] == kError) {
    error = received.substr(1);
    return false;
  }
  output = received.substr(1);
  return true;
}
