#pragma once
// TGrimliftCore: the booster without any plug-in format. It holds the four
// filters, the gains and the two switches, applies a parameter value given
// in the parameter's own units (the change handlers) and runs the signal
// chain: input gain, 450 Hz high-pass, gain of 15 with a hard clip at +-8,
// one third, a 1700 Hz peak filter as tone control, output gain. Mono (the
// state after creation) feeds the left input to both outputs.
//
// Threads: the Apply calls and SetSampleRate run one at a time (a binding
// makes sure of that); they are the only writers of the filters' settings.
// Process reads gains and flags as atomics, takes each filter's latest
// complete coefficient set without waiting (or keeps the one it had), and
// owns the chain's running state: the four filters' state words live in
// the chain's own struct from block to block (the filter objects only
// design and publish coefficients; their own state words stay unused). A binding runs Process inside its
// floating-point mode guard.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/DAV_DspFilterBasics.h"
#include "core/ChainKernel.h"
#include "core/ParameterTable.h"

namespace grimlift {

class TGrimliftCore {
 public:
  // Accepted sample rates, both ends included. At 3400 Hz and below the
  // tone filter's centre (1700 Hz) reaches half the rate and its design
  // puts poles on or outside the unit circle; just above 3400 Hz they sit a
  // hair inside (radius 0.99999998). From 4000 Hz on every design, the
  // high-pass and the tone filter at every Tone setting, keeps its poles
  // strictly inside (radius 0.957 at 4000 Hz, 0.9998 at 10 MHz); designs
  // fail again only from about 1e11 Hz, where the cosine of the high-pass
  // angle rounds to 1.
  static constexpr double kMinSampleRate = 4000.0;
  static constexpr double kMaxSampleRate = 10000000.0;

  // Makes the filters at their fixed settings (may throw std::bad_alloc).
  void Create();
  // Frees the filters; Process then plays silence.
  void Close() noexcept;
  bool Created() const noexcept { return FHighPass[0] && FHighPass[1] && FTone[0] && FTone[1]; }
  // The chain's running states back to silence (not while Process runs).
  void ResetStates() noexcept;
  // The chain's coefficient sets start from the filters' current ones.
  void TakeCurrentCoefficients() noexcept;
  void SetSampleRate(double SampleRate);

  // The change handlers, one per parameter, in parameter units.
  void ApplyInput(float Value) noexcept;
  void ApplyOutput(float Value) noexcept;
  void ApplyBypass(float Value) noexcept;
  void ApplyTone(float Value);
  void ApplyStereo(float Value) noexcept;
  void Apply(int Index, float Value);

  // Two inputs, two outputs; in place or not. The one way every format's
  // blocks go: chain or pass-through as Bypass says, read once per block
  // (one relaxed load), so a change takes effect at the next block.
  template <typename TSample>
  void Process(const TSample* const* Inputs, TSample* const* Outputs, std::int32_t SampleFrames) noexcept {
    if (Bypass()) {
      ProcessBypass(Inputs, Outputs, SampleFrames);
    } else {
      ProcessChain(Inputs, Outputs, SampleFrames);
    }
  }
  template <typename TSample>
  void ProcessChain(const TSample* const* Inputs, TSample* const* Outputs, std::int32_t SampleFrames) noexcept;
  template <typename TSample>
  static void ProcessBypass(const TSample* const* Inputs, TSample* const* Outputs, std::int32_t SampleFrames) noexcept;

  double InputGain() const noexcept { return FInputGain.load(std::memory_order_relaxed); }
  double OutputGain() const noexcept { return FOutputGain.load(std::memory_order_relaxed); }
  bool Stereo() const noexcept { return FStereo.load(std::memory_order_relaxed); }
  bool Bypass() const noexcept { return FBypass.load(std::memory_order_relaxed); }
  dsp::TBasicHighpassFilter* HighPass(int Channel) const noexcept { return FHighPass.at(static_cast<std::size_t>(Channel)).get(); }
  dsp::TBasicPeakFilter* Tone(int Channel) const noexcept { return FTone.at(static_cast<std::size_t>(Channel)).get(); }
  // The chain's running state of each filter (not while Process runs).
  dsp::TBiquadState HighPassState(int Channel) const noexcept {
    return FChainFilters.HighPassState(static_cast<std::size_t>(Channel));
  }
  dsp::TBiquadState ToneState(int Channel) const noexcept {
    return FChainFilters.ToneState(static_cast<std::size_t>(Channel));
  }
  // All four running states zero, as HighPassState and ToneState give them
  // (not while Process runs).
  bool ChainAtRest() const noexcept { return FChainFilters.AtRest(); }

 private:
  class TFilterChange;
  bool ChainCoefficientsCurrent() const noexcept;
  void RefreshChainCoefficients() noexcept;
  template <typename TSample>
  bool ChainReady(TSample* const* Outputs, std::int32_t SampleFrames) noexcept;
  // The chain in the wide (AVX) or two-lane form; ProcessChain goes
  // straight on to the one this CPU runs.
  template <typename TSample>
  using TChainRun = void (*)(TGrimliftCore&, const TSample* const*, TSample* const*, std::int32_t) noexcept;
  template <typename TSample>
  static void RunWideChain(TGrimliftCore& Core, const TSample* const* Inputs, TSample* const* Outputs,
                           std::int32_t SampleFrames) noexcept;
  template <typename TSample>
  static void RunTwoLaneChain(TGrimliftCore& Core, const TSample* const* Inputs, TSample* const* Outputs,
                              std::int32_t SampleFrames) noexcept;
  template <typename TSample>
  static const TChainRun<TSample> kChainRun;

  std::atomic<double> FInputGain{0.0};
  std::atomic<double> FOutputGain{0.0};
  std::array<std::unique_ptr<dsp::TBasicHighpassFilter>, 2> FHighPass;
  std::atomic<bool> FStereo{false};
  std::atomic<bool> FBypass{false};
  std::array<std::unique_ptr<dsp::TBasicPeakFilter>, 2> FTone;
  TChainFilters FChainFilters{};  // the coefficient sets in use; the audio thread's after creation
  // Counts the changes of the filters' settings, each once its sets are
  // published; the chain looks at the filters only when it moved.
  std::atomic<std::uint64_t> FPublished{0};
  std::uint64_t FPublishedSeen = ~std::uint64_t{0};  // the audio thread's

  static_assert(std::atomic<double>::is_always_lock_free);
};

extern template void TGrimliftCore::ProcessChain<float>(const float* const*, float* const*, std::int32_t) noexcept;
extern template void TGrimliftCore::ProcessChain<double>(const double* const*, double* const*, std::int32_t) noexcept;
extern template void TGrimliftCore::ProcessBypass<float>(const float* const*, float* const*, std::int32_t) noexcept;
extern template void TGrimliftCore::ProcessBypass<double>(const double* const*, double* const*, std::int32_t) noexcept;

}  // namespace grimlift
