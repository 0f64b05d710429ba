// TProcessModule: the signal chain and the bypass routines.
#include <algorithm>
#include <cstring>

#include "plugin/Process.h"

namespace grimlift {

namespace {

constexpr double kDrive = 15.0;
constexpr double kClip = 8.0;
constexpr double kOneThird = 0.3333333333333333;

// Fixed gain, hard clip (a NaN passes both tests unchanged), one third.
inline double Drive(double x) noexcept {
  x = x * kDrive;
  if (x > kClip) x = kClip;
  if (x < -kClip) x = -kClip;
  return x * kOneThird;
}

}  // namespace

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

void TProcessModule::RefreshChainCoefficients() noexcept {
  // A set that is being published right now is skipped: the previous one
  // stays for this block.
  for (std::size_t c = 0; c < 2; ++c) {
    FHighPass[c]->TryReadCoefficients(FChainCoefficients.HighPass[c]);
    FTone[c]->TryReadCoefficients(FChainCoefficients.Tone[c]);
  }
}

template <typename TSample>
void TProcessModule::ProcessChain(const TSample* const* Inputs, TSample* const* Outputs,
                                  std::int32_t SampleFrames) noexcept {
  if (SampleFrames <= 0) return;
  if (!FHighPass[0] || !FHighPass[1] || !FTone[0] || !FTone[1]) {
    // A module whose creation failed part-way plays silence, not stale data.
    for (std::int32_t c = 0; c < 2; ++c) std::fill_n(Outputs[c], SampleFrames, TSample{0});
    return;
  }
  const bool stereo = FStereo.load(std::memory_order_relaxed);
  RefreshChainCoefficients();
  const TChainCoefficients& k = FChainCoefficients;
  dsp::TBiquadState highPass0 = FHighPass[0]->State();
  dsp::TBiquadState highPass1 = FHighPass[1]->State();
  dsp::TBiquadState tone0 = FTone[0]->State();
  dsp::TBiquadState tone1 = FTone[1]->State();
  const TSample* in0 = Inputs[0];
  const TSample* in1 = Inputs[1];
  TSample* out0 = Outputs[0];
  TSample* out1 = Outputs[1];

  if (stereo) {
    for (std::int32_t i = 0; i < SampleFrames; ++i) {
      const double inputGain = FInputGain.load(std::memory_order_relaxed);
      const double a = Drive(dsp::BiquadTick(k.HighPass[0], highPass0, static_cast<double>(in0[i]) * inputGain));
      const double b = Drive(dsp::BiquadTick(k.HighPass[1], highPass1, static_cast<double>(in1[i]) * inputGain));
      const double outputGain = FOutputGain.load(std::memory_order_relaxed);
      out0[i] = static_cast<TSample>(dsp::BiquadTick(k.Tone[0], tone0, a) * outputGain);
      out1[i] = static_cast<TSample>(dsp::BiquadTick(k.Tone[1], tone1, b) * outputGain);
    }
  } else {
    // The right input is never read; both tone filters take the left signal.
    for (std::int32_t i = 0; i < SampleFrames; ++i) {
      const double inputGain = FInputGain.load(std::memory_order_relaxed);
      const double a = Drive(dsp::BiquadTick(k.HighPass[0], highPass0, static_cast<double>(in0[i]) * inputGain));
      const double outputGain = FOutputGain.load(std::memory_order_relaxed);
      out0[i] = static_cast<TSample>(dsp::BiquadTick(k.Tone[0], tone0, a) * outputGain);
      out1[i] = static_cast<TSample>(dsp::BiquadTick(k.Tone[1], tone1, a) * outputGain);
    }
  }

  FHighPass[0]->State() = highPass0;
  FHighPass[1]->State() = highPass1;
  FTone[0]->State() = tone0;
  FTone[1]->State() = tone1;
}

template <typename TSample>
void TProcessModule::ProcessBypass(const TSample* const* Inputs, TSample* const* Outputs,
                                   std::int32_t SampleFrames) const noexcept {
  if (SampleFrames <= 0) return;
  const std::int32_t channels = std::min(FEffect.numInputs, FEffect.numOutputs);
  for (std::int32_t c = 0; c < channels; ++c) {
    std::memmove(Outputs[c], Inputs[c], static_cast<std::size_t>(SampleFrames) * sizeof(TSample));
  }
}

}  // namespace grimlift
