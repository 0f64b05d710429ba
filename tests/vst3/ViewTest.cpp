// The editor's view as a host sees it before attaching it (no X server in
// this binary: a scan or a size query needs none): which view names and
// window types it takes, its fixed size, its answers to keys, and its
// reference to the controller.
#include <gtest/gtest.h>

#include <array>

#include "tests/vst3/Vst3HostFrame.h"

namespace vst3_test {
namespace {

class View : public ::testing::Test {
 protected:
  void TearDown() override {
    if (view != nullptr) {
      EXPECT_EQ(view->release(), 0u);
    }
  }
  TPlugin plugin;
  IPlugView* view = plugin.Controller->createView("editor");
};

TEST_F(View, OnlyTheEditorNameMakesAView) {
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(plugin.Controller->createView(nullptr), nullptr);
  EXPECT_EQ(plugin.Controller->createView("Editor"), nullptr);
  EXPECT_EQ(plugin.Controller->createView("editor2"), nullptr);
  EXPECT_EQ(plugin.Controller->createView(""), nullptr);
}

TEST_F(View, TakesThePlatformsWindowTypeOnly) {
  ASSERT_NE(view, nullptr);
#if defined(_WIN32)
  const FIDString mine = kPlatformTypeHWND, other = kPlatformTypeX11EmbedWindowID;
#else
  const FIDString mine = kPlatformTypeX11EmbedWindowID, other = kPlatformTypeHWND;
#endif
  EXPECT_EQ(view->isPlatformTypeSupported(mine), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(other), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID "), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  // Nothing to attach to, or the wrong kind of window: no editor, no X.
  EXPECT_NE(view->attached(nullptr, mine), kResultOk);
  EXPECT_NE(view->attached(reinterpret_cast<void*>(0x1234), other), kResultOk);
  EXPECT_NE(view->removed(), kResultOk);
}

TEST_F(View, HasOneFixedSize) {
  ASSERT_NE(view, nullptr);
  ViewRect size{7, 7, 7, 7};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right, 222);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.bottom, 294);
  EXPECT_EQ(view->canResize(), kResultFalse);
  struct TCase {
    ViewRect Asked;
    tresult OnSize;
    ViewRect Constrained;
  };
  const TCase cases[] = {
      {{0, 0, 222, 294}, kResultOk, {0, 0, 222, 294}},
      {{10, 20, 232, 314}, kResultOk, {10, 20, 232, 314}},
      {{0, 0, 444, 588}, kResultFalse, {0, 0, 222, 294}},
      {{5, 5, 100, 100}, kResultFalse, {5, 5, 227, 299}},
      {{0, 0, 0, 0}, kResultFalse, {0, 0, 222, 294}},
  };
  for (const TCase& c : cases) {
    ViewRect asked = c.Asked;
    EXPECT_EQ(view->onSize(&asked), c.OnSize) << asked.right << "x" << asked.bottom;
    ASSERT_EQ(view->checkSizeConstraint(&asked), kResultOk);
    EXPECT_EQ((std::array{asked.left, asked.top, asked.right, asked.bottom}),
              (std::array{c.Constrained.left, c.Constrained.top, c.Constrained.right, c.Constrained.bottom}));
  }
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
}

TEST_F(View, LeavesKeysAndWheelToTheHost) {
  ASSERT_NE(view, nullptr);
  for (char16 key : {char16{' '}, char16{'a'}, char16{0}}) {
    EXPECT_EQ(view->onKeyDown(key, 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(key, 0, 0), kResultFalse);
  }
  EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
  EXPECT_EQ(view->onFocus(1), kResultOk);
}

TEST_F(View, KeepsItsFrameCountedAndTheControllerAlive) {
  ASSERT_NE(view, nullptr);
  TRunLoop loop;
  TPlugFrame frame(&loop), second(nullptr);
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  EXPECT_EQ(frame.Count(), 2u);
  ASSERT_EQ(view->setFrame(&second), kResultOk);
  EXPECT_EQ(frame.Count(), 1u);
  EXPECT_EQ(second.Count(), 2u);
  // Not attached: nothing registered with any loop.
  EXPECT_EQ(loop.Handlers() + loop.Timers(), 0u);
  ASSERT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_EQ(second.Count(), 1u);
  // One count for all of the view's interfaces.
  void* handler = nullptr;
  ASSERT_EQ(view->queryInterface(Linux::ITimerHandler::iid.data(), &handler), kResultOk);
  EXPECT_EQ(static_cast<FUnknown*>(handler)->release(), 1u);
  // The view holds the controller until it goes.
  IEditController* controller = plugin.Controller;
  const uint32 withView = controller->addRef();
  controller->release();
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
  EXPECT_EQ(controller->addRef(), withView - 1);
  controller->release();
}

}  // namespace
}  // namespace vst3_test
