// The audio-ports and latency extensions: one stereo input and one stereo
// output, the main pair, processed in place where the host likes, in 32 or
// 64 bits (the same sample size on both sides); no latency.
#include <cstring>

#include "formats/clap/ClapPlugin.h"

namespace grimlift::clap {
namespace {

constexpr TId kMainPortId = 0;  // on either side

std::uint32_t PortsCount(const TPlugin* Plugin, bool) { return TClapPlugin::From(Plugin) != nullptr ? 1 : 0; }

bool PortsGet(const TPlugin* Plugin, std::uint32_t Index, bool IsInput, TAudioPortInfo* Info) {
  if (TClapPlugin::From(Plugin) == nullptr || Index != 0 || Info == nullptr) return false;
  std::memset(Info, 0, sizeof *Info);
  Info->id = kMainPortId;
  std::strcpy(Info->name, IsInput ? "Input" : "Output");
  Info->flags = kAudioPortIsMain | kAudioPortSupports64Bits | kAudioPortRequiresCommonSampleSize;
  Info->channel_count = 2;
  Info->port_type = kPortStereo;
  Info->in_place_pair = kMainPortId;  // the other side's main port
  return true;
}

std::uint32_t LatencyGet(const TPlugin*) { return 0; }

}  // namespace

constinit const TPluginAudioPorts kAudioPortsExtension{&PortsCount, &PortsGet};
constinit const TPluginLatency kLatencyExtension{&LatencyGet};

}  // namespace grimlift::clap
