// TGrimliftCore: the signal chain and the pass-through.
#include <algorithm>
#include <cstring>

#include "plugin/ChainKernel.h"
#include "plugin/ChainKernelWide.h"
#include "plugin/core/GrimliftCore.h"

namespace grimlift {

namespace {

// Looked up once, when the library is loaded.
const bool kWideChain = WideChainSupported();

// Place(set) takes a new set into the chain.
template <typename TPlace>
void Refresh(const dsp::TCustomBiquadIIRFilter& Filter, std::uint64_t& Seen, TPlace Place) noexcept {
  if (Filter.CoefficientSequence() == Seen) return;  // nothing published since
  dsp::TBiquadCoefficients latest;
  std::uint64_t sequence;
  if (!Filter.TryReadCoefficients(latest, sequence)) return;
  Seen = sequence;
  if (dsp::IsStable(latest)) Place(latest);
}

}  // namespace

void TGrimliftCore::RefreshChainCoefficients() noexcept {
  // A set that is being published right now, or one the chain cannot run
  // on, is skipped: the previous one stays.
  for (std::size_t c = 0; c < 2; ++c) {
    Refresh(*FHighPass[c], FChainFilters.HighPassSeen[c],
            [&](const dsp::TBiquadCoefficients& Set) { FChainFilters.SetHighPass(c, Set); });
    Refresh(*FTone[c], FChainFilters.ToneSeen[c], [&](const dsp::TBiquadCoefficients& Set) { FChainFilters.SetTone(c, Set); });
  }
}

// Nothing published since the chain last looked: four loads and compares,
// inline, which is all that most blocks pay.
inline bool TGrimliftCore::ChainCoefficientsCurrent() const noexcept {
  return FHighPass[0]->CoefficientSequence() == FChainFilters.HighPassSeen[0] &&
         FHighPass[1]->CoefficientSequence() == FChainFilters.HighPassSeen[1] &&
         FTone[0]->CoefficientSequence() == FChainFilters.ToneSeen[0] &&
         FTone[1]->CoefficientSequence() == FChainFilters.ToneSeen[1];
}

template <typename TSample>
void TGrimliftCore::ProcessChain(const TSample* const* Inputs, TSample* const* Outputs,
                                 std::int32_t SampleFrames) noexcept {
  if (SampleFrames <= 0) return;
  if (!Created()) {
    // A core whose creation failed part-way plays silence, not stale data.
    for (std::int32_t c = 0; c < 2; ++c) std::fill_n(Outputs[c], SampleFrames, TSample{0});
    return;
  }
  const bool stereo = FStereo.load(std::memory_order_relaxed);
  if (!ChainCoefficientsCurrent()) [[unlikely]] RefreshChainCoefficients();
  const TChainGains gains{FInputGain, FOutputGain};
  if (kWideChain) {
    RunChainWide(FChainFilters, gains, stereo, Inputs, Outputs, SampleFrames);
  } else {
    RunChain<dsp::TLanes>(FChainFilters, gains, stereo, Inputs, Outputs, SampleFrames);
  }
}

template <typename TSample>
void TGrimliftCore::ProcessBypass(const TSample* const* Inputs, TSample* const* Outputs,
                                  std::int32_t SampleFrames) noexcept {
  if (SampleFrames <= 0) return;
  for (std::int32_t c = 0; c < 2; ++c) {
    std::memmove(Outputs[c], Inputs[c], static_cast<std::size_t>(SampleFrames) * sizeof(TSample));
  }
}

template void TGrimliftCore::ProcessChain<float>(const float* const*, float* const*, std::int32_t) noexcept;
template void TGrimliftCore::ProcessChain<double>(const double* const*, double* const*, std::int32_t) noexcept;
template void TGrimliftCore::ProcessBypass<float>(const float* const*, float* const*, std::int32_t) noexcept;
template void TGrimliftCore::ProcessBypass<double>(const double* const*, double* const*, std::int32_t) noexcept;

}  // namespace grimlift
