// The floor the chain is measured against: the same four biquads (two
// high-pass, two tone filters), left and right in the two lanes of one
// register, states in registers for the whole block, samples loaded,
// widened, narrowed and stored as the chain does, and nothing else: no
// gains, no guard, no clip. What the recursions cost on this CPU.
#pragma once

#include <cstdint>

#include "dsp/BiquadLanes.h"

namespace bench {

struct TFloorFilters {
  dsp::TBiquadLaneCoefficients<dsp::TLanes> HighPass, Tone;
  dsp::TBiquadLaneState<dsp::TLanes> HighPassState, ToneState;
};

template <typename TSample>
void RunFloor(TFloorFilters& f, const TSample* In0, const TSample* In1, TSample* Out0, TSample* Out1,
              std::int32_t Frames) noexcept {
  auto highPassState = f.HighPassState;
  auto toneState = f.ToneState;
  for (std::int32_t i = 0; i < Frames; ++i) {
    const dsp::TLanes x = dsp::TLanes::Load(In0 + i, In1 + i);
    const dsp::TLanes y = dsp::BiquadTick(f.HighPass, highPassState, x);
    dsp::BiquadTick(f.Tone, toneState, y).Store(Out0 + i, Out1 + i);
  }
  f.HighPassState = highPassState;
  f.ToneState = toneState;
}

}  // namespace bench
