// The descriptor, from the product's identity.
#include "formats/clap/ClapIdentity.h"

namespace grimlift::clap {
namespace {

// The trailing nullptr ends the feature list, so it must stay last.
constexpr const char* kFeatures[] = {kFeatureAudioEffect, kFeatureDistortion, kFeatureStereo, nullptr};

}  // namespace

// constinit refuses any field that would need code at load time, since the host may read this
// before any constructor runs.
constinit const TPluginDescriptor kDescriptor{
    kVersion,
    kPluginId,
    identity::kProduct,
    identity::kMaker,
    identity::kVendorUrl,
    "",
    "",
    identity::kVersion,
    identity::kDescription,
    kFeatures};

}  // namespace grimlift::clap
