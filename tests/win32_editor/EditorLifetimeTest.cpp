// The editor's window over its life in a Windows host: opened and closed
// many times, two at once, a host that destroys its window first, and
// parameter changes from the host's other threads, applied by effEditIdle
// or, for hosts that never send it, by the window's timer.
#include <thread>

#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

class EditorLifetime : public WineEditorTest {};

// Top-level windows of the DLL's class on this thread, shown or not.
int EditorTopLevelWindows() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM n) -> BOOL {
        if (IsEditorClass(w)) ++*reinterpret_cast<int*>(n);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(EditorLifetime, TwoHundredOpenCloseCyclesLeaveNoWindowClassOrGdiObject) {
  const HWND panel = Panel();
  // One cycle with a tooltip first: what the process keeps for good (the
  // decoded artwork, the system's own caches) is made then.
  OpenEditor(*plugin, panel);
  XdoTool(At(kBylineX, kBylineY));
  ASSERT_TRUE(PumpUntil([] { return !Popups().empty(); }, 5000));
  plugin->Dispatch(vst2::effEditClose);
  PumpFor(30);
  const int gdi = GdiObjects();
  ASSERT_GT(gdi, 0);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(OpenEditor(*plugin, panel), 1);
    ASSERT_NE(EditorWindow(panel), nullptr);
    if (i % 20 == 0) {
      // Now and then with a tooltip up when it closes.
      XdoTool(At(kBylineX + 1 - 2 * (i % 40 / 20), kBylineY));
      ASSERT_TRUE(PumpUntil([] { return !Popups().empty(); }, 5000)) << "cycle " << i;
    }
    PumpFor(0);
    plugin->Dispatch(vst2::effEditClose);
    ASSERT_EQ(GetWindow(panel, GW_CHILD), nullptr) << "cycle " << i;
    ASSERT_FALSE(ClassRegistered()) << "cycle " << i;
  }
  PumpFor(30);
  EXPECT_EQ(EditorTopLevelWindows(), 0);
  EXPECT_EQ(GdiObjects(), gdi);
  XdoTool(At(kBareX, kBareY, 1));
}

