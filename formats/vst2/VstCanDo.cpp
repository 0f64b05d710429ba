/*
 * Answers a host's capability query by finding the text in a fixed table and testing the matching
 * bit of the declared flag set.
 */
#include "formats/vst2/VstCanDo.h"

#include <array>

#include "formats/vst2/Vst2Interface.h"

namespace vst2binding {
namespace {

// Entry n must be the text for TVstCanDo flag n, so this order has to follow the enum exactly.
constexpr std::array<std::string_view, vcdCount> kCanDoStrings = {
    "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
    "receiveVstMidiEvent", "receiveVstTimeInfo", "offline", "plugAsChannelInsert",
    "plugAsSend", "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out",
    "1in2out", "2in1out", "2in2out", "2in4out", "4in2out", "4in4out", "4in8out",
    "8in4out", "8in8out", "midiProgramNames", "LiveWithoutToolbar",
    "conformsToWindowRules", "bypass", "hasCockosExtensions", "ChainPluginAPI"};

}  // namespace

std::intptr_t CanDoAnswer(TVstCanDos CanDos, std::string_view Query) noexcept {
  for (std::uint32_t flag = 0; flag < vcdCount; ++flag) {
    if (kCanDoStrings[flag] != Query) continue;
    // For example, "offline" is flag 6, so a set with bit 6 (value 64) answers 1.
    const bool declared = (CanDos & (1u << flag)) != 0;
    if (flag == vcdCockosExtension) return declared ? vst2::kCockosCanDoAnswer : 0;
    return declared ? 1 : -1;
  }
  // A text not in the table answers 0, which is neither yes nor no.
  return 0;
}

}  // namespace vst2binding
