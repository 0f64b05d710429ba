/*
 * Registers one window class per loaded module and sends each of its windows' messages to the
 * TWin32MessageTarget given at creation. Holders are counted under a mutex: the first constructor
 * registers the class and the last destructor unregisters it. Create passes the target's address
 * as the creation parameter. WindowProcedure stores it in GWLP_USERDATA on WM_NCCREATE and clears
 * it on WM_NCDESTROY. A message with no stored target goes to DefWindowProcW.
 */
#include "toolkit/win32/Win32WindowClass.h"

#include <cwchar>
#include <mutex>
#include <stdexcept>

namespace win32 {

namespace {

std::mutex gClassLock;
int gHolders = 0;  // guarded by gClassLock

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Stored before the read below, so WM_NCCREATE itself already reaches the target.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* target = reinterpret_cast<TWin32MessageTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Cleared after the read, so WM_NCDESTROY still reaches the target, but any later message falls
  // to DefWindowProcW.
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (target == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  try {
    return target->HandleMessage(window, message, wParam, lParam);
  } catch (...) {
    // Nothing of ours unwinds through the system's or the host's frames.
    return message == WM_NCDESTROY ? 0 : DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

HINSTANCE ModuleInstance() {
  HMODULE module = nullptr;
  // Looks up the module containing WindowProcedure's address without adding a reference; on
  // failure the result stays null.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&WindowProcedure), &module);
  return module;
}

const std::wstring& TWin32WindowClass::Name() {
  // Built once; a handle of 0x7ff8a0000000 gives the suffix "7ff8a0000000", which fits the
  // 64-character buffer with room to spare.
  static const std::wstring name = [] {
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"GrimliftEditor.%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(ModuleInstance())));
    return std::wstring(text);
  }();
  return name;
}

TWin32WindowClass::TWin32WindowClass() {
  const std::lock_guard<std::mutex> lock(gClassLock);
  if (gHolders == 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WindowProcedure;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // Name's static string outlives the registration, so this pointer stays valid.
    wc.lpszClassName = Name().c_str();
    // No background brush: the picture covers every pixel. No CS_DBLCLKS:
    // double clicks are told from the message times.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw std::runtime_error("cannot register the editor's window class");
  }
  // Reached only when registration succeeded or the class already existed; a throw leaves the
  // count unchanged.
  ++gHolders;
}

TWin32WindowClass::~TWin32WindowClass() {
  const std::lock_guard<std::mutex> lock(gClassLock);
  // Only the last holder unregisters, under the same lock that guards registration.
  if (--gHolders == 0) UnregisterClassW(Name().c_str(), ModuleInstance());
}

int TWin32WindowClass::Holders() {
  const std::lock_guard<std::mutex> lock(gClassLock);
  return gHolders;
}

HWND TWin32WindowClass::Create(TWin32MessageTarget& Target, DWORD ExStyle, const std::wstring& Caption,
                               DWORD Style, int X, int Y, int Width, int Height, HWND Parent) const {
  return CreateWindowExW(ExStyle, Name().c_str(), Caption.c_str(), Style, X, Y, Width, Height, Parent,
                         nullptr, ModuleInstance(), &Target);
}

}  // namespace win32
