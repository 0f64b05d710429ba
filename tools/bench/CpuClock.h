// Time spent by the calling thread on a CPU (not wall time, so that other
// processes on a shared machine count less), and the best of several runs.
#pragma once

#include <time.h>

#include <algorithm>
#include <limits>

namespace bench {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs Prepare (untimed), then Work (timed), Repeats times; the shortest.
template <typename TPrepare, typename TWork>
double BestSeconds(int Repeats, TPrepare Prepare, TWork Work) {
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < Repeats; ++r) {
    Prepare();
    const double start = ThreadSeconds();
    Work();
    best = std::min(best, ThreadSeconds() - start);
  }
  return best;
}

}  // namespace bench
