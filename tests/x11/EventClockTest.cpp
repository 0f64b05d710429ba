// Server timestamps onto the monotonic clock: the spacing of events is
// kept (double clicks depend on it) across the 32-bit wrap, and no stamp
// lies in the future or before the previous one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "toolkit/x11/X11EventClock.h"

namespace x11 {
namespace {

struct ClockCase {
  const char* name;
  unsigned long firstServerTime;
};

class EventClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(EventClockTest, KeepsTheSpacingOfEventsAndNeverRunsAhead) {
  TX11EventClock clock;
  const unsigned long t0 = GetParam().firstServerTime;
  const uint64_t first = clock.Stamp(t0);
  EXPECT_LE(first, MonotonicMs());
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  // Two events that happened 40 and 100 ms after the first, both read now
  // (a host pumping late): they keep their own times.
  const uint64_t a = clock.Stamp((t0 + 40) & 0xffffffffu);
  const uint64_t b = clock.Stamp((t0 + 100) & 0xffffffffu);
  EXPECT_EQ(a - first, 40u);
  EXPECT_EQ(b - first, 100u);
  EXPECT_LE(b, MonotonicMs());
  // An event older than one already stamped does not go back in time.
  EXPECT_EQ(clock.Stamp((t0 + 70) & 0xffffffffu), b);
}

INSTANTIATE_TEST_SUITE_P(ServerTimes, EventClockTest,
                         ::testing::Values(ClockCase{"Early", 1000}, ClockCase{"AcrossTheWrap", 0xffffffe0u}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace x11
