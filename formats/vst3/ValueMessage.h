#pragma once
// The one message the controller sends the processor over the host's
// connection: a parameter's new normalised value, set by the host or the
// editor. The processor keeps it only while the host is not processing
// (the host then has no way to hand it over until it processes again, and
// may save the state first); while processing, the host's parameter
// changes in process() carry every value at its sample.
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

inline constexpr const char8* kValueMessageId = "Grimlift.ParameterValue";
inline constexpr const char8* kValueIndexKey = "index";  // int: the parameter's id
inline constexpr const char8* kValueKey = "value";       // float: normalised

}  // namespace grimlift::vst3
