#include "toolkit/x11/X11EventClock.h"

#include <time.h>

#include <algorithm>

namespace x11 {

uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t TX11EventClock::Stamp(unsigned long serverTime) {
  const uint64_t now = MonotonicMs();
  const auto server = static_cast<uint32_t>(serverTime);
  int64_t extended;
  if (!FStarted) {
    extended = server;
  } else {
    // Signed 32-bit distance to the latest time seen: handles the wrap and
    // events that are older than the latest one.
    extended = FServerExtended + static_cast<int32_t>(server - FLastServer);
  }
  if (!FStarted || extended > FServerExtended) {
    FServerExtended = extended;
    FLastServer = server;
  }
  // The event reached us no earlier than it happened, so now - server time
  // bounds the clocks' offset from above; the smallest bound is the best.
  const int64_t bound = static_cast<int64_t>(now) - extended;
  FOffset = FStarted ? std::min(FOffset, bound) : bound;
  FStarted = true;
  const int64_t stamped = extended + FOffset;
  uint64_t t = stamped < 0 ? 0 : static_cast<uint64_t>(stamped);
  t = std::min(t, now);
  t = std::max(t, FLast);
  FLast = t;
  return t;
}

}  // namespace x11
