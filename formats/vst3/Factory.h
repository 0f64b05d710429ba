#pragma once
// The plug-in factory: one static object for the module's lifetime, whose
// reference count is nominal (addRef and release change nothing), so a host
// may ask for it any number of times and release it in any order.
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

IPluginFactory3* Factory() noexcept;

}  // namespace grimlift::vst3
