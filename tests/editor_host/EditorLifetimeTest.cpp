// Hosts call the editor opcodes in any order: opening again without a
// close, closing twice, destroying their window first, closing the plug-in
// with the editor open, opening and closing many times, two instances with
// editors at once. The editor's window is a plain child of the host's,
// gone on close; no event is handled once it is gone; no X error reaches
// the host and its error handler is the one in place between calls (the
// test host's sentinel counts escaped errors, see X11HostTest).
#include <X11/Xatom.h>

#include <atomic>

#include "tests/editor_host/EditorHost.h"

namespace editor_host_test {
namespace {

class EditorLifetimeTest : public EditorHostTest {
 protected:
  void SetUp() override {
    EditorHostTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hostHandler = XSetErrorHandler(nullptr);
    XSetErrorHandler(hostHandler);
  }
  XErrorHandler CurrentHandler() {
    const XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    return current;
  }
  // A click on the footswitch that reaches the editor's connection but is
  // not handled before the host's next call.
  void QueueFootswitchClick(int HostX = kHostX) {
    MoveInEditor(kBypassX, kBypassY, HostX);
    Click(1);
  }
  Window SecondHostWindow() { return MakeParent(kSecondX, kHostY, kHostWidth, kHostHeight); }

  XErrorHandler hostHandler = nullptr;
};

TEST_F(EditorLifetimeTest, TheEditorIsAPlainChildOfTheHostsWindowGoneOnClose) {
  ASSERT_EQ(OpenEditor(parent), 1);
  EXPECT_EQ(CurrentHandler(), hostHandler);
  Settle();
  EXPECT_EQ(CurrentHandler(), hostHandler);
  const Window editor = EditorWindow(parent);
  ASSERT_NE(editor, 0u);
  Window rootOf = 0, parentOf = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(dpy, editor, &rootOf, &parentOf, &children, &count));
  if (children) XFree(children);
  EXPECT_EQ(parentOf, parent);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, editor, &a));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, 222);
  EXPECT_EQ(a.height, 294);
  EXPECT_EQ(a.border_width, 0);
  EXPECT_FALSE(a.override_redirect);
  EXPECT_EQ(a.map_state, IsViewable);
  // No XEmbed: the window carries no _XEMBED_INFO.
  int properties = 0;
  Atom* names = XListProperties(dpy, editor, &properties);
  const Atom xembed = XInternAtom(dpy, "_XEMBED_INFO", False);
  for (int i = 0; i < properties; ++i) EXPECT_NE(names[i], xembed);
  if (names) XFree(names);

  vst2::ERect* rect = nullptr;
  EXPECT_EQ(plugin->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->bottom - rect->top, 294);
  EXPECT_EQ(rect->right - rect->left, 222);

  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_TRUE(Children(parent).empty());
  EXPECT_EQ(CurrentHandler(), hostHandler);
}

TEST_F(EditorLifetimeTest, OpeningAgainWithoutACloseReplacesTheEditor) {
  OpenAndSettle();
  const Window second = SecondHostWindow();
  const int fds = OpenFileDescriptors();
  QueueFootswitchClick();
  EXPECT_EQ(OpenEditor(second), 1);
  EXPECT_TRUE(Children(parent).empty()) << "the old editor's window stays";
  Settle();
  EXPECT_NE(EditorWindow(second), 0u);
  EXPECT_EQ(OpenFileDescriptors(), fds) << "the old editor's connection stays open";
  // The click queued for the old editor went with it; the new one reports
  // its opening in mono.
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kStereo, 0.0f}}));
  EXPECT_EQ(plugin->Get(kBypass), 0.0f);
  EXPECT_EQ(EditorDifferences(kDefaults, kEditorRect, second), 0);
  QueueFootswitchClick(kSecondX);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kBypass, 1.0f}}));
  EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, kEditorRect, second), 0);
  // Again into the same window: still one editor there.
  EXPECT_EQ(OpenEditor(second), 1);
  Settle();
  EXPECT_EQ(Children(second).size(), 1u);
  EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, kEditorRect, second), 0);
  EXPECT_EQ(OpenFileDescriptors(), fds);
  EXPECT_EQ(CurrentHandler(), hostHandler);
}

TEST_F(EditorLifetimeTest, ClosingTwiceIsHarmlessAndNoEventOutlivesTheWindow) {
  OpenAndSettle();
  QueueFootswitchClick();
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(plugin->Dispatch(vst2::effEditIdle), 0);
  EXPECT_TRUE(Children(parent).empty());
  vst2::ERect* rect = nullptr;
  EXPECT_EQ(plugin->Dispatch(vst2::effEditGetRect, 0, 0, &rect), 0);
  EXPECT_TRUE(TakeAutomation().empty());
  EXPECT_EQ(plugin->Get(kBypass), 0.0f);
  // Opening after all that works as the first time.
  OpenAndSettle();
  EXPECT_EQ(EditorDifferences(kDefaults), 0);
}

