// Opens an address with xdg-open, the address being its only argument and
// no shell in between. A short-lived middle child spawns the opener and
// exits at once; waiting for it takes no time, and the opener, orphaned,
// is reaped by init. No thread of ours waits for a browser that may stay
// open after the plug-in is unloaded.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/window/PlatformWindow.h"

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
  std::string program = "xdg-open";
  std::string address = Address;
  char* argv[] = {program.data(), address.data(), nullptr};

  // The opener gets no descriptor of the host's (audio devices, pipes,
  // locks) but the standard three, with its input from /dev/null.
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0) {
    posix_spawnattr_destroy(&attributes);
    return;
  }
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);

  const pid_t middle = fork();
  if (middle == 0) {
    pid_t opener = 0;
    const int error = posix_spawnp(&opener, argv[0], &files, &attributes, argv, environ);
    _exit(error == 0 ? 0 : 127);
  }
  if (middle > 0) {
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
}

}  // namespace window
