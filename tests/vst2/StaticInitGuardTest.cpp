// The DLL's own guards of function-local statics (formats/common/StaticInitGuard.cpp,
// linked here as in the DLL): threads that meet an object being made wait
// for it and all see it made once; an initialiser that throws leaves the
// object to the next caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace plugin_test {
namespace {

std::atomic<int> gMade{0};

struct TSlowObject {
  int Value;
  TSlowObject() : Value(0) {
    gMade.fetch_add(1);
    // Long enough for the other threads to reach the guard meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Value = 42;
  }
};

const TSlowObject& SlowObject() {
  static const TSlowObject object;
  return object;
}

TEST(StaticInitGuardTest, ThreadsMeetingAnObjectBeingMadeWaitAndSeeItMadeOnce) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::vector<int> seen(8, 0);
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = SlowObject().Value;
    });
  go.store(true);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(gMade.load(), 1);
  for (const int value : seen) EXPECT_EQ(value, 42);
}

int gAttempts = 0;

int MadeOnSecondAttempt() {
  static const int value = [] {
    if (++gAttempts == 1) throw std::runtime_error("first attempt");
    return gAttempts;
  }();
  return value;
}

TEST(StaticInitGuardTest, AnInitialiserThatThrowsLeavesTheObjectToTheNextCaller) {
  EXPECT_THROW(MadeOnSecondAttempt(), std::runtime_error);
  EXPECT_EQ(MadeOnSecondAttempt(), 2);
  EXPECT_EQ(MadeOnSecondAttempt(), 2);
  EXPECT_EQ(gAttempts, 2);
}

}  // namespace
}  // namespace plugin_test
