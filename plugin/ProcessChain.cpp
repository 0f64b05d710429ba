// TProcessModule: the signal chain and the bypass routines.
#include <algorithm>
#include <cstring>

#include "plugin/ChainKernel.h"
#include "plugin/ChainKernelWide.h"
#include "plugin/Process.h"

namespace grimlift {

void TProcessModule::VSTModuleProcess32Replacing(const float* const* Inputs, float* const* Outputs,
                                                 std::int32_t SampleFrames) noexcept {
  Process32Replacing(Inputs, Outputs, SampleFrames);
}

void TProcessModule::VSTModuleProcess64Replacing(const double* const* Inputs, double* const* Outputs,
                                                 std::int32_t SampleFrames) noexcept {
  Process64Replacing(Inputs, Outputs, SampleFrames);
}

void TProcessModule::Process32Replacing(const float* const* Inputs, float* const* Outputs,
                                        std::int32_t SampleFrames) noexcept {
  ProcessChain(Inputs, Outputs, SampleFrames);
}

void TProcessModule::Process64Replacing(const double* const* Inputs, double* const* Outputs,
                                        std::int32_t SampleFrames) noexcept {
  ProcessChain(Inputs, Outputs, SampleFrames);
}

void TProcessModule::VSTModuleProcessBypass32(const float* const* Inputs, float* const* Outputs,
                                              std::int32_t SampleFrames) noexcept {
  ProcessBypass(Inputs, Outputs, SampleFrames);
}

void TProcessModule::VSTModuleProcessBypass64(const double* const* Inputs, double* const* Outputs,
                                              std::int32_t SampleFrames) noexcept {
  ProcessBypass(Inputs, Outputs, SampleFrames);
}

namespace {

// Looked up once, when the library is loaded.
const bool kWideChain = WideChainSupported();

// Brings Held up to the filter's latest published coefficient set. Seen takes the new sequence
// even when the set proves unstable, so a rejected set is not read again every block; it is looked
// at again only after the next publication.
void Refresh(const dsp::TCustomBiquadIIRFilter& Filter, dsp::TBiquadCoefficients& Held,
             std::uint64_t& Seen) noexcept {
  if (Filter.CoefficientSequence() == Seen) return;  // nothing published since
  dsp::TBiquadCoefficients latest;
  std::uint64_t sequence;
  // The read fails while a publication is in progress; Seen stays as it was, so the next block
  // tries again.
  if (!Filter.TryReadCoefficients(latest, sequence)) return;
  Seen = sequence;
  if (dsp::IsStable(latest)) Held = latest;
}

}  // namespace

// Runs once per block on the audio thread, before the filter states are copied into the chain.
void TProcessModule::RefreshChainCoefficients() noexcept {
  // A set that is being published right now, or one the chain cannot run
  // on, is skipped: the previous one stays.
  for (std::size_t c = 0; c < 2; ++c) {
    Refresh(*FHighPass[c], FChainFilters.HighPass[c], FChainFilters.HighPassSeen[c]);
    Refresh(*FTone[c], FChainFilters.Tone[c], FChainFilters.ToneSeen[c]);
  }
}

template <typename TSample>
void TProcessModule::ProcessChain(const TSample* const* Inputs, TSample* const* Outputs,
                                  std::int32_t SampleFrames) noexcept {
  // Zero or negative frame counts return before any output buffer is touched.
  if (SampleFrames <= 0) return;
  // The filters exist only from VSTModuleCreate until VSTModuleClose resets them, so any block
  // outside that span plays silence.
  if (!FHighPass[0] || !FHighPass[1] || !FTone[0] || !FTone[1]) {
    // A module whose creation failed part-way plays silence, not stale data.
    for (std::int32_t c = 0; c < 2; ++c) std::fill_n(Outputs[c], SampleFrames, TSample{0});
    return;
  }
  // Read once, so the whole block runs in one mode even if Stereo changes meanwhile.
  const bool stereo = FStereo.load(std::memory_order_relaxed);
  RefreshChainCoefficients();
  for (std::size_t c = 0; c < 2; ++c) {
    // The kernels work on copies of the running state held in FChainFilters; the copies go back to
    // the filters once the block is done, so state carries over from block to block.
    FChainFilters.HighPassState[c] = FHighPass[c]->State();
    FChainFilters.ToneState[c] = FTone[c]->State();
  }
  const TChainGains gains{FInputGain, FOutputGain};
  // kWideChain was fixed at load time, so every block takes the same path.
  if (kWideChain) {
    RunChainWide(FChainFilters, gains, stereo, Inputs, Outputs, SampleFrames);
  } else {
    RunChain<dsp::TLanes>(FChainFilters, gains, stereo, Inputs, Outputs, SampleFrames);
  }
  for (std::size_t c = 0; c < 2; ++c) {
    FHighPass[c]->State() = FChainFilters.HighPassState[c];
    FTone[c]->State() = FChainFilters.ToneState[c];
  }
}

template <typename TSample>
void TProcessModule::ProcessBypass(const TSample* const* Inputs, TSample* const* Outputs,
                                   std::int32_t SampleFrames) const noexcept {
  if (SampleFrames <= 0) return;
  // memmove, not memcpy, because a host may pass the same buffer as both input and output. With
  // the two inputs and two outputs set in the constructor, both channels are copied.
  const std::int32_t channels = std::min(FEffect.numInputs, FEffect.numOutputs);
  for (std::int32_t c = 0; c < channels; ++c) {
    std::memmove(Outputs[c], Inputs[c], static_cast<std::size_t>(SampleFrames) * sizeof(TSample));
  }
}

}  // namespace grimlift
