#include "host/x11/X11ErrorTrap.h"

#include <mutex>

namespace x11 {

namespace {

// The innermost trap of this thread. Traps nest strictly (they are scoped).
thread_local TX11ErrorTrap* tInnermost = nullptr;

// Editors on different threads may hold traps at the same time: the first
// trap to start installs the handler and the last to end restores the one
// that was there before, so the host's handler is never lost.
std::mutex gLock;
int gActive = 0;
XErrorHandler gSaved = nullptr;

XErrorHandler Saved() {
  std::lock_guard<std::mutex> lock(gLock);
  return gSaved;
}

}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display), FOwnDisplay(display) {
  FOuter = tInnermost;
  tInnermost = this;
  std::lock_guard<std::mutex> lock(gLock);
  if (gActive++ == 0) gSaved = XSetErrorHandler(&TX11ErrorTrap::Handler);
}

TX11ErrorTrap::~TX11ErrorTrap() {
  if (FDisplay) XSync(FDisplay, False);
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (--gActive == 0) {
      // A handler another thread installed meanwhile stays in place.
      const XErrorHandler current = XSetErrorHandler(gSaved);
      if (current != &TX11ErrorTrap::Handler) XSetErrorHandler(current);
      gSaved = nullptr;
    }
  }
  tInnermost = FOuter;
}

bool TX11ErrorTrap::Sync() {
  if (FDisplay) XSync(FDisplay, False);
  return Failed();
}

int TX11ErrorTrap::Handler(Display* display, XErrorEvent* error) {
  for (TX11ErrorTrap* trap = tInnermost; trap; trap = trap->FOuter) {
    if (trap->FOwnDisplay == display) {
      ++trap->FErrors;
      return 0;
    }
  }
  // Another Display's error (the host's own connection): the handler that
  // was there before ours decides, as it would have without the trap.
  const XErrorHandler forward = Saved();
  return forward ? forward(display, error) : 0;
}

}  // namespace x11
