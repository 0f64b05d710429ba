// Hosts differ in the order of their calls: a parent destroyed before the
// editor, a bad parent id, many openings and closings, two editors at once.
// No X error may reach the host, nothing may leak, and no event may be
// handled once the window is gone.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "toolkit/gui/Form.h"
#include "toolkit/x11/X11Window.h"
#include "tests/x11/ProcessResources.h"
#include "tests/x11/TestForm.h"
#include "tests/x11/X11TestHost.h"
// After the test host's headers: the X headers define clashing macros.
#include "toolkit/x11/X11ErrorTrap.h"

namespace x11::test {
namespace {

using WindowLifetimeTest = X11HostTest;

enum class When { BeforeAnyPump, AfterPumping, DuringADrag, WithTheMenuOpen };

std::string WhenName(const ::testing::TestParamInfo<When>& info) {
  static const char* const names[] = {"BeforeAnyPump", "AfterPumping", "DuringADrag", "WithTheMenuOpen"};
  return names[static_cast<int>(info.param)];
}

class ParentDestroyedTest : public X11HostTest, public ::testing::WithParamInterface<When> {};

TEST_P(ParentDestroyedTest, ClosingAfterTheHostDestroyedItsWindowIsQuiet) {
  TTestForm f;
  auto w = std::make_unique<TX11Window>(f.form, parent);
  const When when = GetParam();
  if (when != When::BeforeAnyPump) Settle(*w);
  if (when == When::DuringADrag) {
    MoveInWindow(40, 40);
    Button(1, true);
    MoveInWindow(40, 20);
    Settle(*w);
    ASSERT_NE(f.form.CaptureControl(), nullptr);
  }
  if (when == When::WithTheMenuOpen) {
    MoveInWindow(50, f.slider->Bounds().top + 3);
    Click(3);
    Settle(*w);
    ASSERT_NE(w->MenuWindow(), 0u);
  }
  XDestroyWindow(dpy, parent);
  XSync(dpy, False);
  f.dial->SetValue(5.0f);  // damage to present into a window that is no more
  if (when != When::BeforeAnyPump) {
    Settle(*w);
    EXPECT_TRUE(w->Gone());
    EXPECT_EQ(f.form.CaptureControl(), nullptr);
    EXPECT_EQ(w->MenuWindow(), 0u);
  }
  if (when == When::DuringADrag) Button(1, false);
  w.reset();
  EXPECT_TRUE(Popups().empty());
  // The form lives on without its window: its requests reach no one.
  EXPECT_FALSE(f.form.OnPopupMenu);
  EXPECT_FALSE(f.form.OnTooltip);
}

INSTANTIATE_TEST_SUITE_P(Moments, ParentDestroyedTest,
                         ::testing::Values(When::BeforeAnyPump, When::AfterPumping, When::DuringADrag,
                                           When::WithTheMenuOpen),
                         WhenName);

// Another party in the host's process (a toolkit's own error trap) installs
// its handlers while the editor's trap is set, keeping the ones it found,
// and puts those back after the editor's pump. The host's handlers must
// still hear of the host's X errors and of the loss of its connection.
int gHostLosses = 0;
int PartyHandler(Display*, XErrorEvent*) { return 0; }
int PartyIOHandler(Display*) { return 0; }
int HostIOHandler(Display*) {
  ++gHostLosses;
  return 0;
}

TEST_F(WindowLifetimeTest, HandlersPutBackByAnotherPartyLeaveTheHostsErrorsWithTheHost) {
  gHostLosses = 0;
  const XIOErrorHandler hostIO = XSetIOErrorHandler(&HostIOHandler);
  TTestForm f;
  auto w = std::make_unique<TX11Window>(f.form, parent);
  XErrorHandler keptError = nullptr;
  XIOErrorHandler keptIO = nullptr;
  f.form.OnTimer = [&](gui::TForm&) {  // runs inside the pump's trap
    if (keptIO != nullptr) return;
    keptError = XSetErrorHandler(&PartyHandler);
    keptIO = XSetIOErrorHandler(&PartyIOHandler);
  };
  w->Pump();
  f.form.OnTimer = nullptr;
  ASSERT_NE(keptIO, nullptr) << "the pump did not tick the form";
  XSetErrorHandler(keptError);
  XSetIOErrorHandler(keptIO);

  XMapWindow(dpy, 0x7ffffff0);  // an error on the host's own connection
  XSync(dpy, False);
  EXPECT_EQ(TakeEscapedErrors(), 1) << "the host's X error was swallowed";
  const XIOErrorHandler current = XSetIOErrorHandler(&HostIOHandler);
  XSetIOErrorHandler(current);
  current(dpy);  // as Xlib calls it when the host's connection breaks
  EXPECT_EQ(gHostLosses, 1) << "the loss of the host's connection was swallowed";

  // The editor's own errors still stay with it, and closing is quiet.
  f.dial->SetValue(5.0f);
  Settle(*w);
  XDestroyWindow(dpy, parent);
  XSync(dpy, False);
  Settle(*w);
  w.reset();
  EXPECT_EQ(TakeEscapedErrors(), 0);
  if (current != &HostIOHandler) {
    EXPECT_TRUE(TX11ErrorTrap::LibraryPinned());
  }
  XSetIOErrorHandler(hostIO);
}

TEST_F(WindowLifetimeTest, ABadParentIsRefusedWithoutAnXErrorEscaping) {
  TTestForm f;
  EXPECT_THROW(window::CreatePlatformWindow(f.form, nullptr), std::runtime_error);
  EXPECT_THROW(window::CreatePlatformWindow(f.form, AsParent(0x7ffffff0)), std::runtime_error);
  const int fds = OpenFileDescriptors();
  EXPECT_THROW(window::CreatePlatformWindow(f.form, AsParent(0x7ffffff0)), std::runtime_error);
  EXPECT_EQ(OpenFileDescriptors(), fds);  // the failed attempt closed its connection
}

TEST_F(WindowLifetimeTest, OpeningAndClosingTwoHundredTimesLeavesNothingBehind) {
  TTestForm f;
  { window::CreatePlatformWindow(f.form, AsParent(parent))->Pump(); }  // first-use allocations
  const int fds = OpenFileDescriptors();
  const int segments = SharedSegments();
  for (int i = 0; i < 200; ++i) {
    auto w = window::CreatePlatformWindow(f.form, AsParent(parent));
    f.dial->SetValue(static_cast<float>(i % 30) - 15.0f);
    w->Pump();
    if (i % 50 == 0) {
      MoveInWindow(20, 20);
      Click(1);
      w->Pump();
    }
  }
  XSync(dpy, False);
  EXPECT_EQ(OpenFileDescriptors(), fds);
  EXPECT_EQ(SharedSegments(), segments);
  EXPECT_TRUE(Children(parent).empty());
}

TEST_F(WindowLifetimeTest, TwoEditorsInTwoParentsKeepToThemselves) {
  TTestForm a, b;
  const Window secondParent = MakeParent(kParentX + 280, kParentY, 220, 160);
  auto wa = window::CreatePlatformWindow(a.form, AsParent(parent));
  auto wb = window::CreatePlatformWindow(b.form, AsParent(secondParent));
  a.dial->SetValue(-10.0f);
  b.dial->SetValue(12.0f);
  Settle(*wa);
  Settle(*wb);
  for (auto [form, p] : {std::pair{&a, parent}, std::pair{&b, secondParent}}) {
    gui::TBitmap expected;
    form->form.Render(expected, form->form.ClientRect());
    const auto children = Children(p);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(Differences(Pixels(children[0], TTestForm::kWidth, TTestForm::kHeight), Opaque(expected),
                          form->form.ClientRect()),
              0);
  }
  // A click in the second editor's switch; both editors are pumped.
  MoveTo(kParentX + 280 + b.toggle->Bounds().left + 5, kParentY + b.toggle->Bounds().top + 20);
  Click(1);
  Settle(*wa);
  Settle(*wb);
  EXPECT_EQ(a.switchChanges, 0);
  EXPECT_EQ(b.switchChanges, 1);
  wa.reset();
  Settle(*wb);  // the survivor carries on
  Click(1);
  Settle(*wb);
  EXPECT_EQ(b.switchChanges, 2);
}

}  // namespace
}  // namespace x11::test
