// The fixed stereo signal both builds render: plucked chords built from
// sawtooth waves and a little noise, computed with integer phases, sums and
// products only, so that every platform makes the same samples bit for bit
// (no exp, sin or pow of the C library is involved).
#pragma once

#include <cstdint>
#include <vector>

namespace parity {

struct TStereoSignal {
  std::vector<double> Left;
  std::vector<double> Right;
};

// Frames samples at SampleRate: a chord every eighth of a second, decaying,
// loud enough to reach the clip at the default input gain, with quieter
// stretches below it; the right channel is detuned and plucked later.
TStereoSignal MakeTestSignal(std::int32_t SampleRate, std::int32_t Frames);

}  // namespace parity
