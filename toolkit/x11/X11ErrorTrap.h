// Catches the X errors of one Display for the lifetime of a scope. Xlib's
// default error handler ends the process, and the error handler is global:
// so this code never installs one. A Display of ours is prepared once
// (Prepare) so that every error on it, whichever Xlib call reads it, goes
// to a hook of that Display alone, which counts it on the trap of the
// calling thread and drops it; the host's handler never hears of our
// Display, and its own errors never pass through this library. Errors
// arrive asynchronously, so Sync() (and the destructor) wait for the
// server to answer every request made so far. Every request of the editor
// window is made inside a trap.
//
// A broken connection (the server killed, a remote session dropped) has
// only a global handler in Xlib, whose default ends the process. While
// some trap lives (on any thread), a handler of ours stands in front of
// the one that was there: the loss of a trapped Display's connection is
// only recorded (ConnectionLost) and the Xlib call returns (the Display
// must then see no more requests but XCloseDisplay); any other Display's
// loss goes to the handler that was there before. The last trap to end
// puts that handler back. Should another party have installed its own
// handler meanwhile (keeping ours, to put back later), ours goes on
// forwarding to the one before it, never to nothing, and the library
// stays loaded for the rest of the process, so that the handler never
// points at unloaded code.
#pragma once

#include <X11/Xlib.h>

namespace x11 {

class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  // Syncs (unless DisplayClosed was called or the connection is lost) and
  // restores the previous connection-loss handler.
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Waits until the server has handled every request so far; returns true
  // when any request failed since the trap was set (or since Clear).
  bool Sync();
  bool Failed() const { return FErrors > 0; }
  int Errors() const { return FErrors; }
  void Clear() { FErrors = 0; }
  // The Display has been closed within the trap: do not sync on release.
  void DisplayClosed() { FDisplay = nullptr; }
  // The connection to the server broke within the trap.
  bool ConnectionLost() const { return FConnectionLost; }

  // Hooks display's errors, and makes Xlib return instead of ending the
  // process once its connection breaks. Call it once, right after
  // XOpenDisplay, before any request on it.
  static void Prepare(Display* display);
  // The library was pinned in memory (a handler of ours may be held by
  // another party).
  static bool LibraryPinned();

 private:
  static int IOHandler(Display* display);

  Display* FDisplay;
  TX11ErrorTrap* FOuter = nullptr;
  Display* FOwnDisplay;  // kept after DisplayClosed to match late errors
  int FErrors = 0;
  bool FConnectionLost = false;

  friend struct TX11ErrorHooks;
};

}  // namespace x11
