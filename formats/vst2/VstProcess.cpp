// The module's side of the older accumulating audio entry.
#include <algorithm>

#include "formats/vst2/VstModule.h"

namespace vst2binding {

// The older accumulating call: the 32-bit routine runs into zeroed scratch
// pieces on the stack, which are then added to the host's outputs; a longer
// call is worked through piece by piece. Nothing is allocated.
void TVSTModule::ProcessAccumulating(float** Inputs, float** Outputs, std::int32_t SampleFrames) noexcept {
  if (!IsOpen() || SampleFrames <= 0) return;
  const std::int32_t numIn = FEffect.numInputs;
  const std::int32_t numOut = FEffect.numOutputs;
  if (!BuffersPresent(Inputs, numIn) || !BuffersPresent(Outputs, numOut)) return;
  const TProcessAudio32Event routine = FOnProcess32Replacing.load(std::memory_order_acquire);
  if (routine == nullptr) return;
  float pieces[kMaxChannels][kScratchFrames];
  const float* in[kMaxChannels] = {};
  float* scratch[kMaxChannels] = {};
  for (std::int32_t c = 0; c < numOut; ++c) scratch[c] = pieces[c];
  try {
    for (std::int32_t done = 0; done < SampleFrames;) {
      const std::int32_t count = std::min(kScratchFrames, SampleFrames - done);
      for (std::int32_t c = 0; c < numIn; ++c) in[c] = Inputs[c] + done;
      for (std::int32_t c = 0; c < numOut; ++c) std::fill_n(scratch[c], count, 0.0f);
      routine(*this, in, scratch, count);
      for (std::int32_t c = 0; c < numOut; ++c) {
        float* out = Outputs[c] + done;
        for (std::int32_t i = 0; i < count; ++i) out[i] += scratch[c][i];
      }
      done += count;
    }
  } catch (...) {
  }
}

}  // namespace vst2binding
