// A progress bar on stderr, drawn only when stderr is a terminal and the job
// is long enough for one to help.
#pragma once

#include <cstdint>

namespace render {

inline constexpr double kProgressMinSeconds = 10.0;

class Progress {
 public:
  Progress(int64_t totalFrames, int sampleRate);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void advance(int64_t frames);
  // Clears the bar; called on success and on failure alike.
  void finish();

 private:
  int64_t total_;
  int64_t done_ = 0;
  int shown_ = -1;
  bool active_;
};

}  // namespace render
