// Time spent by the calling thread on a CPU (not wall time, so that other
// processes on a shared machine count less), and the best of several runs.
#pragma once

#include <time.h>

#include <algorithm>
#include <limits>
#include <utility>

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

// Two pieces of work timed in turns, Repeats times: Prepare (untimed), A,
// then B. A busy spell on a shared machine then falls on both alike, and
// their ratio holds even when their absolute times drift. The shortest of
// each.
template <typename TPrepare, typename TWorkA, typename TWorkB>
std::pair<double, double> BestSecondsInTurns(int Repeats, TPrepare Prepare, TWorkA WorkA, TWorkB WorkB) {
  double bestA = std::numeric_limits<double>::infinity(), bestB = bestA;
  for (int r = 0; r < Repeats; ++r) {
    Prepare();
    double start = ThreadSeconds();
    WorkA();
    bestA = std::min(bestA, ThreadSeconds() - start);
    start = ThreadSeconds();
    WorkB();
    bestB = std::min(bestB, ThreadSeconds() - start);
  }
  return {bestA, bestB};
}

}  // namespace bench
