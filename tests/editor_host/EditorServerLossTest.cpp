// The X server goes away under an open editor (killed, a remote session
// dropped). Xlib's own reaction would end the host's process; the editor
// must go inert instead: idles do nothing, the instance keeps processing,
// and closing the editor gives back its connection. The test runs a server
// of its own, so that killing it leaves the other tests' server alone.
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/vst2/PluginHost.h"
#include "tests/x11/ProcessResources.h"
#include "tests/x11/XvfbEnvironment.h"
// After the project's headers: the X headers define clashing macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace editor_host_test {
namespace {

using plugin_test::TInstance;
using x11::test::OpenFileDescriptors;

class EditorServerLoss : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!x11::test::TXvfbEnvironment::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(plugin_test::TPluginLibrary::Instance().Entry(), nullptr)
        << plugin_test::TPluginLibrary::Instance().Error();
    const char* display = std::getenv("DISPLAY");
    FSavedDisplay = display ? display : "";
    ASSERT_TRUE(FServer.Start());
    setenv("DISPLAY", FServer.Display().c_str(), 1);
  }
  void TearDown() override {
    FServer.Stop();
    if (!FSavedDisplay.empty()) setenv("DISPLAY", FSavedDisplay.c_str(), 1);
  }

  // A top-level window on the private server that outlives the connection
  // that made it: the host holds no connection when the server dies.
  Window MakeParent() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 0;
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), kLeft, kTop, 240, 300, 0, 0, 0);
    XMapWindow(dpy, w);
    XSetCloseDownMode(dpy, RetainPermanent);
    XCloseDisplay(dpy);
    return w;
  }
  // A right click on the input slider: its context menu opens (with the
  // pointer and keyboard grabbed) at the editor's next idle.
  static void RightClickTheSlider() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return;
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), kLeft + 100, kTop + 282, CurrentTime);
    XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
  }

  // A mapped override-redirect window on the root: the menu.
  static bool MenuShown() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) && children) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        shown |= XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect && a.map_state == IsViewable;
      }
      XFree(children);
    }
    XCloseDisplay(dpy);
    return shown;
  }

  static constexpr int kLeft = 10, kTop = 10;

  x11::test::TXvfbServer FServer;
  std::string FSavedDisplay;
};

TEST_P(EditorServerLoss, TheEditorGoesInertAndClosesWithoutEndingTheHost) {
  const bool menuOpen = GetParam();
  const Window parent = MakeParent();
  ASSERT_NE(parent, 0u);
  auto plugin = std::make_unique<TInstance>();
  plugin->Open();
  const int descriptors = OpenFileDescriptors();
  ASSERT_EQ(plugin->Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  plugin->Dispatch(vst2::effEditIdle);
  ASSERT_GT(OpenFileDescriptors(), descriptors) << "the editor has a connection of its own";
  if (menuOpen) {
    RightClickTheSlider();
    for (int i = 0; i < 3; ++i) plugin->Dispatch(vst2::effEditIdle);
    ASSERT_TRUE(MenuShown());
  }

  FServer.Kill();
  for (int i = 0; i < 3; ++i) plugin->Dispatch(vst2::effEditIdle);  // Xlib finds the connection broken
  plugin->Set(3, 1.0f);  // the editor still follows the parameters, in memory
  plugin->Dispatch(vst2::effEditIdle);
  vst2::ERect* rect = nullptr;
  EXPECT_EQ(plugin->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);

  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(OpenFileDescriptors(), descriptors) << "closing gave the connection back";
  // Opening again with no server answers as a failed placement does.
  EXPECT_EQ(plugin->Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  plugin->Dispatch(vst2::effEditIdle);
  plugin->Dispatch(vst2::effEditClose);

  // The instance works on.
  float in[2][16], out[2][16] = {};
  for (int i = 0; i < 16; ++i) in[0][i] = in[1][i] = 0.25f;
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  plugin->Effect()->processReplacing(plugin->Effect(), ins, outs, 16);
  EXPECT_NE(out[0][15], 0.0f);
  EXPECT_EQ(plugin->Get(3), 1.0f);
  EXPECT_EQ(plugin->Close(), 1);
}

std::string MomentName(const ::testing::TestParamInfo<bool>& moment) {
  return moment.param ? "WithTheMenuOpen" : "WhileIdle";
}

INSTANTIATE_TEST_SUITE_P(Moments, EditorServerLoss, ::testing::Values(false, true), MomentName);

}  // namespace
}  // namespace editor_host_test
