// Debian's Qtractor scans Grimlift.clap with its own scanner program, which
// reads "CLAP:FILE" on its input and answers with one line:
// CLAP|name|audio in:out|MIDI in:out|controls in:out|hints|file|index|id.
// It runs without an X server, as a headless host's scan does; the hints
// name GUI for a plug-in whose editor Qtractor can embed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kScanner = "/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan";

std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> fields(1);
  for (char c : Line) {
    if (c == '|') {
      fields.emplace_back();
    } else if (c != '\n') {
      fields.back().push_back(c);
    }
  }
  return fields;
}

// The hints, a comma-separated list.
std::vector<std::string> Hints(const std::string& Field) {
  std::vector<std::string> hints(1);
  for (char c : Field) {
    if (c == ',') {
      hints.emplace_back();
    } else {
      hints.back().push_back(c);
    }
  }
  return hints;
}

TEST(QtractorScan, ListsGrimliftAsAStereoEffectWithFiveParametersAndAGui) {
  if (access(kScanner, X_OK) != 0) GTEST_SKIP() << "qtractor is not installed (apt-get install qtractor)";
  const std::string command = std::string("printf 'CLAP:%s\\n' '" GRIMLIFT_CLAP_PATH "' | env -u DISPLAY -u WAYLAND_DISPLAY ") + kScanner;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string answer;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) answer += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  ASSERT_EQ(std::count(answer.begin(), answer.end(), '\n'), 1) << answer;
  const std::vector<std::string> f = Fields(answer);
  ASSERT_GE(f.size(), 7u) << answer;
  EXPECT_EQ(f[0], "CLAP");
  EXPECT_EQ(f[1], "Grimlift");
  EXPECT_EQ(f[2], "2:2");  // audio ins and outs
  EXPECT_EQ(f[3], "0:0");  // no MIDI: an effect, not an instrument
  EXPECT_EQ(f[4].substr(0, 2), "5:") << f[4];  // five parameters
  const std::vector<std::string> hints = Hints(f[5]);
  EXPECT_NE(std::find(hints.begin(), hints.end(), "GUI"), hints.end()) << f[5];
  EXPECT_EQ(f[6], GRIMLIFT_CLAP_PATH);
}

}  // namespace
