/*
 * Creates output files under a hidden temporary name beside the final path. commit() renames them
 * into place, and the destructor deletes any that were never committed. Uncommitted paths are also
 * kept in a fixed table of slots that a signal handler reads. On SIGINT, SIGTERM or SIGHUP the
 * handler unlinks each claimed path and then re-raises the signal.
 */
#include "tools/render/TempFile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tools/render/RenderError.h"

namespace render {
namespace {

// Paths of the temporary files not yet committed, for the signal handler.
// Slots are claimed and released on the main thread only.
constexpr int kSlots = 4;
constexpr size_t kPathMax = 4096;
// Fixed storage, so the handler only reads memory and calls unlink, with no allocation.
std::array<std::array<char, kPathMax>, kSlots> pendingPaths{};
volatile std::sig_atomic_t pendingUsed[kSlots] = {};

extern "C" void removePendingAndExit(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (pendingUsed[i]) unlink(pendingPaths[i].data());
  }
  // Restoring the default action and re-raising lets the process end with the signal's own status.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installHandlersOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, removePendingAndExit);
}

int claimSlot(const std::string& path) {
  // Returns -1 when the path is too long or all four slots are taken. That file is then not
  // removed on a signal, though the destructor still removes it.
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!pendingUsed[i]) {
      // The path and its terminator are copied before the flag is set, so the handler never reads
      // a half-written path.
      std::memcpy(pendingPaths[i].data(), path.c_str(), path.size() + 1);
      pendingUsed[i] = 1;
      return i;
    }
  }
  return -1;
}

void releaseSlot(int slot) {
  if (slot >= 0) pendingUsed[slot] = 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // Examples: "out.wav" gives ".", "/out.wav" gives "/", "mix/out.wav" gives "mix".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TempFile::TempFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  installHandlersOnce();
  const std::string folder = folderOf(finalPath_);
  // Example: "mix/out.wav" gives "mix/.out.wav.XXXXXX"; mkstemp overwrites the X's in a writable
  // copy.
  std::string pattern = folder + "/." + baseOf(finalPath_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    throw RenderError("cannot write into folder " + folder + ": " + std::strerror(errno));
  }
  tempPath_ = name.data();
  slot_ = claimSlot(tempPath_);
}

TempFile::~TempFile() {
  if (fd_ >= 0) close(fd_);
  // Without commit() the temporary file is removed, including when an exception unwinds past the
  // owner.
  if (!committed_) unlink(tempPath_.c_str());
  releaseSlot(slot_);
}

int TempFile::releaseFd() {
  const int fd = fd_;
  // After this the destructor no longer closes the descriptor.
  fd_ = -1;
  return fd;
}

void TempFile::commit() {
  // mkstemp creates the file for its owner only; an output file gets the
  // permissions any new file would get under the user's umask.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(tempPath_.c_str(), 0666 & ~mask);
  // The temporary file is in the destination folder, so rename replaces the final name in one
  // step.
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    throw RenderError("cannot create " + finalPath_ + ": " + std::strerror(errno));
  }
  committed_ = true;
  releaseSlot(slot_);
  slot_ = -1;
}

}  // namespace render
