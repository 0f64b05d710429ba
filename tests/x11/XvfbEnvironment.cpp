/*
 * Runs a private Xvfb server for the whole test binary and points DISPLAY at it. The environment
 * registers itself during static initialisation; its SetUp looks for Xvfb on PATH and, when found,
 * starts the server and sets the flag that Available reports. TXvfbServer forks and execs Xvfb
 * with -displayfd, so the server picks a free display and writes its number back through a pipe.
 * Stop ends the server with SIGTERM and Kill with SIGKILL, and both wait to reap it.
 */
#include "tests/x11/XvfbEnvironment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace x11::test {

namespace {

bool gAvailable = false;

// Splits PATH on ':' and skips empty entries, falling back to "/usr/bin:/bin" when PATH is unset;
// returns true at the first folder holding an executable of that name.
bool FindInPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The registration runs before main; gtest calls SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TXvfbEnvironment);

}  // namespace

bool TXvfbServer::Start() {
  int pipeFds[2];
  // Both ends are close-on-exec, so only the write end that the child re-enables below reaches
  // Xvfb.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  FServer = fork();
  if (FServer < 0) return false;
  if (FServer == 0) {
    fcntl(pipeFds[1], F_SETFD, 0);  // the server writes its display number here
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    const std::string fd = std::to_string(pipeFds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, read reports end of file once the child's copy closes, for
  // example when exec fails and the child exits with 127, so the loop ends instead of waiting.
  close(pipeFds[1]);
  std::string number;
  pollfd p{pipeFds[0], POLLIN, 0};
  // Each byte may take up to 10 s; digits collect until a newline, end of file, a read error or a
  // timeout. A server that writes "1\n" gives ":1".
  while (poll(&p, 1, 10000) > 0) {
    char c = 0;
    if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(pipeFds[0]);
  if (number.empty()) return false;
  FDisplay = ":" + number;
  return true;
}

void TXvfbServer::Kill() {
  // Nothing to do when no server was forked or it was already reaped.
  if (FServer <= 0) return;
  kill(FServer, SIGKILL);
  waitpid(FServer, nullptr, 0);
  FServer = -1;
}

void TXvfbServer::Stop() {
  if (FServer <= 0) return;
  kill(FServer, SIGTERM);
  waitpid(FServer, nullptr, 0);
  FServer = -1;
}

bool TXvfbEnvironment::Available() { return gAvailable; }

void TXvfbEnvironment::SetUp() {
  if (!FindInPath("Xvfb")) return;
  // Once Xvfb is installed it must start: a failure is a fatal assertion, not a skip.
  ASSERT_TRUE(FServer.Start()) << "Xvfb did not report a display";
  // Overwrites any existing DISPLAY, so XOpenDisplay(nullptr) in the tests reaches this server.
  setenv("DISPLAY", FServer.Display().c_str(), 1);
  gAvailable = true;
}

void TXvfbEnvironment::TearDown() {
  FServer.Stop();
  gAvailable = false;
}

}  // namespace x11::test
