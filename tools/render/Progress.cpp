/*
 * Draws a 40-column progress bar on stderr. It redraws only when the whole percentage changes, and
 * clears the line once at the end. The constructor decides once whether the bar is shown.
 * advance() adds frames and redraws. finish(), which the destructor also calls, wipes the line and
 * turns the bar off so later calls do nothing.
 */
#include "tools/render/Progress.h"

#include <cstdio>
#include <unistd.h>

namespace render {

Progress::Progress(int64_t totalFrames, int sampleRate)
    : total_(totalFrames),
      active_(isatty(STDERR_FILENO) == 1 && sampleRate > 0 &&
              static_cast<double>(totalFrames) / sampleRate > kProgressMinSeconds) {}

Progress::~Progress() { finish(); }

void Progress::advance(int64_t frames) {
  if (!active_) return;
  done_ += frames;
  const int percent = static_cast<int>(done_ * 100 / total_);
  if (percent == shown_) return;
  shown_ = percent;
  constexpr int kWidth = 40;
  char bar[kWidth + 1];
  // Example: 123 of 1000 frames gives 12%, and 12*40/100 = 4 '#' marks.
  const int filled = percent * kWidth / 100;
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  std::fprintf(stderr, "\rrendering [%s] %3d%%", bar, percent);
  std::fflush(stderr);
}

void Progress::finish() {
  if (!active_) return;
  // Sixty spaces cover the widest line: "rendering [" plus 40 marks plus "] 100%" is 57
  // characters.
  std::fprintf(stderr, "\r%*s\r", 60, "");
  std::fflush(stderr);
  active_ = false;
}

}  // namespace render
