// Builds without a platform window library: the editor cannot be shown in a
// host's window (the host binding answers the open request all the same)
// and no browser is started.
#include <stdexcept>

#include "toolkit/window/PlatformWindow.h"

namespace window {

std::unique_ptr<TPlatformWindow> CreatePlatformWindow(gui::TForm&, void*) {
  throw std::runtime_error("this build has no platform window");
}

void OpenURL(const std::string&) {}

}  // namespace window
