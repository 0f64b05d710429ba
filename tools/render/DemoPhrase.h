// The built-in demo: a short guitar phrase, a single-note riff and a few
// chords, synthesized with plucked strings (Karplus-Strong). The same samples
// come out on every run.
#pragma once

#include <vector>

namespace render {

inline constexpr int kDemoSampleRate = 44100;
inline constexpr double kDemoSeconds = 6.0;
inline constexpr double kDemoPeak = 0.7;  // about -3 dBFS: a hot pickup, enough to drive the clip stage

// The phrase as mono samples at kDemoSampleRate, kDemoSeconds long, with its
// peak at kDemoPeak.
std::vector<float> synthesizeDemoPhrase();

}  // namespace render
