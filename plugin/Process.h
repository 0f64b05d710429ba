#pragma once
// TProcessModule: the booster as the host sees it. Five parameters (Input,
// Output, Bypass, Tone, Stereo) and a per-sample chain: input gain, 450 Hz
// high-pass, gain of 15 with a hard clip at +-8, one third, a 1700 Hz peak
// filter as tone control, output gain. Mono (the state after creation)
// feeds the left input to both outputs.
//
// Threads: the change handlers run one at a time (see TVSTModule) on
// whichever thread changed a parameter; they are the only writers of the
// filters' settings. The audio routines read gains and flags as atomics,
// take each filter's latest complete coefficient set without waiting (or
// keep the one they had), and own the filters' running state.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/DAV_DspFilterBasics.h"
#include "host/vst/VstModule.h"
#include "plugin/ChainKernel.h"
#include "plugin/ProcessEditor.h"

namespace grimlift {

class TProcessModule : public vsthost::TVSTModule {
 public:
  // The editor class the module hands to the host binding; set by the
  // plug-in's composition root when an editor is built in (null: none).
  static inline vsthost::TEditorFormClass EditorFormClass = nullptr;

  TProcessModule();
  // The editor goes while the module is still whole.
  ~TProcessModule() override { DestroyEditor(); }

  // Event handlers bound in the constructor.
  void VSTModuleCreate(vsthost::TVSTModule& Sender);
  void VSTModuleClose(vsthost::TVSTModule& Sender);
  void VSTModuleSampleRateChange(vsthost::TVSTModule& Sender, float SampleRate);
  void VSTModuleSoftBypass(vsthost::TVSTModule& Sender, bool isBypass);
  void ParamInputChange(vsthost::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamOutputChange(vsthost::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamBypassChange(vsthost::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamToneChange(vsthost::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamStereoChange(vsthost::TVSTModule& Sender, std::int32_t Index, float& Value);

  // Sets all five parameters to 0 (handlers run, the host is told).
  void SetParamsToDefault();

  // The audio routines (the installed pair is switched by Bypass).
  void VSTModuleProcess32Replacing(const float* const* Inputs, float* const* Outputs, std::int32_t SampleFrames) noexcept;
  void VSTModuleProcess64Replacing(const double* const* Inputs, double* const* Outputs, std::int32_t SampleFrames) noexcept;
  void Process32Replacing(const float* const* Inputs, float* const* Outputs, std::int32_t SampleFrames) noexcept;
  void Process64Replacing(const double* const* Inputs, double* const* Outputs, std::int32_t SampleFrames) noexcept;
  void VSTModuleProcessBypass32(const float* const* Inputs, float* const* Outputs, std::int32_t SampleFrames) noexcept;
  void VSTModuleProcessBypass64(const double* const* Inputs, double* const* Outputs, std::int32_t SampleFrames) noexcept;

  // Read access for the editor and for checks.
  double InputGain() const noexcept { return FInputGain.load(std::memory_order_relaxed); }
  double OutputGain() const noexcept { return FOutputGain.load(std::memory_order_relaxed); }
  bool Stereo() const noexcept { return FStereo.load(std::memory_order_relaxed); }
  bool Bypass() const noexcept { return FBypass.load(std::memory_order_relaxed); }
  dsp::TBasicHighpassFilter* HighPass(int Channel) const noexcept { return FHighPass.at(static_cast<std::size_t>(Channel)).get(); }
  dsp::TBasicPeakFilter* Tone(int Channel) const noexcept { return FTone.at(static_cast<std::size_t>(Channel)).get(); }

 private:
  void SelectProcessRoutines() noexcept;
  IProcessEditor* Editor() const noexcept;
  void RefreshChainCoefficients() noexcept;
  template <typename TSample>
  void ProcessChain(const TSample* const* Inputs, TSample* const* Outputs, std::int32_t SampleFrames) noexcept;
  template <typename TSample>
  void ProcessBypass(const TSample* const* Inputs, TSample* const* Outputs, std::int32_t SampleFrames) const noexcept;

  std::atomic<double> FInputGain{0.0};
  std::atomic<double> FOutputGain{0.0};
  std::array<std::unique_ptr<dsp::TBasicHighpassFilter>, 2> FHighPass;
  std::atomic<bool> FStereo{false};
  std::atomic<bool> FBypass{false};
  std::array<std::unique_ptr<dsp::TBasicPeakFilter>, 2> FTone;
  TChainFilters FChainFilters{};  // the coefficient sets in use; the audio thread's after creation

  static_assert(std::atomic<double>::is_always_lock_free);
};

}  // namespace grimlift
