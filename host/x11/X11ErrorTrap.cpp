#include "host/x11/X11ErrorTrap.h"

#include <mutex>

namespace x11 {

namespace {

// The innermost trap of this thread. Traps nest strictly (they are scoped).
thread_local TX11ErrorTrap* tInnermost = nullptr;

// Editors on different threads may hold traps at the same time: the first
// trap to start installs the handlers and the last to end restores the ones
// that were there before, so the host's handlers are never lost.
std::mutex gLock;
int gActive = 0;
XErrorHandler gSaved = nullptr;
XIOErrorHandler gSavedIO = nullptr;

XErrorHandler Saved() {
  std::lock_guard<std::mutex> lock(gLock);
  return gSaved;
}

XIOErrorHandler SavedIO() {
  std::lock_guard<std::mutex> lock(gLock);
  return gSavedIO;
}

void KeepProcess(Display*, void*) {}

}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display), FOwnDisplay(display) {
  FOuter = tInnermost;
  tInnermost = this;
  std::lock_guard<std::mutex> lock(gLock);
  if (gActive++ == 0) {
    gSaved = XSetErrorHandler(&TX11ErrorTrap::Handler);
    gSavedIO = XSetIOErrorHandler(&TX11ErrorTrap::IOHandler);
  }
}

TX11ErrorTrap::~TX11ErrorTrap() {
  if (FDisplay && !FConnectionLost) XSync(FDisplay, False);
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (--gActive == 0) {
      // Handlers another thread installed meanwhile stay in place.
      const XErrorHandler current = XSetErrorHandler(gSaved);
      if (current != &TX11ErrorTrap::Handler) XSetErrorHandler(current);
      const XIOErrorHandler currentIO = XSetIOErrorHandler(gSavedIO);
      if (currentIO != &TX11ErrorTrap::IOHandler) XSetIOErrorHandler(currentIO);
      gSaved = nullptr;
      gSavedIO = nullptr;
    }
  }
  tInnermost = FOuter;
}

void TX11ErrorTrap::SurviveConnectionLoss(Display* display) {
  XSetIOErrorExitHandler(display, &KeepProcess, nullptr);
}

bool TX11ErrorTrap::Sync() {
  if (FDisplay && !FConnectionLost) XSync(FDisplay, False);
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

int TX11ErrorTrap::IOHandler(Display* display) {
  // Xlib calls it on the thread whose call found the connection broken.
  bool ours = false;
  for (TX11ErrorTrap* trap = tInnermost; trap; trap = trap->FOuter) {
    if (trap->FOwnDisplay == display) {
      trap->FConnectionLost = true;
      ++trap->FErrors;
      ours = true;
    }
  }
  if (ours) return 0;
  // The host's own connection: its handler, or Xlib's default, decides.
  const XIOErrorHandler forward = SavedIO();
  return forward ? forward(display) : 0;
}

}  // namespace x11
