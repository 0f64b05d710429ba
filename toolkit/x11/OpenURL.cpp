// Opens an address with xdg-open, the address being its only argument and
// no shell in between. The host process is never forked (fork copies a
// large host's page tables and may deadlock in the child on a lock another
// thread held): posix_spawn starts setsid(1), which forks the opener into a
// session of its own and exits at once. Waiting for that middle process
// takes no time, and the opener, orphaned, is reaped by init. No thread of
// ours waits for a browser that may stay open after the plug-in is unloaded.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "toolkit/window/PlatformWindow.h"

extern char** environ;

namespace window {

void OpenURL(const std::string& Address) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return;
  // The opener starts with default signal handling and nothing blocked,
  // whatever the host does with its own signals.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string middle = "setsid";
  std::string fork = "--fork";
  std::string program = "xdg-open";
  std::string address = Address;
  char* argv[] = {middle.data(), fork.data(), program.data(), address.data(), nullptr};

  // The opener gets no descriptor of the host's (audio devices, pipes,
  // locks) but the standard three, with its input from /dev/null.
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0) {
    posix_spawnattr_destroy(&attributes);
    return;
  }
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);

  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &files, &attributes, argv, environ) == 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
}

}  // namespace window
