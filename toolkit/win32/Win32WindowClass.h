// The one window class of this module, shared by the editor windows and
// their popups. It is registered on the module's own instance handle under
// a name that holds that handle, so that two copies of the plug-in in one
// host never share a class (and so a window procedure). It is registered
// with the first window and unregistered when the last one is gone: a host
// may unload the module afterwards.
//
// Each window carries its TWin32MessageTarget (given as the creation
// parameter); the class's window procedure hands it every message and keeps
// any exception from crossing into the host or the system.
#pragma once

#include <string>

#include "toolkit/win32/Win32Api.h"

namespace win32 {

class TWin32MessageTarget {
 public:
  // Answers one message; calls DefWindowProcW for what it does not handle.
  virtual ~TWin32MessageTarget() = default;
  virtual LRESULT HandleMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) = 0;
};

// The module this code lives in (the plug-in's DLL, or the test program).
HINSTANCE ModuleInstance();

// A counted hold on the class: the first registers it, the last one's end
// unregisters it. Holders outlive their windows.
class TWin32WindowClass {
 public:
  // Throws std::runtime_error when the class cannot be registered.
  TWin32WindowClass();
  ~TWin32WindowClass();
  TWin32WindowClass(const TWin32WindowClass&) = delete;
  TWin32WindowClass& operator=(const TWin32WindowClass&) = delete;

  // The class name: "GrimliftEditor." and the module handle in hex.
  static const std::wstring& Name();
  // Makes a window of the class whose messages go to Target.
  HWND Create(TWin32MessageTarget& Target, DWORD ExStyle, const std::wstring& Caption, DWORD Style,
              int X, int Y, int Width, int Height, HWND Parent) const;
  // Holds not yet given back (one per window object alive), in this process.
  static int Holders();
};

}  // namespace win32
