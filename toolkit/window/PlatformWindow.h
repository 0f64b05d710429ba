// The native window an editor form lives in. One implementation per
// platform (X11 on Linux, Win32 on Windows); the form and its controls never
// see a native handle or message.
#pragma once

#include <memory>
#include <string>

namespace gui {
class TForm;
}

namespace window {

// What a delivery of events to the form runs inside when it comes from the
// platform on its own (a window procedure, a timer) rather than from a call
// of the form's owner. What the form does with an event may lead its owner
// to close the form (and the window with it) while the delivery is still
// under way; the scope keeps both whole until Deliver's run ends and may
// free them then, before Deliver returns. So a window touches nothing of
// its own (no member, no `this`) once Deliver has returned.
class TDeliveryScope {
 public:
  // Runs Run(Context) inside the scope.
  virtual void Deliver(void (*Run)(void* Context), void* Context) = 0;
  // The owner has closed the form (and will destroy the window once the
  // delivery under way ends): the window hands the form nothing more, also
  // of what is still queued, and opens or holds nothing. Asked after each
  // event the form handled, inside Pump too.
  virtual bool Closed() const noexcept { return false; }

 protected:
  ~TDeliveryScope() = default;
};

class TPlatformWindow {
 public:
  virtual ~TPlatformWindow() = default;
  // Delivers every pending native event to the form and presents what the
  // form has redrawn. Never blocks; call it on the thread that created the
  // window, which is the only thread that may touch the window or the form.
  virtual void Pump() = 0;
  // The scope of deliveries made outside Pump (none by default). A window
  // that delivers events only inside Pump runs none in it, but still asks it
  // whether the form was closed.
  void SetDeliveryScope(TDeliveryScope* Scope) noexcept { FDeliveryScope = Scope; }
  // Takes the window out of sight. The one call allowed on any thread, even
  // while the window's own thread is using it.
  virtual void HideFromAnyThread() noexcept {}
  // Whether another thread may destroy the window while its own thread is
  // not using it (false where a window belongs to the thread that made it).
  virtual bool DestroyableOnAnyThread() const noexcept { return true; }
  // The library is being unloaded while the window lives (the host never
  // closed its editor): makes the window inert and hidden without
  // destroying it or waiting for its thread, so no message reaches code
  // that goes with the library. Any thread.
  virtual void OrphanAtUnload() noexcept {}
  // For owners whose host pumps the window when there is something to read
  // rather than on a clock of its own: a descriptor that becomes readable
  // as events for the window arrive (the X11 window's display connection),
  // -1 where there is none, and none any more once the window's connection
  // is lost. Its thread.
  virtual int EventDescriptor() const noexcept { return -1; }
  // Events taken in from that descriptor already and waiting in this
  // process for the next Pump, of which the descriptor tells no more. Its
  // thread.
  virtual bool EventsWaiting() noexcept { return false; }
  // Shows or hides the window (a host's show and hide of its editor); a
  // hidden window lets go of the pointer and ends the press under way. Its
  // thread.
  virtual void SetShown(bool /*Shown*/) {}

 protected:
  TDeliveryScope* FDeliveryScope = nullptr;
};

// Makes a borderless child window of Parent (an X11 Window id on Linux, an
// HWND on Windows) at 0, 0 with the form's client size, shows it and
// presents the form. Throws std::runtime_error when no window can be made.
std::unique_ptr<TPlatformWindow> CreatePlatformWindow(gui::TForm& Form, void* Parent);

// Opens Address in the user's browser without a shell, the address being
// the opener's only argument; the outcome is not reported.
void OpenURL(const std::string& Address);

}  // namespace window
