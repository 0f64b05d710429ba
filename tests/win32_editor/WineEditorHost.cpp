#include "tests/win32_editor/WineEditorHost.h"

#include <winternl.h>

#include <chrono>
#include <mutex>

#include "tests/win32_editor/WindowPixels.h"

namespace win32_editor_test {

namespace {

constexpr float kMin[5] = {-200.0f, -100.0f, 0.0f, -15.0f, 0.0f};
constexpr float kMax[5] = {200.0f, 100.0f, 1.0f, 15.0f, 1.0f};

// --- the plug-in library and the host's callback --------------------------------

HMODULE Library() {
  static const HMODULE library = LoadLibraryW(GRIMLIFT_DLL_PATH);
  return library;
}

std::mutex gAutomationLock;
std::vector<TAutomation> gAutomation;  // guarded by gAutomationLock
std::function<void(const TAutomation&)> gAnswer;  // on the host's thread only

std::intptr_t HostCallback(vst2::AEffect* Effect, std::int32_t Opcode, std::int32_t Index, std::intptr_t,
                           void*, float Opt) {
  if (Opcode == vst2::audioMasterVersion) return 2400;
  if (Opcode == vst2::audioMasterAutomate) {
    const TAutomation report{Effect, Index, Opt};
    {
      const std::lock_guard<std::mutex> lock(gAutomationLock);
      gAutomation.push_back(report);
    }
    if (gAnswer) gAnswer(report);
  }
  return 0;
}

// --- the barrier key ---------------------------------------------------------------

int gBarriers = 0;  // F9 releases the host's loop has taken

void Dispatch(MSG& msg) {
  if (msg.message == WM_KEYUP && msg.wParam == VK_F9) ++gBarriers;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

std::vector<THostKey> gHostKeys;  // key messages the host's windows received

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_CHAR) gHostKeys.push_back(THostKey{message, wParam});
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(window, &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &HostProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"GrimliftTestHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

float ToHost(int Index, float Units) { return (Units - kMin[Index]) / (kMax[Index] - kMin[Index]); }
float ToUnits(int Index, float Host) { return kMin[Index] + Host * (kMax[Index] - kMin[Index]); }

gui::TBitmap Offscreen(const TEditorParameters& Values) {
  gui::TBitmap b = grimlift::RenderEditor(Values);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Row(y)[x].a = 255;
  return b;
}

bool IsEditorClass(HWND Window) {
  wchar_t name[64] = {};
  GetClassNameW(Window, name, 64);
  return wcsncmp(name, L"GrimliftEditor.", 15) == 0;
}

std::vector<HWND> Popups() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM list) -> BOOL {
        if (IsWindowVisible(w) && IsEditorClass(w))
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

int CountDifferences(const gui::TBitmap& A, const gui::TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return A.Width() * A.Height() + 1;
  int n = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (!(A.Row(y)[x] == B.Row(y)[x])) ++n;
  return n;
}

// --- instances -----------------------------------------------------------------------

TInstance::TInstance() {
  const auto entry = reinterpret_cast<vst2::EntryProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(Library(), "VSTPluginMain")));
  if (entry) FEffect = entry(&HostCallback);
  if (FEffect) Dispatch(vst2::effOpen);
}

TInstance::~TInstance() {
  if (FEffect) Dispatch(vst2::effClose);
}

std::intptr_t TInstance::Dispatch(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value, void* Ptr,
                                  float Opt) const {
  return FEffect->dispatcher(FEffect, Opcode, Index, Value, Ptr, Opt);
}
void TInstance::Set(int Index, float HostValue) const { FEffect->setParameter(FEffect, Index, HostValue); }
float TInstance::Get(int Index) const { return FEffect->getParameter(FEffect, Index); }
std::string TInstance::Display(int Index) const {
  char text[64] = {};
  Dispatch(vst2::effGetParamDisplay, Index, 0, text);
  return text;
}

// --- the fixture -----------------------------------------------------------------------

HWND WineEditorTest::HostWindow() {
  // Made once and left to the end of the process: without a window manager,
  // Wine waits for one when a top-level window is hidden or destroyed.
  static const HWND host = [] {
    RegisterHostClass();
    const HWND w = CreateWindowExW(0, L"GrimliftTestHost", L"Grimlift test host", WS_POPUP | WS_VISIBLE,
                                   kHostX, kHostY, kPanelX[1] + kPanelWidth + 10, kPanelHeight + 20, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(w);
    SetFocus(w);
    return w;
  }();
  return host;
}

void WineEditorTest::SetUp() {
  ASSERT_NE(Library(), nullptr) << "cannot load " << GRIMLIFT_DLL_PATH;
  ASSERT_NE(HostWindow(), nullptr);
  // Wine hands keys to its foreground window, whichever X window has the X
  // focus: a window of another process that was activated after the host's
  // (a console window, say) keeps the keys from the host's even after it is
  // gone.
  ASSERT_EQ(GetForegroundWindow(), HostWindow()) << "another window has taken the keyboard";
  SetFocus(HostWindow());
  static bool focused = false;
  if (!focused) {
    // The X keyboard focus goes to the host's X window for good, so that
    // keys (the barrier among them) reach it wherever the pointer is.
    const auto xid = reinterpret_cast<UINT_PTR>(GetPropW(HostWindow(), L"__wine_x11_whole_window"));
    ASSERT_NE(xid, 0u) << "the host's window has no X window";
    XdoTool("windowfocus " + std::to_string(xid));
    focused = !HasFatalFailure();
  }
  TakeAutomation();
  plugin = std::make_unique<TInstance>();
  ASSERT_NE(plugin->Effect(), nullptr);
  idled = {plugin.get()};
  // The pointer starts on the host's frame, away from every editor.
  XdoTool("mousemove " + std::to_string(kHostX + 5) + " " + std::to_string(kHostY + kPanelHeight + 15));
}

void WineEditorTest::AnswerAutomation(std::function<void(const TAutomation&)> Answer) {
  gAnswer = std::move(Answer);
}

void WineEditorTest::TearDown() {
  gAnswer = nullptr;
  idled.clear();
  plugin.reset();
  for (HWND& panel : FPanels) {
    if (panel) DestroyWindow(panel);
    panel = nullptr;
  }
  PumpFor(0);
}

std::vector<THostKey> WineEditorTest::TakeHostKeys() {
  std::vector<THostKey> keys;
  keys.swap(gHostKeys);
  return keys;
}

HWND WineEditorTest::Panel(int Which) {
  HWND& panel = FPanels[Which];
  if (!panel)
    panel = CreateWindowExW(0, L"GrimliftTestHost", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kPanelX[Which],
                            kPanelY, kPanelWidth, kPanelHeight, HostWindow(), nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  return panel;
}

std::intptr_t WineEditorTest::OpenEditor(const TInstance& Instance, HWND PanelWindow) {
  vst2::ERect* rect = nullptr;
  Instance.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
  return Instance.Dispatch(vst2::effEditOpen, 0, 0, PanelWindow);
}

HWND WineEditorTest::EditorWindow(HWND PanelWindow) {
  HWND first = GetWindow(PanelWindow, GW_CHILD);
  if (!first || GetWindow(first, GW_HWNDNEXT)) return nullptr;
  return first;
}

bool WineEditorTest::PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  using clock = std::chrono::steady_clock;
  const auto end = clock::now() + std::chrono::milliseconds(TimeoutMs);
  auto nextIdle = clock::now();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Dispatch(msg);
      if (Done()) return true;
    }
    if (clock::now() >= nextIdle) {
      for (const TInstance* instance : idled) instance->Dispatch(vst2::effEditIdle);
      nextIdle = clock::now() + std::chrono::milliseconds(idleMs);
      if (Done()) return true;
    }
    if (clock::now() >= end) return Done();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void WineEditorTest::PumpFor(int Ms) {
  PumpUntil([] { return false; }, Ms);
}

void WineEditorTest::XdoTool(const std::string& Arguments) {
  // Unix programs start from Wine without a process handle to wait on; the
  // F9 at the end tells when all of it has arrived.
  std::wstring command = L"/usr/bin/xdotool ";
  for (char c : Arguments + " key F9") command += static_cast<wchar_t>(c);
  const int before = gBarriers;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process))
      << "cannot run xdotool";
  // The handles Wine hands back for a Unix process are no handles of ours
  // (closing them may close an unrelated one, such as standard output).
  ASSERT_TRUE(PumpUntil([&] { return gBarriers > before; }, 10000))
      << "xdotool " << Arguments
      << (GetForegroundWindow() == HostWindow() ? "" : " (another window has taken the keyboard)");
}

