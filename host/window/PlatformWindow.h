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

class TPlatformWindow {
 public:
  virtual ~TPlatformWindow() = default;
  // Delivers every pending native event to the form and presents what the
  // form has redrawn. Never blocks; call it on the thread that created the
  // window, which is the only thread that may touch the window or the form.
  virtual void Pump() = 0;
};

// Makes a borderless child window of Parent (an X11 Window id on Linux, an
// HWND on Windows) at 0, 0 with the form's client size, shows it and
// presents the form. Throws std::runtime_error when no window can be made.
std::unique_ptr<TPlatformWindow> CreatePlatformWindow(gui::TForm& Form, void* Parent);

// Opens Address in the user's browser without a shell, the address being
// the opener's only argument; the outcome is not reported.
void OpenURL(const std::string& Address);

}  // namespace window
