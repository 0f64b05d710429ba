// The editor's view in a window of the test host's own under a private
// Xvfb, pumped only through the host's run loop (Vst3HostFrame.h): the
// window shows the editor drawn offscreen for the controller's values, a
// footswitch click reaches the component handler as a bypass edit, and
// hosts that remove and release in odd orders (or from inside an edit)
// find no dangling handler and no crash.
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "core/ParameterTable.h"
#include "editor/EditorSnapshot.h"
#include "tests/vst3/Vst3HostFrame.h"
#include "toolkit/image/PngImage.h"
#include "tests/x11/X11TestHost.h"

namespace vst3_test {
namespace {

using namespace std::chrono_literals;
using grimlift::TEditorParameters;
using grimlift::kParamBypass;
using grimlift::kParamTone;

constexpr int kHostX = 20, kHostY = 170;
constexpr int kBypassX = 111, kBypassY = 166;  // the footswitch, in editor pixels

TEditorParameters Defaults() {
  TEditorParameters values{};
  for (int i = 0; i < grimlift::kParameterCount; ++i) values[static_cast<std::size_t>(i)] = grimlift::kParameters[static_cast<std::size_t>(i)].Default;
  return values;
}

class EditorWindow : public x11::test::X11HostTest {
 protected:
  // A connection held over the whole run: the server resets whenever its
  // last client leaves, and a test starting meanwhile would find no display.
  static void SetUpTestSuite() {
    if (x11::test::TXvfbEnvironment::Available() && gKeeper == nullptr) gKeeper = XOpenDisplay(nullptr);
  }
  static void TearDownTestSuite() {
    if (gKeeper != nullptr) XCloseDisplay(gKeeper);
    gKeeper = nullptr;
  }
  static inline Display* gKeeper = nullptr;

  void SetUp() override {
    X11HostTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    host = MakeParent(kHostX, kHostY, 240, 300);
    plugin = std::make_unique<TPlugin>();
    view = plugin->Controller->createView("editor");
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    if (view != nullptr) view->release();
    plugin.reset();
    X11HostTest::TearDown();
  }

  void Attach() {
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(AsParent(host), kPlatformTypeX11EmbedWindowID), kResultOk);
    loop.RunFor(250ms);
    // The form writes the stereo lever's value once as it shows (as in
    // every format); what follows is what the tests look at.
    plugin->Handler.Calls.clear();
  }
  Window Editor() {
    XSync(dpy, False);
    const std::vector<Window> children = Children(host);
    return children.size() == 1 ? children[0] : 0;
  }
  // Pixels of the editor's window that differ from the editor drawn offscreen for Values.
  int Differences(const TEditorParameters& Values) {
    const Window editor = Editor();
    if (editor == 0) return -1;
    return X11HostTest::Differences(Pixels(editor, 222, 294), Opaque(grimlift::RenderEditor(Values)),
                                    gui::TRect{0, 0, 222, 294});
  }
  // The host's window with the editor in it as a PNG file, for the README:
  // written when GRIMLIFT_VST3_HOSTSHOT names a file.
  void WriteHostshot() {
    const char* path = std::getenv("GRIMLIFT_VST3_HOSTSHOT");
    if (path == nullptr) return;
    const std::vector<unsigned char> png = image::EncodePng(Pixels(host, 240, 300));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
  }
  void ClickFootswitch() {
    MoveTo(kHostX + kBypassX, kHostY + kBypassY);
    Button(1, true);
    loop.RunFor(150ms);
    Button(1, false);
    loop.RunFor(250ms);
  }