// A host that closes the editor from inside the automation report of a
// click: what the same pump still holds for the editor (a right click that
// asks for the slider's menu, a click on the switch) goes nowhere, and no
// menu window or grab is made for the closed editor.
std::atomic<bool> gCloseOnReport{false};

std::intptr_t CloseOnReport(vst2::AEffect* Effect, std::int32_t Opcode, std::int32_t Index,
                            std::intptr_t Value, void* Ptr, float Opt) {
  const std::intptr_t answer = plugin_test::TRecordingHost::Callback(Effect, Opcode, Index, Value, Ptr, Opt);
  if (Opcode == vst2::audioMasterAutomate && gCloseOnReport.exchange(false))
    Effect->dispatcher(Effect, vst2::effEditClose, 0, 0, nullptr, 0.0f);
  return answer;
}

TEST_F(EditorLifetimeTest, EventsQueuedAfterTheHostClosedTheEditorInAPumpGoNowhere) {
  pump.reset();
  plugin = std::make_unique<plugin_test::TInstance>(&CloseOnReport);
  ASSERT_NE(plugin->Effect(), nullptr);
  plugin->Open();
  pump = std::make_unique<TIdlePump>(*plugin);
  OpenAndSettle();
  XSelectInput(dpy, root, SubstructureNotifyMask);
  QueueFootswitchClick();
  MoveInEditor(kSliderLeft + 60, kSliderY);
  Click(3);
  MoveInEditor(kSwitchX, kSwitchY);
  Click(1);
  gCloseOnReport = true;
  EXPECT_EQ(plugin->Dispatch(vst2::effEditIdle), 0);
  XSelectInput(dpy, root, NoEventMask);
  EXPECT_FALSE(gCloseOnReport.exchange(false)) << "the footswitch click did not reach the editor";
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kBypass, 1.0f}}));
  EXPECT_TRUE(Children(parent).empty());
  int popupsMade = 0;
  while (XPending(dpy) > 0) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == CreateNotify && ev.xcreatewindow.override_redirect) ++popupsMade;
  }
  EXPECT_EQ(popupsMade, 0) << "a menu was opened for the closed editor";
  EXPECT_EQ(XGrabPointer(dpy, parent, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime),
            GrabSuccess);
  XUngrabPointer(dpy, CurrentTime);
  EXPECT_EQ(CurrentHandler(), hostHandler);
}

TEST_F(EditorLifetimeTest, AHostsHandlerInstalledWhileTheEditorIsOpenStaysInPlace) {
  OpenAndSettle();
  static int hostErrors = 0;
  hostErrors = 0;
  const XErrorHandler own = [](Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
  };
  XSetErrorHandler(own);
  plugin->Set(kTone, 0.25f);
  Settle();
  EXPECT_EQ(CurrentHandler(), own);
  // The host's own errors still reach its handler.
  XWindowAttributes a{};
  XGetWindowAttributes(dpy, 0x7ffffff0, &a);
  XSync(dpy, False);
  EXPECT_EQ(hostErrors, 1);
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(CurrentHandler(), own);
  XSetErrorHandler(hostHandler);
}

enum class When { BeforeAnyIdle, AfterIdling, DuringADrag, WithTheMenuOpen };

class ParentDestroyedFirst : public EditorLifetimeTest, public ::testing::WithParamInterface<When> {};

TEST_P(ParentDestroyedFirst, ClosingAfterwardsIsQuiet) {
  const When when = GetParam();
  ASSERT_EQ(OpenEditor(parent), 1);
  if (when != When::BeforeAnyIdle) Settle();
  if (when == When::DuringADrag) {
    MoveInEditor(kToneX, kToneY);
    Button(1, true);
    MoveInEditor(kToneX, kToneY - 20);
    Settle();
    ASSERT_NEAR(ToUnits(kTone, plugin->Get(kTone)), 1.5f, 1e-5);
  }
  if (when == When::WithTheMenuOpen) {
    MoveInEditor(100, kSliderY);
    Click(3);
    Settle();
    ASSERT_EQ(Popups().size(), 1u);
  }
  XDestroyWindow(dpy, parent);
  XSync(dpy, False);
  plugin->Set(kOutput, 0.9f);  // something to present into a window that is no more
  if (when != When::BeforeAnyIdle) Settle();
  if (when == When::DuringADrag) {
    MoveTo(50, 100);
    Button(1, false);
    Settle();
  }
  EXPECT_TRUE(Popups().empty());
  TakeAutomation();
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(CurrentHandler(), hostHandler);
  EXPECT_TRUE(TakeAutomation().empty());
  // The plug-in carries on, and opens into the host's next window.
  parent = SecondHostWindow();
  OpenAndSettle();
  const float tone = when == When::DuringADrag ? 1.5f : 0.0f;
  EXPECT_EQ(EditorDifferences({0.0f, ToUnits(kOutput, 0.9f), 0.0f, tone, 0.0f}), 0);
}

