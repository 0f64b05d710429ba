#pragma once
// Grimlift as a CLAP host lists it: the one plug-in of the factory.
#include "formats/clap/ClapAbi.h"

namespace grimlift::clap {

// Reverse domain of the maker's site, then the product. Hosts key saved
// projects on it: it never changes.
inline constexpr const char* kPluginId = "example.velmo.grimlift";

// id, name "Grimlift", vendor "Velmo", the project's version and site,
// features audio-effect, distortion, stereo (ClapDescriptor.cpp).
extern const TPluginDescriptor kDescriptor;

}  // namespace grimlift::clap
