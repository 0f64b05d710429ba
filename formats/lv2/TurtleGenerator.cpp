// Writes the LV2 bundle's description, manifest.ttl and Grimlift.ttl, into
// the folder named on the command line. The ports come from the parameter
// table the VST texts are made from, so the two never disagree.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "formats/lv2/Lv2Ports.h"

namespace {

using namespace grimlift;
using namespace grimlift::lv2;

// Prefixes for Grimlift.ttl only; Manifest writes the three it needs itself.
const char* const kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// A float as a Turtle decimal literal: the shortest text that reads back
// as the same float, always with a point.
std::string Number(float Value) {
  char text[32];
  // Nine significant digits are enough for any float to read back exactly; 0.1f, for example, is
  // written as 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(Value));
  std::string out = text;
  // A whole value such as 1 prints as "1" and becomes "1.0", so Turtle reads it as a decimal. Text
  // with an exponent is left as it is.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// Backslash-escapes only double quotes and backslashes; every other character is copied unchanged.
std::string Quoted(const char* Text) {
  std::string out = "\"";
  for (const char* p = Text; *p; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  return out + "\"";
}

// Names the DSP and UI subjects with their binaries. Both point to Grimlift.ttl, which holds their
// details.
std::string Manifest() {
  std::ostringstream out;
  out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
      << "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
      << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n"
      << "<" << kPluginUri << ">\n"
      << "\ta lv2:Plugin ;\n"
      << "\tlv2:binary <" << kDspBinary << "> ;\n"
      << "\trdfs:seeAlso <Grimlift.ttl> .\n\n"
      << "<" << kUiUri << ">\n"
      << "\ta ui:X11UI ;\n"
      << "\tui:binary <" << kUiBinary << "> ;\n"
      << "\trdfs:seeAlso <Grimlift.ttl> .\n";
  return out.str();
}

// Writes one port as a blank node with no separator; Description puts " ,\n" between ports and "
// ." after the last one.
void AudioPort(std::ostream& Out, std::uint32_t Index, bool Input, const char* Symbol, const char* Name) {
  Out << "\t[\n\t\ta lv2:AudioPort , " << (Input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
      << "\t\tlv2:index " << Index << " ;\n"
      << "\t\tlv2:symbol " << Quoted(Symbol) << " ;\n"
      << "\t\tlv2:name " << Quoted(Name) << "\n\t]";
}

void ControlPortText(std::ostream& Out, int Parameter) {
  const TParameterInfo& info = kParameters[static_cast<std::size_t>(Parameter)];
  // An inverted port maps through 1 - v, which swaps the ends. Bypass 0..1 becomes enabled 1..0,
  // so the smaller end is written as the minimum and the larger as the maximum.
  const float a = ParameterToPort(Parameter, info.Min);
  const float b = ParameterToPort(Parameter, info.Max);
  Out << "\t[\n\t\ta lv2:ControlPort , lv2:InputPort ;\n"
      << "\t\tlv2:index " << ControlPort(Parameter) << " ;\n"
      << "\t\tlv2:symbol " << Quoted(info.Symbol) << " ;\n"
      << "\t\tlv2:name " << Quoted(info.PortName) << " ;\n"
      << "\t\trdfs:comment " << Quoted(info.Comment) << " ;\n"
      << "\t\tlv2:default " << Number(ParameterToPort(Parameter, info.Default)) << " ;\n"
      << "\t\tlv2:minimum " << Number(a < b ? a : b) << " ;\n"
      << "\t\tlv2:maximum " << Number(a < b ? b : a) << " ;\n";
  if (info.Switch) Out << "\t\tlv2:portProperty lv2:toggled ;\n";
  // The enabled designation lets hosts use this port as the plug-in's on/off control.
  if (info.InvertedPort) Out << "\t\tlv2:designation lv2:enabled ;\n";
  // Only whether Unit is set matters here: each parameter that has one gets the same
  // tenth-of-a-decibel unit, converted to dB by a factor of 0.1.
  if (info.Unit != nullptr) {
    Out << "\t\tunits:unit [\n"
        << "\t\t\ta units:Unit ;\n"
        << "\t\t\trdfs:label \"tenth of a decibel\" ;\n"
        << "\t\t\tunits:symbol \"dB/10\" ;\n"
        << "\t\t\tunits:render \"%g dB/10\" ;\n"
        << "\t\t\tunits:conversion [\n\t\t\t\tunits:to units:db ;\n\t\t\t\tunits:factor 0.1\n\t\t\t]\n"
        << "\t\t] ;\n";
  }
  Out << "\t\tlv2:scalePoint ";
  for (std::size_t i = 0; i < info.ScalePointCount; ++i) {
    const TScalePoint& point = info.ScalePoints[i];
    // The first point gets no separator; every later one is preceded by " , ".
    Out << (i ? " , " : "") << "[\n\t\t\trdfs:label " << Quoted(point.Label) << " ;\n\t\t\trdf:value "
        << Number(point.Value) << "\n\t\t]";
  }
  Out << "\n\t]";
}

std::string Description() {
  std::ostringstream out;
  out << kPrefixes
      << "<" << kProjectUri << ">\n"
      << "\ta doap:Project ;\n"
      << "\tdoap:name " << Quoted(identity::kProduct) << " ;\n"
      << "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name " << Quoted(identity::kMaker) << "\n\t] .\n\n"
      << "<" << kPluginUri << ">\n"
      << "\ta lv2:Plugin , lv2:DistortionPlugin ;\n"
      << "\tdoap:name " << Quoted(identity::kProduct) << " ;\n"
      << "\trdfs:comment \"A stereo guitar booster pedal: input gain, high-pass, drive with a hard "
         "clip, tone and output level.\" ;\n"
      << "\tdoap:license <http://opensource.org/licenses/MIT> ;\n"
      << "\tlv2:project <" << kProjectUri << "> ;\n"
      << "\tlv2:minorVersion " << identity::kVersionMinor << " ;\n\tlv2:microVersion " << identity::kVersionPatch
      << " ;\n"
      << "\tlv2:optionalFeature lv2:hardRTCapable ;\n"
      << "\tui:ui <" << kUiUri << "> ;\n"
      << "\tlv2:port\n";
  AudioPort(out, kPortInLeft, true, "in_left", "In Left");
  out << " ,\n";
  AudioPort(out, kPortInRight, true, "in_right", "In Right");
  out << " ,\n";
  AudioPort(out, kPortOutLeft, false, "out_left", "Out Left");
  out << " ,\n";
  AudioPort(out, kPortOutRight, false, "out_right", "Out Right");
  // Control ports follow the four audio ports in table order, and their indices come from
  // ControlPort, so they match what the DSP and UI binaries expect.
  for (int p = 0; p < kParameterCount; ++p) {
    out << " ,\n";
    ControlPortText(out, p);
  }
  // " ." closes the plug-in's statement before the UI subject begins.
  out << " .\n\n"
      << "<" << kUiUri << ">\n"
      << "\ta ui:X11UI ;\n"
      << "\tlv2:optionalFeature ui:parent , ui:resize , ui:noUserResize , ui:touch , ui:idleInterface ;\n"
      << "\tlv2:extensionData ui:idleInterface , ui:showInterface .\n";
  return out.str();
}

bool Write(const std::string& Path, const std::string& Text) {
  std::ofstream file(Path, std::ios::binary | std::ios::trunc);
  file << Text;
  file.close();
  // The stream state after close covers a failed open, write or close; the failure is reported on
  // stderr and returned.
  if (!file) std::cerr << "cannot write " << Path << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: grimlift-lv2-turtle BUNDLE_DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  // The manifest is written first; if it fails, && skips Grimlift.ttl and the exit code is 1. Exit
  // code 2 is kept for a wrong argument count.
  return Write(dir + "/manifest.ttl", Manifest()) && Write(dir + "/Grimlift.ttl", Description()) ? 0 : 1;
}