  Window host = 0;
  TRunLoop loop;
  TPlugFrame frame{&loop};
  std::unique_ptr<TPlugin> plugin;
  IPlugView* view = nullptr;
};

TEST_F(EditorWindow, ShowsTheControllersValuesPixelForPixel) {
  Attach();
  EXPECT_EQ(loop.Handlers(), 1u);
  ASSERT_EQ(loop.Timers(), 1u);
  EXPECT_LE(loop.Periods.at(0), 50u);
  EXPECT_GT(loop.TimerCalls, 0);
  EXPECT_EQ(Differences(Defaults()), 0);
  WriteHostshot();
  // The host's values (automation, then a state handed over) move the controls.
  const std::vector<uint8> defaults = plugin->SaveState();
  ASSERT_EQ(plugin->Controller->setParamNormalized(kParamTone, 0.8), kResultOk);
  ASSERT_EQ(plugin->Controller->setParamNormalized(kParamBypass, 1.0), kResultOk);
  loop.RunFor(200ms);
  TEditorParameters moved = Defaults();
  moved[kParamTone] = 9.0f;
  moved[kParamBypass] = 1.0f;
  EXPECT_EQ(Differences(moved), 0);
  TMemoryStream state(defaults);
  ASSERT_EQ(plugin->Controller->setComponentState(&state), kResultOk);
  loop.RunFor(200ms);
  EXPECT_EQ(Differences(Defaults()), 0);
  EXPECT_EQ(plugin->Handler.Calls, std::vector<std::string>{}) << "the host's own values went back to it";
}

TEST_F(EditorWindow, FootswitchClickIsABypassEdit) {
  Attach();
  ClickFootswitch();
  EXPECT_EQ(plugin->Handler.Calls, (std::vector<std::string>{"begin 2", "perform 2 1", "end 2"}));
  EXPECT_EQ(plugin->Controller->getParamNormalized(kParamBypass), 1.0);
  TEditorParameters bypassed = Defaults();
  bypassed[kParamBypass] = 1.0f;
  EXPECT_EQ(Differences(bypassed), 0);
  EXPECT_GT(loop.DescriptorCalls, 0) << "the X connection's events came through the host's loop";
}

TEST_F(EditorWindow, WithoutARunLoopTheEditorIsDrawnAtAttach) {
  TPlugFrame bare(nullptr);
  ASSERT_EQ(view->setFrame(&bare), kResultOk);
  ASSERT_EQ(view->attached(AsParent(host), kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(Differences(Defaults()), 0);
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(Editor(), 0u);
  EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_EQ(bare.Count(), 1u);
}

// How a host ends an open editor.
enum class TEnding { RemoveThenRelease, ReleaseAttached, FrameGoneFirst, PluginGoneFirst, ReattachAfterRemove };

class EditorEnding : public EditorWindow, public ::testing::WithParamInterface<TEnding> {};

TEST_P(EditorEnding, LeavesNoHandlerNoWindowAndNoCountBehind) {
  Attach();
  switch (GetParam()) {
    case TEnding::RemoveThenRelease:
      EXPECT_EQ(view->removed(), kResultOk);
      EXPECT_NE(view->removed(), kResultOk);
      break;
    case TEnding::ReleaseAttached:
      break;
    case TEnding::FrameGoneFirst:
      EXPECT_EQ(view->setFrame(nullptr), kResultOk);
      EXPECT_EQ(loop.Handlers() + loop.Timers(), 0u);
      loop.RunFor(50ms);
      EXPECT_EQ(view->removed(), kResultOk);
      break;
    case TEnding::PluginGoneFirst:
      plugin.reset();  // terminated and released: the view still holds the controller
      loop.RunFor(100ms);
      EXPECT_EQ(Differences(Defaults()), 0);
      EXPECT_EQ(view->removed(), kResultOk);
      break;
    case TEnding::ReattachAfterRemove:
      EXPECT_EQ(view->removed(), kResultOk);
      EXPECT_EQ(view->attached(AsParent(host), kPlatformTypeX11EmbedWindowID), kResultOk);
      loop.RunFor(200ms);
      EXPECT_EQ(loop.Handlers(), 1u);
      EXPECT_EQ(Differences(Defaults()), 0);
      break;
  }
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
  EXPECT_EQ(loop.Handlers() + loop.Timers(), 0u);
  EXPECT_EQ(Editor(), 0u);
  EXPECT_EQ(frame.Count(), 1u);
  EXPECT_EQ(loop.Count(), 1u);
  loop.RunFor(50ms);
}

INSTANTIATE_TEST_SUITE_P(Orders, EditorEnding,
                         ::testing::Values(TEnding::RemoveThenRelease, TEnding::ReleaseAttached,
                                           TEnding::FrameGoneFirst, TEnding::PluginGoneFirst,
                                           TEnding::ReattachAfterRemove));

TEST_F(EditorWindow, HostClosingTheEditorInsideTheEditIsSafe) {
  Attach();
  plugin->Handler.OnCall = [&](const std::string& Call) {
    if (Call.rfind("perform", 0) != 0 || view == nullptr) return;
    view->removed();
    view->release();
    view = nullptr;
  };
  ClickFootswitch();
  plugin->Handler.OnCall = nullptr;
  EXPECT_EQ(view, nullptr);
  ASSERT_GE(plugin->Handler.Calls.size(), 2u);
  EXPECT_EQ(plugin->Handler.Calls[1], "perform 2 1");
  EXPECT_EQ(loop.Handlers() + loop.Timers(), 0u);
  EXPECT_EQ(Editor(), 0u);
  EXPECT_EQ(frame.Count(), 1u);
}

TEST_F(EditorWindow, HostRunningItsLoopInsideTheEditGetsEachEditOnce) {
  Attach();
  plugin->Handler.OnCall = [&](const std::string& Call) {
    if (Call.rfind("perform", 0) == 0) loop.RunFor(100ms);
  };
  ClickFootswitch();
  plugin->Handler.OnCall = nullptr;
  EXPECT_EQ(plugin->Handler.Calls, (std::vector<std::string>{"begin 2", "perform 2 1", "end 2"}));
  EXPECT_EQ(view->removed(), kResultOk);
}

}  // namespace
}  // namespace vst3_test
