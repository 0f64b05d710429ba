#pragma once
// The capability strings a host may ask about, and the answer to a query.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vst2binding {

enum TVstCanDo : std::uint32_t {
  vcdSendVstEvents, vcdSendVstMidiEvent, vcdSendVstTimeInfo, vcdReceiveVstEvents,
  vcdReceiveVstMidiEvent, vcdReceiveVstTimeInfo, vcdOffline, vcdPlugAsChannelInsert,
  vcdPlugAsSend, vcdMixDryWet, vcdNoRealTime, vcdMultipass, vcdMetapass, vcd1in1out,
  vcd1in2out, vcd2in1out, vcd2in2out, vcd2in4out, vcd4in2out, vcd4in4out, vcd4in8out,
  vcd8in4out, vcd8in8out, vcdMidiProgramNames, vcdLiveWithoutToolbar,
  vcdConformsToWindowRules, vcdBypass, vcdCockosExtension, vcdChainPluginAPI,
  vcdCount
};

// A set of TVstCanDo flags, bit n for flag n.
using TVstCanDos = std::uint32_t;
inline constexpr TVstCanDos kAllCanDos = (1u << vcdCount) - 1u;

// Longer than every capability string: a query text is read no further.
inline constexpr std::size_t kMaxCanDoTextLen = 64;

// 1 for a listed string whose flag is set, -1 for one whose flag is not,
// the Cockos answer for "hasCockosExtensions" when declared, else 0.
std::intptr_t CanDoAnswer(TVstCanDos CanDos, std::string_view Query) noexcept;

}  // namespace vst2binding
