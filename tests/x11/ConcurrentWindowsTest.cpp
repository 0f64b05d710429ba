// Two editors, each living on a thread of its own (two plug-in instances in
// a host with more than one user-interface thread): one takes clicks while
// the other is opened and closed over and over. Their error traps overlap
// in time; the host's error handler must be back in place at the end and
// no X error may reach it.
#include <atomic>
#include <chrono>
#include <thread>

#include "toolkit/gui/Form.h"
#include "tests/x11/TestForm.h"
#include "tests/x11/X11TestHost.h"

namespace x11::test {
namespace {

using ConcurrentWindowsTest = X11HostTest;

// Waits for Done, polling, for at most ten seconds; false on timeout.
template <class F>
bool WaitUntil(F&& Done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(ConcurrentWindowsTest, EditorsOnTwoThreadsKeepTheirEventsAndTheHostsHandler) {
  const Window secondParent = MakeParent(kParentX + 280, kParentY, 220, 160);
  std::atomic<bool> stop{false};
  std::atomic<int> clicks{0}, pumps{0};
  int clicksSeen = -1;
  std::atomic<int> openings{0};

  std::thread clicked([&] {
    TTestForm f;
    auto w = window::CreatePlatformWindow(f.form, AsParent(parent));
    while (!stop) {
      w->Pump();
      clicks = f.switchChanges;
      ++pumps;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    w->Pump();
    w.reset();
    clicksSeen = f.switchChanges;
  });
  std::thread cycled([&] {
    TTestForm f;
    while (!stop) {
      auto w = window::CreatePlatformWindow(f.form, AsParent(secondParent));
      w->Pump();
      ++openings;
    }
  });

  // The first editor is on screen and has taken its Expose.
  const auto viewable = [&] {
    for (const Window child : Children(parent)) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(dpy, child, &a) && a.map_state == IsViewable) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitUntil(viewable));
  const int pumped = pumps;
  ASSERT_TRUE(WaitUntil([&] { return pumps > pumped + 1; }));
  MoveInWindow(100, 20);  // the switch of the first editor
  for (int i = 1; i <= 5; ++i) {
    Click(1);
    EXPECT_TRUE(WaitUntil([&] { return clicks >= i; })) << "click " << i << " not seen";
  }
  EXPECT_TRUE(WaitUntil([&] { return openings > 3; }));
  stop = true;
  clicked.join();
  cycled.join();
  EXPECT_EQ(clicksSeen, 5);
  EXPECT_TRUE(Children(parent).empty());
  EXPECT_TRUE(Children(secondParent).empty());
}

}  // namespace
}  // namespace x11::test
