#pragma once
// Grimlift as a CLAP host lists it: the one plug-in of the factory.
#include "core/Identity.h"
#include "formats/clap/ClapAbi.h"

namespace grimlift::clap {

// Reverse domain of the maker's site, then the product. Hosts key saved
// projects on it: it never changes.
inline constexpr const char* kPluginId = identity::kClapId;

// id, the product's name, maker, version and page (core/Identity.h),
// features audio-effect, distortion, stereo (ClapDescriptor.cpp).
extern const TPluginDescriptor kDescriptor;

}  // namespace grimlift::clap
