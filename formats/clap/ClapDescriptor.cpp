// The descriptor. The version is the CMake project's (GRIMLIFT_VERSION, a
// compile definition of this file).
#include "formats/clap/ClapIdentity.h"

namespace grimlift::clap {
namespace {

constexpr const char* kFeatures[] = {kFeatureAudioEffect, kFeatureDistortion, kFeatureStereo, nullptr};

}  // namespace

constinit const TPluginDescriptor kDescriptor{
    kVersion,
    kPluginId,
    "Grimlift",
    "Velmo",
    "https://velmo.example/grimlift",
    "",
    "",
    GRIMLIFT_VERSION,
    "Stereo guitar booster",
    kFeatures};

}  // namespace grimlift::clap
