// The X server goes away under an editor a CLAP host pumps through the
// editor's display connection. The descriptor then reads as ready for
// good (end of file), so a host that kept polling it would call on_fd
// without end: the editor must give it back at once and go inert, the
// host's process living on; destroy closes the connection. The test runs
// a server of its own, so that killing it leaves the other tests' alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestSupport.h"
#include "tests/x11/ProcessResources.h"
#include "tests/x11/XvfbEnvironment.h"
// After the project's headers: the X headers define clashing macros.
#include <X11/Xlib.h>

namespace clap_test {
namespace {

class ClapEditorServerLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::test::TXvfbEnvironment::Available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(Factory(), nullptr) << Library().Error();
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
  static Window MakeParent() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 0;
    const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 240, 300, 0, 0, 0);
    XMapWindow(dpy, w);
    XSetCloseDownMode(dpy, RetainPermanent);
    XCloseDisplay(dpy);
    return w;
  }

  x11::test::TXvfbServer FServer;
  std::string FSavedDisplay;
};

TEST_F(ClapEditorServerLoss, TheDescriptorIsGivenBackAndTheEditorGoesInert) {
  const Window parent = MakeParent();
  ASSERT_NE(parent, 0u);
  TFixture f;
  const TPlugin* p = f.Instance.Plugin();
  const auto* gui = f.Instance.Extension<TPluginGui>(kExtGui);
  ASSERT_NE(gui, nullptr);
  const int descriptors = x11::test::OpenFileDescriptors();
  ASSERT_TRUE(gui->create(p, kWindowApiX11, false));
  TWindow window{kWindowApiX11, {}};
  window.x11 = parent;
  ASSERT_TRUE(gui->set_parent(p, &window));
  ASSERT_TRUE(gui->show(p));
  f.Host.RunMainLoop(p, 100);
  ASSERT_EQ(f.Host.Fds.size(), 1u);

  FServer.Kill();
  const int before = f.Host.FdCalls;
  f.Host.RunMainLoop(p, 300);
  EXPECT_TRUE(f.Host.Fds.empty());
  EXPECT_LT(f.Host.FdCalls - before, 10) << "the host was left polling a dead connection";
  // The editor follows the values in memory and answers as before.
  ASSERT_TRUE(f.Instance.SetByFlush(grimlift::kParamTone, 4.0));
  f.Host.RunMainLoop(p, 100);
  EXPECT_TRUE(gui->hide(p));
  EXPECT_TRUE(gui->show(p));
  gui->destroy(p);
  EXPECT_EQ(x11::test::OpenFileDescriptors(), descriptors) << "destroy gave the connection back";
  EXPECT_TRUE(f.Host.Timers.empty());
  // A new editor finds no server: set_parent says false.
  ASSERT_TRUE(gui->create(p, kWindowApiX11, false));
  EXPECT_FALSE(gui->set_parent(p, &window));
  gui->destroy(p);
}

}  // namespace
}  // namespace clap_test
