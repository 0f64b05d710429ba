// Opens an address with the shell's "open" verb: no parent window, no
// arguments, no working directory, the normal show state. The result is
// not examined.
#include "toolkit/win32/Utf16.h"
#include "toolkit/win32/Win32Api.h"
#include <shellapi.h>

#include "toolkit/window/PlatformWindow.h"

namespace window {

void OpenURL(const std::string& Address) {
  const std::wstring address = win32::Utf16(Address);
  if (address.empty()) return;
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace window
