// Turns X server timestamps (32-bit milliseconds of the server's clock,
// wrapping every 49.7 days) into milliseconds of this process's monotonic
// clock, the one the timer ticks use, so that an event's time tells when it
// happened and not when the host got round to pumping it.
#pragma once

#include <cstdint>

namespace x11 {

// CLOCK_MONOTONIC in milliseconds.
uint64_t MonotonicMs();

class TX11EventClock {
 public:
  // The event's time on the monotonic clock: never later than now, never
  // earlier than the previous stamp.
  uint64_t Stamp(unsigned long serverTime);  // an X Time

 private:
  bool FStarted = false;
  uint32_t FLastServer = 0;
  int64_t FServerExtended = 0;  // FLastServer unwrapped
  int64_t FOffset = 0;          // monotonic minus server, the smallest seen
  uint64_t FLast = 0;
};

}  // namespace x11
