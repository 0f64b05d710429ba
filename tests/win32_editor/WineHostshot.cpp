// grimlift-wine-hostshot DLL OUT.png: the editor as a Windows host shows
// it, for the README. Loads the DLL, opens an instance with its defaults,
// opens the editor through the dispatcher into a panel of a host window
// with a caption strip of its own, lets the host's loop run for a moment
// and writes the host window, read back with BitBlt, as a PNG file.
// Run it under Wine on an X server (scripts/wine-x11-run.sh).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "toolkit/image/PngImage.h"
#include "formats/vst2/Vst2Interface.h"
#include "toolkit/win32/Win32Api.h"
#include "tests/win32_editor/WindowPixels.h"

namespace {

constexpr int kMargin = 8, kCaption = 26, kEditorWidth = 222, kEditorHeight = 294;
constexpr int kWidth = kEditorWidth + 2 * kMargin, kHeight = kCaption + kEditorHeight + kMargin;

std::intptr_t HostCallback(vst2::AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  return Opcode == vst2::audioMasterVersion ? 2400 : 0;
}

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && GetParent(window) == nullptr) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT all{0, 0, kWidth, kHeight}, caption{0, 0, kWidth, kCaption};
    HBRUSH face = CreateSolidBrush(RGB(212, 208, 200)), bar = CreateSolidBrush(RGB(10, 36, 106));
    FillRect(dc, &all, face);
    FillRect(dc, &caption, bar);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT text{6, 0, kWidth, kCaption};
    DrawTextW(dc, L"Grimlift \x2014 Windows test host", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SelectObject(dc, old);
    DeleteObject(face);
    DeleteObject(bar);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: grimlift-wine-hostshot Grimlift.dll OUT.png\n");
    return 2;
  }
  const HMODULE library = LoadLibraryW(argv[1]);
  const auto entry = library ? reinterpret_cast<vst2::EntryProc>(reinterpret_cast<void (*)()>(
                                   GetProcAddress(library, "VSTPluginMain")))
                             : nullptr;
  vst2::AEffect* effect = entry ? entry(&HostCallback) : nullptr;
  if (!effect) {
    std::fprintf(stderr, "cannot load the plug-in\n");
    return 1;
  }
  effect->dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0.0f);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &HostProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"GrimliftHostshot";
  RegisterClassExW(&wc);
  const HWND host = CreateWindowExW(0, wc.lpszClassName, L"Grimlift", WS_POPUP | WS_VISIBLE, 20, 20, kWidth, kHeight,
                                    nullptr, nullptr, wc.hInstance, nullptr);
  const HWND panel = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, kMargin, kCaption, kEditorWidth,
                                     kEditorHeight, host, nullptr, wc.hInstance, nullptr);
  effect->dispatcher(effect, vst2::effEditOpen, 0, 0, panel, 0.0f);

  // The host's loop runs for a moment, idling the editor as hosts do.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    effect->dispatcher(effect, vst2::effEditIdle, 0, 0, nullptr, 0.0f);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }

  const gui::TBitmap picture = wintest::ReadWindowPixels(host, kWidth, kHeight);

  effect->dispatcher(effect, vst2::effEditClose, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
  const std::vector<unsigned char> png = image::EncodePng(picture);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write the picture\n");
    return 1;
  }
  return 0;
}
