/*
 * Counts this process's open file descriptors from /proc/self/fd and the System V shared-memory
 * segments it created from /proc/sysvipc/shm.
 */
#include "tests/x11/ProcessResources.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace x11::test {

int OpenFileDescriptors() {
  int n = 0;
  // The count includes "." and ".." and the descriptor opendir holds, so it is only meaningful
  // compared with another call.
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// Shared memory segments this process created that still exist.
int SharedSegments() {
  std::ifstream in("/proc/sysvipc/shm");
  std::string line;
  std::getline(in, line);  // heading
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long key = 0, id = 0, perms = 0, size = 0, creator = 0;
    // The fifth column is the creator's pid; an unreadable file gives 0.
    fields >> key >> id >> perms >> size >> creator;
    if (creator == getpid()) ++n;
  }
  return n;
}

}  // namespace x11::test
