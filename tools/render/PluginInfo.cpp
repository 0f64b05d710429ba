/*
 * Prints what a host's scanner would learn from a loaded plug-in. It shows the identity fields of
 * its record and the dispatcher's answers, the pins, the answer to each string in kCanDoStrings
 * and one row per parameter. Every value is read from the PluginHost at print time, and texts go
 * through PluginHost::text, so each comes back terminated. printPluginInfo writes everything in
 * one pass to the given stream.
 */
#include "tools/render/PluginInfo.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "tools/render/PluginHost.h"

namespace render {
namespace {

// The capability strings hosts commonly ask about.
constexpr const char* kCanDoStrings[] = {
    "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
    "receiveVstMidiEvent", "receiveVstTimeInfo", "offline", "plugAsChannelInsert",
    "plugAsSend", "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out", "1in2out",
    "2in1out", "2in2out", "2in4out", "4in2out", "4in4out", "4in8out", "8in4out", "8in8out",
    "midiProgramNames", "LiveWithoutToolbar", "conformsToWindowRules", "bypass",
    "hasCockosExtensions", "ChainPluginAPI",
};

// Zero-padded to at least digits hex digits: hex(0x1F, 4) gives "0x001F"; a longer value is not
// cut.
std::string hex(uint64_t v, int digits) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
  return buf;
}

// The unique ID as the four characters it is made of, most significant
// first; a byte that is not printable shows as \xNN.
std::string fourChars(int32_t id) {
  std::string s;
  // Example: 0x41424344 gives "ABCD", and a byte 0x07 in any position gives "\x07" in its place.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

std::string flagNames(int32_t flags) {
  static constexpr struct { int32_t bit; const char* name; } kFlags[] = {
      {vst2::effFlagsHasEditor, "HasEditor"},
      {vst2::effFlagsHasClip, "HasClip"},
      {vst2::effFlagsHasVu, "HasVu"},
      {vst2::effFlagsCanMono, "CanMono"},
      {vst2::effFlagsCanReplacing, "CanReplacing"},
      {vst2::effFlagsProgramChunks, "ProgramChunks"},
      {vst2::effFlagsIsSynth, "IsSynth"},
      {vst2::effFlagsNoSoundInStop, "NoSoundInStop"},
      {vst2::effFlagsExtIsAsync, "ExtIsAsync"},
      {vst2::effFlagsExtHasBuffer, "ExtHasBuffer"},
      {vst2::effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
  };
  std::string names;
  // Names come in table order, separated by spaces; a set bit missing from the table is left out
  // here but still shows in the hex value printed beside the names.
  for (const auto& f : kFlags) {
    if ((flags & f.bit) == 0) continue;
    if (!names.empty()) names += ' ';
    names += f.name;
  }
  return names.empty() ? "none" : names;
}

std::string canDoAnswer(intptr_t answer) {
  switch (answer) {
    case 1: return "yes";
    case -1: return "no";
    case 0: return "don't know";
    // Any other answer is shown as 16 hex digits, so a negative one such as -2 appears as
    // 0xFFFFFFFFFFFFFFFE.
    default: return hex(static_cast<uint64_t>(answer), 16);
  }
}

const char* categoryName(intptr_t category) {
  static constexpr const char* kNames[] = {
      "unknown", "effect", "synth", "analysis", "mastering", "spacializer",
      "room effect", "surround", "restoration", "offline", "shell", "generator"};
  // The twelve names cover indexes 0 to 11; a negative or larger category prints as "other".
  return category >= 0 && category < 12 ? kNames[category] : "other";
}

void printPins(const PluginHost& host, std::ostream& out, bool inputs) {
  const int count = inputs ? host.effect().numInputs : host.effect().numOutputs;
  out << (inputs ? "Inputs" : "Outputs") << " (" << count << "):\n";
  for (int i = 0; i < count; ++i) {
    vst2::VstPinProperties pin{};
    const intptr_t ok = host.dispatch(inputs ? vst2::effGetInputProperties : vst2::effGetOutputProperties,
                                      i, 0, &pin);
    out << "  " << i << "  ";
    // A zero answer means the plug-in gave no description for this pin, so the zero-filled struct
    // is not printed.
    if (ok == 0) {
      out << "(no description)\n";
      continue;
    }
    // Both labels are cut at their last byte in case the plug-in filled them without a terminator.
    pin.label[sizeof pin.label - 1] = '\0';
    pin.shortLabel[sizeof pin.shortLabel - 1] = '\0';
    out << pin.label << " (" << pin.shortLabel << ")";
    if ((pin.flags & vst2::kVstPinIsActive) != 0) out << ", active";
    if ((pin.flags & vst2::kVstPinIsStereo) != 0) out << ", stereo";
    out << ", arrangement " << pin.arrangementType << "\n";
  }
}

}  // namespace

void printPluginInfo(const PluginHost& host, std::ostream& out) {
  const vst2::AEffect& e = host.effect();
  // The category is asked once, so the number and its name come from the same answer.
  const intptr_t category = host.dispatch(vst2::effGetPlugCategory);
  out << "Plug-in:        " << host.path() << "\n"
      << "Effect name:    " << host.text(vst2::effGetEffectName) << "\n"
      << "Vendor:         " << host.text(vst2::effGetVendorString) << "\n"
      << "Product:        " << host.text(vst2::effGetProductString) << "\n"
      << "Vendor version: " << host.dispatch(vst2::effGetVendorVersion) << "\n"
      << "Version:        " << e.version << "\n"
      << "Unique ID:      " << hex(static_cast<uint32_t>(e.uniqueID), 8) << " '" << fourChars(e.uniqueID)
      << "'\n"
      << "VST version:    " << host.vstVersion() << "\n"
      << "Category:       " << category << " (" << categoryName(category) << ")\n"
      << "Flags:          " << hex(static_cast<uint32_t>(e.flags), 4) << " (" << flagNames(e.flags) << ")\n"
      << "Programs:       " << e.numPrograms << " (current " << host.dispatch(vst2::effGetProgram)
      << ": '" << host.text(vst2::effGetProgramName) << "')\n"
      << "Parameters:     " << e.numParams << "\n"
      << "Initial delay:  " << e.initialDelay << " samples, tail "
      << host.dispatch(vst2::effGetTailSize) << " samples\n";
  // Inputs are printed before outputs, each with its count heading.
  printPins(host, out, true);
  printPins(host, out, false);

  out << "Can do:\n";
  for (const char* what : kCanDoStrings) {
    // const_cast is needed only because dispatch takes a non-const void*.
    const intptr_t answer = host.dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(what));
    char line[80];
    // %-22s pads each name to a column; a longer name pushes the answer right instead of being
    // cut.
    std::snprintf(line, sizeof line, "  %-22s %s\n", what, canDoAnswer(answer).c_str());
    out << line;
  }

  out << "Parameters:\n";
  char heading[120];
  std::snprintf(heading, sizeof heading, "  %-3s %-16s %-12s %-10s %s\n", "#", "name", "display",
                "label", "normalised");
  out << heading;
  for (int i = 0; i < e.numParams; ++i) {
    char line[200];
    // Widths are minimums: a name longer than 16 characters shifts the later columns, and a row
    // longer than line's 200 bytes is cut.
    std::snprintf(line, sizeof line, "  %-3d %-16s %-12s %-10s %.6g\n", i, host.paramName(i).c_str(),
                  host.paramDisplay(i).c_str(), host.paramLabel(i).c_str(),
                  static_cast<double>(host.getParameter(i)));
    out << line;
  }
}

}  // namespace render