TEST_F(EditorLifetime, TwoInstancesRunSideBySide) {
  TInstance second;
  idled = {plugin.get(), &second};
  ASSERT_EQ(OpenEditor(*plugin, Panel(0)), 1);
  ASSERT_EQ(OpenEditor(second, Panel(1)), 1);
  const HWND first = EditorWindow(Panel(0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(EditorWindow(Panel(1)), nullptr);
  TakeAutomation();
  // The footswitch of the second one: only the second changes.
  XdoTool(At(kBypassX, kBypassY, 1) + " click 1");
  const auto reports = TakeAutomation();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Effect, second.Effect());
  EXPECT_EQ(second.Units(kBypass), 1.0f);
  EXPECT_EQ(plugin->Units(kBypass), 0.0f);
  EXPECT_TRUE(PumpUntil([&] { return Differences(Panel(1), {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) == 0; }, 5000));
  EXPECT_EQ(Differences(Panel(0), kDefaults), 0);
  // One closes: the other goes on, with the class still there.
  second.Dispatch(vst2::effEditClose);
  EXPECT_TRUE(ClassRegistered());
  XdoTool(At(kSwitchX, kSwitchY, 0) + " click 1");
  EXPECT_EQ(plugin->Units(kStereo), 1.0f);
  EXPECT_TRUE(PumpUntil([&] { return Differences(Panel(0), {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) == 0; }, 5000));
  plugin->Dispatch(vst2::effEditClose);
  EXPECT_FALSE(ClassRegistered());
}

TEST_F(EditorLifetime, AHostThatDestroysItsWindowFirstClosesCleanly) {
  OpenEditor(*plugin, Panel());
  PumpFor(30);
  const int gdi = GdiObjects();
  XdoTool(At(kBylineX, kBylineY));
  PumpUntil([] { return !Popups().empty(); }, 5000);
  DestroyWindow(Panel());
  // The editor lives on without a window: idle calls, host writes and its
  // own timer touch nothing that is gone.
  plugin->SetUnits(kTone, 5.0f);
  PumpFor(100);
  EXPECT_EQ(plugin->Units(kTone), 5.0f);
  EXPECT_EQ(EditorTopLevelWindows(), 0);
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_FALSE(ClassRegistered());
  EXPECT_LT(GdiObjects(), gdi);  // the framebuffer's two went with the editor
  // Opening again into a new window works as ever.
  ASSERT_EQ(OpenEditor(*plugin, Panel(1)), 1);
  EXPECT_TRUE(PumpUntil([&] { return Differences(Panel(1), {0.0f, 0.0f, 0.0f, 5.0f, 0.0f}) == 0; }, 5000));
}

struct TThreadCase {
  const char* Name;
  bool HostIdles;  // the host sends effEditIdle; else only the window's timer runs
};

class HostThread : public WineEditorTest, public ::testing::WithParamInterface<TThreadCase> {};

TEST_P(HostThread, ChangesFromAnotherThreadReachTheWindow) {
  if (!GetParam().HostIdles) idled.clear();
  OpenEditor(*plugin, Panel());
  PumpFor(30);
  const TEditorParameters values{-80.0f, 30.0f, 1.0f, -9.0f, 1.0f};
  std::thread automation([&] {
    for (int i = 0; i < 5; ++i) plugin->SetUnits(i, values[static_cast<std::size_t>(i)]);
  });
  automation.join();
  EXPECT_TRUE(PumpUntil([&] { return Differences(Panel(), values) == 0; }, 5000))
      << Differences(Panel(), values) << " pixels differ";
  ExpectParameters(*plugin, values, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Idle, HostThread,
                         ::testing::Values(TThreadCase{"WithEditIdle", true}, TThreadCase{"TimerOnly", false}),
                         [](const auto& p) { return p.param.Name; });

}  // namespace
}  // namespace win32_editor_test

namespace win32_editor_test {
namespace {

std::intptr_t QuietHost(vst2::AEffect*, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  return Opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// A second copy of the DLL in the same host (the same plug-in installed
// twice): each copy registers a class of its own and unregisters only its own.
TEST_F(EditorLifetime, TwoCopiesOfTheDllKeepTheirOwnClasses) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring copyPath = std::wstring(temp) + L"Grimlift-copy-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
  ASSERT_TRUE(CopyFileW(GRIMLIFT_DLL_PATH, copyPath.c_str(), FALSE));
  const HMODULE copy = LoadLibraryW(copyPath.c_str());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, GetModuleHandleW(L"Grimlift.dll"));
  const auto entry = reinterpret_cast<vst2::EntryProc>(reinterpret_cast<void (*)()>(GetProcAddress(copy, "VSTPluginMain")));
  ASSERT_NE(entry, nullptr);
  vst2::AEffect* other = entry(&QuietHost);
  ASSERT_NE(other, nullptr);
  other->dispatcher(other, vst2::effOpen, 0, 0, nullptr, 0.0f);

  ASSERT_EQ(OpenEditor(*plugin, Panel(0)), 1);
  ASSERT_EQ(other->dispatcher(other, vst2::effEditOpen, 0, 0, Panel(1), 0.0f), 1);
  const HWND first = EditorWindow(Panel(0)), second = EditorWindow(Panel(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  wchar_t firstClass[64] = {}, secondClass[64] = {};
  GetClassNameW(first, firstClass, 64);
  GetClassNameW(second, secondClass, 64);
  EXPECT_STRNE(firstClass, secondClass);
  EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrW(second, GCLP_HMODULE)), copy);
  // Both draw the pedal.
  EXPECT_TRUE(PumpUntil([&] { return Differences(Panel(0), kDefaults) == 0 && Differences(Panel(1), kDefaults) == 0; }, 5000));

  other->dispatcher(other, vst2::effEditClose, 0, 0, nullptr, 0.0f);
  EXPECT_TRUE(ClassRegistered());  // the first copy's class stays with its window
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  EXPECT_FALSE(GetClassInfoExW(copy, secondClass, &wc));
  XdoTool(At(kSwitchX, kSwitchY, 0) + " click 1");
  EXPECT_EQ(plugin->Units(kStereo), 1.0f);
  other->dispatcher(other, vst2::effClose, 0, 0, nullptr, 0.0f);
  FreeLibrary(copy);
  DeleteFileW(copyPath.c_str());
}

// A host that unloads the library with an instance and its editor still
// open. Nothing is destroyed under the loader lock (a host thread might
// still be inside the instance); the window stays, hidden, and no message
// to it reaches the unloaded code.
TEST_F(EditorLifetime, UnloadingWithTheEditorOpenLeavesAnInertWindow) {
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring copyPath = std::wstring(temp) + L"Grimlift-unload-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
  ASSERT_TRUE(CopyFileW(GRIMLIFT_DLL_PATH, copyPath.c_str(), FALSE));
  const HMODULE copy = LoadLibraryW(copyPath.c_str());
  ASSERT_NE(copy, nullptr);
  const auto entry = reinterpret_cast<vst2::EntryProc>(reinterpret_cast<void (*)()>(GetProcAddress(copy, "VSTPluginMain")));
  ASSERT_NE(entry, nullptr);
  vst2::AEffect* other = entry(&QuietHost);
  ASSERT_NE(other, nullptr);
  other->dispatcher(other, vst2::effOpen, 0, 0, nullptr, 0.0f);
  ASSERT_EQ(other->dispatcher(other, vst2::effEditOpen, 0, 0, Panel(1), 0.0f), 1);
  const HWND window = EditorWindow(Panel(1));
  ASSERT_NE(window, nullptr);
  PumpFor(60);

  FreeLibrary(copy);
  EXPECT_TRUE(IsWindow(window)) << "destroyed while the library went";
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); }));
  // Messages of every kind still come to the window: paint, timer ticks, input, its end.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kBypassX, kBypassY));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kBypassX, kBypassY));
  PumpFor(100);
  DestroyWindow(window);
  EXPECT_FALSE(IsWindow(window));
  DeleteFileW(copyPath.c_str());
}

}  // namespace
}  // namespace win32_editor_test
