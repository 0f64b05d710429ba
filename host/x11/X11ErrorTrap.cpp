#include "host/x11/X11ErrorTrap.h"

#include <atomic>

namespace x11 {

namespace {

// The innermost trap of this thread. Traps nest strictly (they are scoped).
thread_local TX11ErrorTrap* tInnermost = nullptr;
// The handler that was in place before the outermost trap, for errors that
// reach our handler on a thread without a trap.
std::atomic<XErrorHandler> gForward{nullptr};

}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display), FOwnDisplay(display) {
  // Errors of earlier requests belong to whoever made them: deliver them to
  // the handler in place before taking over.
  if (FDisplay) XSync(FDisplay, False);
  FOuter = tInnermost;
  tInnermost = this;
  FPrevious = XSetErrorHandler(&TX11ErrorTrap::Handler);
  if (FPrevious != &TX11ErrorTrap::Handler) gForward.store(FPrevious);
}

TX11ErrorTrap::~TX11ErrorTrap() {
  if (FDisplay) XSync(FDisplay, False);
  XSetErrorHandler(FPrevious);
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
  const XErrorHandler forward = gForward.load();
  return forward ? forward(display, error) : 0;
}

}  // namespace x11
