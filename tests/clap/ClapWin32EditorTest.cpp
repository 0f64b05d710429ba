// The editor as a Windows CLAP host embeds it, under Wine on a private
// Xvfb: Grimlift.clap loaded by the test host, the editor made with create,
// set_parent into a panel of the host's top-level window and shown; the
// host's thread only dispatches its messages (the editor's window pumps
// itself with its own timer; the host offers no timers). The window's
// pixels are read back with BitBlt and compared with the editor drawn
// offscreen; the mouse is posted to it as the system would send it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ParameterTable.h"
#include "editor/EditorSnapshot.h"
#include "tests/clap/ClapTestSupport.h"
#include "tests/win32_editor/WindowPixels.h"
#include "toolkit/win32/Win32Api.h"

namespace clap_test {
namespace {

using grimlift::TEditorParameters;
using namespace grimlift;

constexpr int kBypassX = 111, kBypassY = 166;
constexpr int kToneX = 67, kToneY = 72;
constexpr int kEditorWidth = 222, kEditorHeight = 294;

TSentEvent Begin(TId Id) { return {kEventParamGestureBegin, 0, kEventIsLive, Id, 0.0}; }
TSentEvent Value(TId Id, double V) { return {kEventParamValue, 0, kEventIsLive, Id, V}; }
TSentEvent End(TId Id) { return {kEventParamGestureEnd, 0, kEventIsLive, Id, 0.0}; }

gui::TBitmap Opaque(gui::TBitmap B) {
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) B.Row(y)[x].a = 255;
  return B;
}

class ClapWin32Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Factory(), nullptr) << Library().Error();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"GrimliftClapTestHost";
    RegisterClassW(&wc);
    host = CreateWindowExW(0, wc.lpszClassName, L"CLAP host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 360,
                           nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    Pump(100);
    hostRecord = std::make_unique<TTestHost>();
    instance = std::make_unique<TClapInstance>(Factory(), *hostRecord);
    gui = instance->Extension<TPluginGui>(kExtGui);
    params = instance->Extension<TPluginParams>(kExtParams);
    ASSERT_NE(gui, nullptr);
  }
  void TearDown() override {
    instance.reset();
    if (host != nullptr) DestroyWindow(host);
    Pump(50);
  }
  const TPlugin* Plugin() const { return instance->Plugin(); }

  // Dispatches the thread's messages for about Ms milliseconds, as a host's loop does.
  static void Pump(int Ms) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(Ms);
    do {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(5);
    } while (GetTickCount64() < end);
  }
  void Open() {
    ASSERT_TRUE(gui->create(Plugin(), kWindowApiWin32, false));
    TWindow window{kWindowApiWin32, {}};
    window.win32 = host;
    ASSERT_TRUE(gui->set_parent(Plugin(), &window));
    ASSERT_TRUE(gui->show(Plugin()));
    Pump(200);
    ASSERT_NE(Editor(), nullptr);
  }
  HWND Editor() const { return FindWindowExW(host, nullptr, nullptr, nullptr); }
  int EditorDifferences(const TEditorParameters& Expected) {
    const gui::TBitmap shown = wintest::ReadWindowPixels(Editor(), kEditorWidth, kEditorHeight);
    const gui::TBitmap drawn = Opaque(RenderEditor(Expected));
    if (shown.Width() != drawn.Width()) return -1;
    int n = 0;
    for (int y = 0; y < kEditorHeight; ++y)
      for (int x = 0; x < kEditorWidth; ++x) n += shown.Pixel(x, y) == drawn.Pixel(x, y) ? 0 : 1;
    return n;
  }
  void Mouse(UINT Message, WPARAM Buttons, int X, int Y) {
    PostMessageW(Editor(), Message, Buttons, MAKELPARAM(X, Y));
    Pump(40);
  }
  std::vector<TSentEvent> Flush() {
    TOutputEventList out;
    params->flush(Plugin(), nullptr, out.List());
    return out.Events;
  }

  HWND host = nullptr;
  std::unique_ptr<TTestHost> hostRecord;
  std::unique_ptr<TClapInstance> instance;
  const TPluginGui* gui = nullptr;
  const TPluginParams* params = nullptr;
};

// The picture is the offscreen one, and follows the host's values at the
// window's own ticks; showing and following tell the host nothing.
TEST_F(ClapWin32Editor, ShowsTheOffscreenPictureAndFollowsTheHost) {
  instance->SetByFlush(kParamInput, 90.0);
  instance->SetByFlush(kParamTone, -6.0);
  Open();
  EXPECT_EQ(EditorDifferences({90.0f, 0.0f, 0.0f, -6.0f, 0.0f}), 0);
  instance->SetByFlush(kParamOutput, -70.0);
  instance->SetByFlush(kParamStereo, 1.0);
  Pump(200);
  EXPECT_EQ(EditorDifferences({90.0f, -70.0f, 0.0f, -6.0f, 1.0f}), 0);
  EXPECT_TRUE(Flush().empty());
  EXPECT_EQ(hostRecord->FlushRequests, 0);
  EXPECT_EQ(hostRecord->TimerRegistrations, 0);
  ASSERT_TRUE(gui->hide(Plugin()));
  EXPECT_FALSE(IsWindowVisible(Editor()));
  ASSERT_TRUE(gui->show(Plugin()));
  EXPECT_TRUE(IsWindowVisible(Editor()));
  gui->destroy(Plugin());
  EXPECT_EQ(Editor(), nullptr);
}

// A click on the footswitch bypasses and reaches the host as a gesture from
// the flush it is asked for; the LED goes out.
TEST_F(ClapWin32Editor, AClickOnTheFootswitchReachesTheHostAsAGesture) {
  Open();
  Mouse(WM_MOUSEMOVE, 0, kBypassX, kBypassY);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kBypassX, kBypassY);
  Mouse(WM_LBUTTONUP, 0, kBypassX, kBypassY);
  Pump(100);
  EXPECT_EQ(instance->Value(kParamBypass), 1.0);
  EXPECT_GT(hostRecord->FlushRequests, 0);
  EXPECT_EQ(Flush(), (std::vector<TSentEvent>{Begin(kParamBypass), Value(kParamBypass, 1.0), End(kParamBypass)}));
  EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 1.0f, 0.0f, 0.0f}), 0);
}

// A drag on the tone knob cut short by destroy ends its gesture.
TEST_F(ClapWin32Editor, ADragCutShortByDestroyEndsItsGesture) {
  Open();
  Mouse(WM_MOUSEMOVE, 0, kToneX, kToneY);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kToneX, kToneY);
  for (int i = 1; i <= 8; ++i) Mouse(WM_MOUSEMOVE, MK_LBUTTON, kToneX, kToneY - 5 * i);
  ASSERT_GT(instance->Value(kParamTone), 0.0);
  gui->destroy(Plugin());
  const std::vector<TSentEvent> sent = Flush();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front(), Begin(kParamTone));
  EXPECT_EQ(sent[sent.size() - 2], Value(kParamTone, instance->Value(kParamTone)));
  EXPECT_EQ(sent.back(), End(kParamTone));
}

}  // namespace
}  // namespace clap_test
