// Catches the X errors of one Display for the lifetime of a scope. Xlib's
// default error handler ends the process, and the error handler is global:
// our handler is installed only while some trap lives (on any thread),
// records the errors of the trapped Displays, hands any other Display's
// error to the handler that was installed before, and that handler is put
// back when the last trap ends. Errors arrive asynchronously, so Sync()
// (and the destructor) wait for the server to answer every request made so
// far. Every request of the editor window is made inside a trap.
//
// The same holds for a broken connection (the server killed, a remote
// session dropped): Xlib's default reaction prints a message and ends the
// process. While a trap lives, the loss of a trapped Display's connection
// is only recorded (ConnectionLost) and the Xlib call returns; the Display
// must then see no more requests but XCloseDisplay. SurviveConnectionLoss
// sets the Display's own exit hook, which Xlib calls after the handler, to
// return as well.
#pragma once

#include <X11/Xlib.h>

namespace x11 {

class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  // Syncs (unless DisplayClosed was called or the connection is lost) and
  // restores the previous handlers.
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

  // Makes Xlib return, instead of ending the process, once the handlers
  // have seen display's connection break. Call it once, right after
  // XOpenDisplay.
  static void SurviveConnectionLoss(Display* display);

 private:
  static int Handler(Display* display, XErrorEvent* error);
  static int IOHandler(Display* display);

  Display* FDisplay;
  TX11ErrorTrap* FOuter = nullptr;
  Display* FOwnDisplay;  // kept after DisplayClosed to match late errors
  int FErrors = 0;
  bool FConnectionLost = false;
};

}  // namespace x11
