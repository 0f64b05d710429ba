#include "toolkit/x11/X11ErrorTrap.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

// Xlib's extension interface: the per-Display hook that turns an error from
// its wire form, and may drop it before any handler sees it.
#include <X11/Xlibint.h>

namespace x11 {

namespace {

// The innermost trap of this thread. Traps nest strictly (they are scoped).
thread_local TX11ErrorTrap* tInnermost = nullptr;
// Set while this thread's handler forwards a connection loss.
thread_local bool tForwarding = false;

// Editors on different threads may hold traps at the same time: the first
// trap to start installs the connection-loss handler and the last to end
// restores the one that was there before.
std::mutex gLock;
int gActive = 0;
// The handler ours stands in front of; kept after the traps end, since
// another party may put ours back later.
XIOErrorHandler gSavedIO = nullptr;
std::atomic<bool> gPinned{false};

void KeepProcess(Display*, void*) {}

// Keeps the code of this library loaded until the process ends.
void PinLibrary() {
  if (gPinned.exchange(true)) return;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&KeepProcess), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

XIOErrorHandler SavedIO() {
  std::lock_guard<std::mutex> lock(gLock);
  return gSavedIO;
}

// At unload: a handler of ours still installed (no trap lives) goes.
struct TUnloadGuard {
  ~TUnloadGuard() {
    std::lock_guard<std::mutex> lock(gLock);
    if (gActive > 0 || gSavedIO == nullptr) return;
    XSetIOErrorHandler(gSavedIO);
  }
} gUnloadGuard;

}  // namespace

struct TX11ErrorHooks {
  // Every error of a prepared Display: counted on this thread's trap of
  // it and dropped (False: no handler is called).
  static Bool WireError(Display* display, XErrorEvent*, xError*) {
    for (TX11ErrorTrap* trap = tInnermost; trap; trap = trap->FOuter) {
      if (trap->FOwnDisplay == display) {
        ++trap->FErrors;
        break;
      }
    }
    return False;
  }
};

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display), FOwnDisplay(display) {
  FOuter = tInnermost;
  tInnermost = this;
  std::lock_guard<std::mutex> lock(gLock);
  if (gActive++ == 0) {
    const XIOErrorHandler previous = XSetIOErrorHandler(&TX11ErrorTrap::IOHandler);
    // Ours already there: put back by another party after an earlier
    // trap; the one before it is still the one saved then.
    if (previous != &TX11ErrorTrap::IOHandler) gSavedIO = previous;
  }
}

TX11ErrorTrap::~TX11ErrorTrap() {
  if (FDisplay && !FConnectionLost) XSync(FDisplay, False);
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (--gActive == 0) {
      const XIOErrorHandler current = XSetIOErrorHandler(gSavedIO);
      if (current != &TX11ErrorTrap::IOHandler) {
        // Another party's handler, installed meanwhile, stays; it may hold
        // ours to put back later.
        XSetIOErrorHandler(current);
        PinLibrary();
      }
    }
  }
  tInnermost = FOuter;
}

void TX11ErrorTrap::Prepare(Display* display) {
  for (int code = 1; code < 256; ++code) XESetWireToError(display, code, &TX11ErrorHooks::WireError);
  XSetIOErrorExitHandler(display, &KeepProcess, nullptr);
}

bool TX11ErrorTrap::LibraryPinned() { return gPinned.load(); }

bool TX11ErrorTrap::Sync() {
  if (FDisplay && !FConnectionLost) XSync(FDisplay, False);
  return Failed();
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
  if (ours || tForwarding) return 0;
  // Another Display (the host's own connection): the handler that was
  // there before ours decides, as it would have without the trap. Never
  // null: Xlib reports its default as the previous one.
  const XIOErrorHandler forward = SavedIO();
  if (forward == nullptr || forward == &TX11ErrorTrap::IOHandler) return 0;
  tForwarding = true;
  const int answer = forward(display);
  tForwarding = false;
  return answer;
}

}  // namespace x11
