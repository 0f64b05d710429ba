// --info: the plug-in as a host's scanner shows it.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

bool hasLine(const std::string& text, const std::string& wanted) {
  // Only whole lines match, so the expected strings below must reproduce the column spacing
  // exactly; a substring inside a longer line does not count.
  for (const std::string& line : lines(text)) {
    if (line == wanted) return true;
  }
  return false;
}

TEST(RenderInfo, ShowsIdentityPinsCapabilitiesAndParameters) {
  TempFolder folder;
  // The --set values are applied before the listing, so the parameter lines show the set values.
  const RunResult r = folder.run({"--info", "--plugin", FIXTURE_GAIN, "--set", "Gain=2", "--set", "Trim=-6"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A normal --info run must print nothing on stderr.
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(folder.names().empty());  // --info writes nothing
  for (const char* line : {
           "Effect name:    Fixture Gain",
           "Vendor:         Grimlift Tests",
           "Product:        Gain Fixture",
           "Vendor version: 1234",
           "Unique ID:      0x4678476E 'FxGn'",
           "VST version:    2400",
           "Category:       1 (effect)",
           "Flags:          0x1018 (CanMono CanReplacing CanDoubleReplacing)",
           "Parameters:     3",
           "  0  Left in (Li), active, stereo, arrangement 1",
           "  1  Right out (Ro), active, stereo, arrangement 1",
           "  2in2out                yes",
           "  bypass                 no",
           "  offline                don't know",
           "  0   Gain             2,000        x          0.5",
           "  1   Invert           0                       0",
       }) {
    EXPECT_TRUE(hasLine(r.out, line)) << "missing line '" << line << "' in\n" << r.out;
  }
  // The non-linear parameter was found by its display, not by its position.
  EXPECT_NE(r.out.find("  2   Trim             -6.0         dB         0.5"), std::string::npos) << r.out;
}

TEST(RenderInfo, FindsAnEntryNamedMain) {
  TempFolder folder;
  // This fixture's name indicates it exposes its entry point only under the name main; --info must
  // still load it and show the same identity.
  const RunResult r = folder.run({"--info", "-p", FIXTURE_GAIN_MAIN_ONLY});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(hasLine(r.out, "Effect name:    Fixture Gain")) << r.out;
}

TEST(RenderInfo, HelpNamesEveryOptionAndTheStereoOutput) {
  TempFolder folder;
  const RunResult r = folder.run({"--help"});
  ASSERT_EQ(r.exitCode, 0);
  // Each string must appear somewhere in the help output, including the placeholders such as
  // "NAME=VALUE" and "N".
  for (const char* option : {"--output", "--plugin", "--set NAME=VALUE", "--set-normalized", "--precision 32|64",
                             "--block N", "--float", "--info", "stereo file"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  // --help, like --info, must leave the work folder empty.
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace rendertest
