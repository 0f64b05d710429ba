// TGrimliftCore: the signal chain and the pass-through.
#include <algorithm>
#include <cstring>

#include "core/ChainKernel.h"
#include "core/ChainKernelWide.h"
#include "core/GrimliftCore.h"

namespace grimlift {

namespace {

// Place(set) takes the filter's latest set into the chain, unless the chain
// cannot run on it. False when a publication was under way, so that the
// latest set could not be read.
template <typename TPlace>
bool Refresh(const dsp::TCustomBiquadIIRFilter& Filter, TPlace Place) noexcept {
  dsp::TBiquadCoefficients latest;
  if (!Filter.TryReadCoefficients(latest)) return false;
  if (dsp::IsStable(latest)) Place(latest);
  return true;
}

}  // namespace

void TGrimliftCore::RefreshChainCoefficients() noexcept {
  // A set that is being published right now, or one the chain cannot run
  // on, is skipped: the previous one stays, and the next block looks again.
  const std::uint64_t published = FPublished.load(std::memory_order_acquire);
  bool allRead = true;
  for (std::size_t c = 0; c < 2; ++c) {
    allRead &= Refresh(*FHighPass[c], [&](const dsp::TBiquadCoefficients& Set) { FChainFilters.SetHighPass(c, Set); });
    allRead &= Refresh(*FTone[c], [&](const dsp::TBiquadCoefficients& Set) { FChainFilters.SetTone(c, Set); });
  }
  if (allRead) FPublishedSeen = published;
}

// Nothing changed since the chain last looked: one load and compare,
// inline, which is all that most blocks pay.
inline bool TGrimliftCore::ChainCoefficientsCurrent() const noexcept {
  return FPublished.load(std::memory_order_acquire) == FPublishedSeen;
}

// What every block does before its chain runs: false when the chain has
// nothing to do (a core whose creation failed part-way has written silence).
template <typename TSample>
__attribute__((always_inline)) inline bool TGrimliftCore::ChainReady(TSample* const* Outputs,
                                                                     std::int32_t SampleFrames) noexcept {
  if (SampleFrames <= 0) return false;
  if (!Created()) {
    // Silence, not stale data.
    for (std::int32_t c = 0; c < 2; ++c) std::fill_n(Outputs[c], SampleFrames, TSample{0});
    return false;
  }
  if (!ChainCoefficientsCurrent()) [[unlikely]] RefreshChainCoefficients();
  return true;
}

template <typename TSample>
void TGrimliftCore::RunTwoLaneChain(TGrimliftCore& Core, const TSample* const* Inputs, TSample* const* Outputs,
                                    std::int32_t SampleFrames) noexcept {
  if (!Core.ChainReady(Outputs, SampleFrames)) return;
  RunChain<dsp::TLanes>(Core.FChainFilters, TChainGains{Core.FInputGain, Core.FOutputGain}, Core.Stereo(), Inputs,
                        Outputs, SampleFrames);
}

#if GRIMLIFT_WIDE_CHAIN
// Compiled for AVX as a whole, so that the checks, the input look and the
// call of the loop share one frame.
template <typename TSample>
__attribute__((target("avx"))) void TGrimliftCore::RunWideChain(TGrimliftCore& Core, const TSample* const* Inputs,
                                                                TSample* const* Outputs,
                                                                std::int32_t SampleFrames) noexcept {
  if (!Core.ChainReady(Outputs, SampleFrames)) return;
  RunChainWideInline(Core.FChainFilters, TChainGains{Core.FInputGain, Core.FOutputGain}, Core.Stereo(), Inputs,
                     Outputs, SampleFrames);
}
#endif

// Chosen once, when the library is loaded.
template <typename TSample>
const TGrimliftCore::TChainRun<TSample> TGrimliftCore::kChainRun =
#if GRIMLIFT_WIDE_CHAIN
    WideChainSupported() ? &TGrimliftCore::RunWideChain<TSample> :
#endif
                         &TGrimliftCore::RunTwoLaneChain<TSample>;

template <typename TSample>
void TGrimliftCore::ProcessChain(const TSample* const* Inputs, TSample* const* Outputs,
                                 std::int32_t SampleFrames) noexcept {
  kChainRun<TSample>(*this, Inputs, Outputs, SampleFrames);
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