std::string WhenName(const ::testing::TestParamInfo<When>& info) {
  static const char* const names[] = {"BeforeAnyIdle", "AfterIdling", "DuringADrag", "WithTheMenuOpen"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, ParentDestroyedFirst,
                         ::testing::Values(When::BeforeAnyIdle, When::AfterIdling, When::DuringADrag,
                                           When::WithTheMenuOpen),
                         WhenName);

TEST_F(EditorLifetimeTest, ClosingThePlugInWithTheEditorOpenTakesTheWindowToo) {
  // (That the filters go before the editor is checked on the module itself.)
  OpenAndSettle();
  QueueFootswitchClick();
  EXPECT_EQ(plugin->Close(), 1);
  EXPECT_TRUE(Children(parent).empty());
  EXPECT_TRUE(Popups().empty());
  EXPECT_TRUE(plugin_test::TRecordingHost::Instance().Calls().empty()) << "a call after the window went";
  EXPECT_EQ(CurrentHandler(), hostHandler);
}

TEST_F(EditorLifetimeTest, TheHostDestroyingItsWindowAndThenClosingThePlugInIsQuiet) {
  OpenAndSettle();
  XDestroyWindow(dpy, parent);
  XSync(dpy, False);
  EXPECT_EQ(plugin->Close(), 1);
  EXPECT_EQ(CurrentHandler(), hostHandler);
}

TEST_F(EditorLifetimeTest, TwoHundredOpeningsLeaveNothingBehind) {
  OpenAndSettle();  // first-use work: artwork, fonts
  plugin->Dispatch(vst2::effEditClose);
  const int fds = OpenFileDescriptors();
  const int segments = SharedSegments();
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(OpenEditor(parent), 1);
    plugin->Set(kTone, static_cast<float>(i % 30) / 30.0f);
    pump->Pump();
    if (i % 50 == 0) {
      MoveInEditor(kSwitchX, kSwitchY);
      Click(1);
      pump->Pump();
    }
    ASSERT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  }
  XSync(dpy, False);
  EXPECT_EQ(OpenFileDescriptors(), fds);
  EXPECT_EQ(SharedSegments(), segments);
  EXPECT_TRUE(Children(parent).empty());
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(CurrentHandler(), hostHandler);
}

TEST_F(EditorLifetimeTest, TwoInstancesWithEditorsOpenKeepToThemselves) {
  const Window second = SecondHostWindow();
  const int fds = OpenFileDescriptors();
  auto other = NewInstance();
  ASSERT_NE(other->Effect(), nullptr);
  TIdlePump otherPump(*other);
  plugin->Set(kTone, HostValueFor(kTone, -6.0f));
  other->Set(kOutput, HostValueFor(kOutput, 40.0f));
  ASSERT_EQ(OpenEditor(parent), 1);
  ASSERT_EQ(OpenEditor(second, other.get()), 1);
  const auto settleBoth = [&] {
    for (int i = 0; i < 3; ++i) {
      Settle(70);
      X11HostTest::Settle(otherPump, 70);
    }
  };
  settleBoth();
  EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 0.0f, -6.0f, 0.0f}, kEditorRect, parent), 0);
  EXPECT_EQ(EditorDifferences({0.0f, 40.0f, 0.0f, 0.0f, 0.0f}, kEditorRect, second), 0);
  EXPECT_EQ(TakeAutomation(plugin->Effect()).size(), 1u);  // (each opened in mono)

  const auto reportsOf = [](const vst2::AEffect* effect) {
    std::vector<TAutomation> result;
    for (const auto& call : plugin_test::TRecordingHost::Instance().CallsWith(vst2::audioMasterAutomate))
      if (call.Effect == effect) result.push_back({call.Index, call.Opt});
    return result;
  };
  QueueFootswitchClick(kSecondX);
  settleBoth();
  EXPECT_TRUE(reportsOf(plugin->Effect()).empty());
  EXPECT_EQ(reportsOf(other->Effect()), (std::vector<TAutomation>{{kBypass, 1.0f}}));
  EXPECT_EQ(plugin->Get(kBypass), 0.0f);
  TakeAutomation();

  // The first editor goes; the second carries on.
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  MoveInEditor(kSwitchX, kSwitchY, kSecondX);
  Click(1);
  X11HostTest::Settle(otherPump);
  EXPECT_EQ(reportsOf(other->Effect()), (std::vector<TAutomation>{{kStereo, 1.0f}}));
  EXPECT_TRUE(Children(parent).empty());
  EXPECT_EQ(EditorDifferences({0.0f, 40.0f, 1.0f, 0.0f, 1.0f}, kEditorRect, second), 0);
  EXPECT_EQ(other->Close(), 1);
  EXPECT_TRUE(Children(second).empty());
  EXPECT_EQ(OpenFileDescriptors(), fds);
}

}  // namespace
}  // namespace editor_host_test
