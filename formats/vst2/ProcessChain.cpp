// TProcessModule: the audio routines, the core's chain and pass-through.
#include "formats/vst2/Process.h"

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
  FCore.ProcessChain(Inputs, Outputs, SampleFrames);
}

void TProcessModule::Process64Replacing(const double* const* Inputs, double* const* Outputs,
                                        std::int32_t SampleFrames) noexcept {
  FCore.ProcessChain(Inputs, Outputs, SampleFrames);
}

void TProcessModule::VSTModuleProcessBypass32(const float* const* Inputs, float* const* Outputs,
                                              std::int32_t SampleFrames) noexcept {
  FCore.ProcessBypass(Inputs, Outputs, SampleFrames);
}

void TProcessModule::VSTModuleProcessBypass64(const double* const* Inputs, double* const* Outputs,
                                              std::int32_t SampleFrames) noexcept {
  FCore.ProcessBypass(Inputs, Outputs, SampleFrames);
}

}  // namespace grimlift
