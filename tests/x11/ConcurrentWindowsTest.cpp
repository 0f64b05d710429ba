// Two editors, each living on a thread of its own (two plug-in instances in
// a host with more than one user-interface thread): one takes clicks while
// the other is opened and closed over and over. Their error traps overlap
// in time; the host's error handler must be back in place at the end and
// no X error may reach it.
#include <atomic>
#include <thread>

#include "host/gui/Form.h"
#include "tests/x11/TestForm.h"
#include "tests/x11/X11TestHost.h"

namespace x11::test {
namespace {

using ConcurrentWindowsTest = X11HostTest;

TEST_F(ConcurrentWindowsTest, EditorsOnTwoThreadsKeepTheirEventsAndTheHostsHandler) {
  const Window secondParent = MakeParent(kParentX + 280, kParentY, 220, 160);
  std::atomic<bool> ready{false}, stop{false};
  int clicksSeen = -1, openings = 0;

  std::thread clicked([&] {
    TTestForm f;
    auto w = window::CreatePlatformWindow(f.form, AsParent(parent));
    ready = true;
    while (!stop) {
      w->Pump();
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

  while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // mapped and exposed
  MoveInWindow(100, 20);  // the switch of the first editor
  for (int i = 0; i < 5; ++i) {
    Click(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop = true;
  clicked.join();
  cycled.join();
  EXPECT_EQ(clicksSeen, 5);
  EXPECT_GT(openings, 3);
  EXPECT_TRUE(Children(parent).empty());
  EXPECT_TRUE(Children(secondParent).empty());
}

}  // namespace
}  // namespace x11::test