std::string WineEditorTest::At(int X, int Y, int Which) {
  return "mousemove " + std::to_string(kHostX + kPanelX[Which] + X) + " " + std::to_string(kHostY + kPanelY + Y);
}

std::vector<TAutomation> WineEditorTest::TakeAutomation() {
  const std::lock_guard<std::mutex> lock(gAutomationLock);
  std::vector<TAutomation> result;
  result.swap(gAutomation);
  return result;
}

gui::TBitmap WineEditorTest::WindowPixels(HWND Window) {
  RECT client{};
  GetClientRect(Window, &client);
  return wintest::ReadWindowPixels(Window, client.right, client.bottom);
}

int WineEditorTest::Differences(HWND PanelWindow, const TEditorParameters& Values) {
  const HWND editor = EditorWindow(PanelWindow);
  if (!editor) return -1;
  return CountDifferences(WindowPixels(editor), Offscreen(Values));
}

void WineEditorTest::ExpectParameters(const TInstance& Instance, const TEditorParameters& Values, float Tolerance) {
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(Instance.Units(i), Values[static_cast<std::size_t>(i)], Tolerance) << "parameter " << i;
}

int WineEditorTest::GdiObjects() {
  // The process's GDI handle table, which the system shares with the
  // process (PEB.GdiSharedHandleTable): an entry of 24 bytes per handle,
  // its type byte non-zero while the object lives.
  using TQuery = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<TQuery>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return -1;
  const auto* peb = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
  const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + 0xF8);
  if (!table) return -1;
  const DWORD pid = GetCurrentProcessId();
  int count = 0;
  for (int i = 0; i < 0x10000; ++i) {
    const unsigned char* entry = table + 24 * i;
    const auto owner = *reinterpret_cast<const USHORT*>(entry + 8);
    if (entry[14] != 0 && (owner == 0 || owner == static_cast<USHORT>(pid & 0xFFFF) ||
                           owner == static_cast<USHORT>((pid >> 2) & 0xFFFF)))
      ++count;
  }
  return count;
}

bool WineEditorTest::ClassRegistered() {
  const HMODULE module = Library();
  wchar_t name[64];
  swprintf(name, 64, L"GrimliftEditor.%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(module)));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  return GetClassInfoExW(module, name, &wc) != 0;
}

}  // namespace win32_editor_test
