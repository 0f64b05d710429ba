// The bundle as lilv's tools and the schemas of Debian's lv2-dev see it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/render/RenderTestSupport.h"

namespace {

using rendertest::TempFolder;

const std::string kUri = "https://velmo.example/lv2/grimlift";
// Written as NAME=value, in the form of the variable lilv reads to find bundles.
const std::string kLv2Path = "LV2_PATH=" GRIMLIFT_LV2_PATH;

// lv2info's text for one port: everything from "Port N:" to the next port.
std::map<int, std::string> Ports(const std::string& Info) {
  // Ordered by port index; lines before the first "Port N:" line leave current at -1 and are
  // dropped.
  std::map<int, std::string> ports;
  int current = -1;
  for (const std::string& line : rendertest::lines(Info)) {
    int index = 0;
    // Only a header line parses a number; it starts a new port and is itself not stored. The last
    // port runs to the end of the output.
    if (std::sscanf(line.c_str(), "\tPort %d:", &index) == 1) {
      current = index;
      continue;
    }
    if (current >= 0) ports[current] += line + "\n";
  }
  return ports;
}

TEST(Lv2Bundle, IsFoundAndDescribedWithItsNinePorts) {
  TempFolder folder;
  // The whole output must be the one URI, so no other plugin may be found on this path.
  const auto ls = folder.run({}, LV2LS_BINARY, {kLv2Path});
  ASSERT_EQ(ls.exitCode, 0) << ls.err;
  EXPECT_EQ(ls.out, kUri + "\n");

  const auto info = folder.run({kUri}, LV2INFO_BINARY, {kLv2Path});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("Name:              Grimlift\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Grimlift.lv2/Grimlift_dsp.so"), std::string::npos);
  EXPECT_NE(info.out.find("ui#X11UI"), std::string::npos);
  EXPECT_NE(info.out.find("Grimlift.lv2/Grimlift_ui.so"), std::string::npos);
  // The features line must be followed directly by Presets, so hardRTCapable is the only optional
  // feature listed.
  EXPECT_NE(info.out.find("Optional Features: http://lv2plug.in/ns/lv2core#hardRTCapable\n\tPresets"),
            std::string::npos)
      << "only hardRTCapable, and nothing required:\n" << info.out;
  EXPECT_EQ(info.out.find("Required Features"), std::string::npos);

  struct TExpected {
    const char* Symbol;
    const char* Kind;
    const char* Range;  // minimum, maximum, default as lv2info prints them
    const char* Extra;
  };
  const TExpected expected[] = {
      {"in_left", "#AudioPort", nullptr, "#InputPort"},
      {"in_right", "#AudioPort", nullptr, "#InputPort"},
      {"out_left", "#AudioPort", nullptr, "#OutputPort"},
      {"out_right", "#AudioPort", nullptr, "#OutputPort"},
      {"input", "#ControlPort", "Minimum:     -200.000000\n\t\tMaximum:     200.000000\n\t\tDefault:     0.000000", "\"0 dB\""},
      {"output", "#ControlPort", "Minimum:     -100.000000\n\t\tMaximum:     100.000000\n\t\tDefault:     0.000000", "\"+10 dB\""},
      {"enabled", "#ControlPort", "Minimum:     0.000000\n\t\tMaximum:     1.000000\n\t\tDefault:     1.000000", "Designation: http://lv2plug.in/ns/lv2core#enabled"},
      {"tone", "#ControlPort", "Minimum:     -15.000000\n\t\tMaximum:     15.000000\n\t\tDefault:     0.000000", "\"Flat\""},
      {"stereo", "#ControlPort", "Minimum:     0.000000\n\t\tMaximum:     1.000000\n\t\tDefault:     0.000000", "\"Mono\""},
  };
  const auto ports = Ports(info.out);
  // Exactly nine ports; at() below throws if an index from 0 to 8 is missing.
  ASSERT_EQ(ports.size(), std::size(expected)) << info.out;
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
    const std::string& text = ports.at(i);
    const TExpected& e = expected[i];
    EXPECT_NE(text.find(std::string("Symbol:      ") + e.Symbol + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(e.Kind), std::string::npos) << text;
    // A direction for audio ports, and a quoted label or a designation for control ports.
    EXPECT_NE(text.find(e.Extra), std::string::npos) << text;
    // Audio ports have no range, so nullptr skips the check.
    if (e.Range) {
      EXPECT_NE(text.find(e.Range), std::string::npos) << text;
    }
  }
}

TEST(Lv2Bundle, ValidatesAgainstTheLv2Schemas) {
  TempFolder folder;
  // The shell expands the globs, and exec makes the exit code the validator's own; the installed
  // schemas are loaded together with the bundle's files.
  const auto run = folder.run(
      {"-c", "exec " SORD_VALIDATE_BINARY " /usr/lib/lv2/*.lv2/*.ttl " GRIMLIFT_LV2_BUNDLE "/*.ttl"}, "/bin/sh");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // A zero exit code is not enough: the report must also count no errors.
  EXPECT_NE((run.out + run.err).find("Found 0 errors"), std::string::npos) << run.out << run.err;
}

}  // namespace
