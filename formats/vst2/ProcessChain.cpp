// TProcessModule: the audio routines, installed once; each block goes the
// core's one way (TGrimliftCore::Process: the chain, or the pass-through
// while Bypass is on).
#include "formats/vst2/Process.h"

namespace grimlift {

using vst2binding::TVSTModule;

namespace {

template <auto Routine, typename TSample>
void Route(TVSTModule& Sender, const TSample* const* Inputs, TSample* const* Outputs,
           std::int32_t SampleFrames) {
  (static_cast<TProcessModule&>(Sender).*Routine)(Inputs, Outputs, SampleFrames);
}

}  // namespace

void TProcessModule::InstallProcessRoutines() noexcept {
  SetOnProcess32Replacing(&Route<&TProcessModule::VSTModuleProcess32Replacing, float>);
  SetOnProcess64Replacing(&Route<&TProcessModule::VSTModuleProcess64Replacing, double>);
}

}  // namespace grimlift
