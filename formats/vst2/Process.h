#pragma once
// TProcessModule: the booster as a VST 2.4 host sees it. The five
// parameters of the parameter table (Input, Output, Bypass, Tone, Stereo)
// with their change handlers and the signal chain live in TGrimliftCore;
// this module binds them to the VST parameter bookkeeping and tells an open
// editor of each change (when it is an IParameterListener). It is also the
// editor's IParameterAccess.
//
// Threads: the change handlers run one at a time (see TVSTModule) on
// whichever thread changed a parameter, as the core asks.
#include <cstdint>

#include "dsp/DAV_DspFilterBasics.h"
#include "formats/vst2/VstModule.h"
#include "core/GrimliftCore.h"
#include "core/ParameterAccess.h"

namespace grimlift {

class TProcessModule : public vst2binding::TVSTModule, public IParameterAccess {
 public:
  // The editor class the module hands to the host binding; set by the
  // plug-in's composition root when an editor is built in (null: none).
  static inline vst2binding::TEditorFormClass EditorFormClass = nullptr;

  TProcessModule();
  // The editor goes while the module is still whole.
  ~TProcessModule() override { DestroyEditor(); }

  // Event handlers bound in the constructor.
  void VSTModuleCreate(vst2binding::TVSTModule& Sender);
  void VSTModuleClose(vst2binding::TVSTModule& Sender);
  void VSTModuleSampleRateChange(vst2binding::TVSTModule& Sender, float SampleRate);
  void VSTModuleSoftBypass(vst2binding::TVSTModule& Sender, bool isBypass);
  void ParamInputChange(vst2binding::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamOutputChange(vst2binding::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamBypassChange(vst2binding::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamToneChange(vst2binding::TVSTModule& Sender, std::int32_t Index, float& Value);
  void ParamStereoChange(vst2binding::TVSTModule& Sender, std::int32_t Index, float& Value);

  // Sets all five parameters to 0 (handlers run, the host is told).
  void SetParamsToDefault();

  // The audio routines, installed once: the core's one way, the chain or
  // its pass-through while Bypass is on (a change takes effect at the next
  // block). Inline, so that the installed routine is the core's call itself.
  void VSTModuleProcess32Replacing(const float* const* Inputs, float* const* Outputs, std::int32_t SampleFrames) noexcept {
    Process32Replacing(Inputs, Outputs, SampleFrames);
  }
  void VSTModuleProcess64Replacing(const double* const* Inputs, double* const* Outputs, std::int32_t SampleFrames) noexcept {
    Process64Replacing(Inputs, Outputs, SampleFrames);
  }
  void Process32Replacing(const float* const* Inputs, float* const* Outputs, std::int32_t SampleFrames) noexcept {
    FCore.Process(Inputs, Outputs, SampleFrames);
  }
  void Process64Replacing(const double* const* Inputs, double* const* Outputs, std::int32_t SampleFrames) noexcept {
    FCore.Process(Inputs, Outputs, SampleFrames);
  }

  // Read access for the editor and for checks.
  double InputGain() const noexcept { return FCore.InputGain(); }
  double OutputGain() const noexcept { return FCore.OutputGain(); }
  bool Stereo() const noexcept { return FCore.Stereo(); }
  bool Bypass() const noexcept { return FCore.Bypass(); }
  dsp::TBasicHighpassFilter* HighPass(int Channel) const noexcept { return FCore.HighPass(Channel); }
  dsp::TBasicPeakFilter* Tone(int Channel) const noexcept { return FCore.Tone(Channel); }
  dsp::TBiquadState HighPassState(int Channel) const noexcept { return FCore.HighPassState(Channel); }
  dsp::TBiquadState ToneState(int Channel) const noexcept { return FCore.ToneState(Channel); }

  // --- IParameterAccess: the editor in the same process ----------------
  // A write is SetParameter (handlers run, the host is told); a gesture's
  // begin and end tell a VST host nothing more than it heard before.
  float ParameterValue(int Index) const override { return GetParameter(Index); }
  bool Bypassed() const override { return Bypass(); }
  void BeginEdit(int) override {}
  void WriteParameter(int Index, float Value) override { SetParameter(Index, Value); }
  void EndEdit(int) override {}

 private:
  void InstallProcessRoutines() noexcept;
  IParameterListener* Editor() const noexcept;

  TGrimliftCore FCore;
};

}  // namespace grimlift
