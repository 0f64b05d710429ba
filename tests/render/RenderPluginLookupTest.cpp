// Without --plugin the renderer finds the plug-in relative to itself, so
// that it works wherever it is unpacked or installed.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

struct LookupCase {
  const char* name;
  std::vector<std::string> plugins;  // where copies of the fixture lie, from the tree's top
  const char* expected;              // the one loaded; nullptr: none, an error naming the installed path
};

class RenderPluginLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(RenderPluginLookup, LoadsThePluginBesideItElseTheInstalledOne) {
  const LookupCase& c = GetParam();
  TempFolder folder;
  // A tree like an unpacked archive or an installed prefix: bin/ holds a
  // copy of the renderer (which the build tree's link does not follow).
  const fs::path tree = folder.work().parent_path() / "tree";
  fs::create_directories(tree / "bin");
  fs::copy_file(RENDER_BINARY, tree / "bin/grimlift-render");
  for (const std::string& plugin : c.plugins) {
    fs::create_directories((tree / plugin).parent_path());
    fs::copy_file(FIXTURE_GAIN, tree / plugin);
  }
  const RunResult r = folder.run({"--info"}, (tree / "bin/grimlift-render").string());
  const fs::path canonicalTree = fs::canonical(tree);
  if (c.expected == nullptr) {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find((canonicalTree / "lib/vst/Grimlift.so").string()), std::string::npos) << r.err;
    return;
  }
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string shown = "Plug-in:        " + (canonicalTree / c.expected).string();
  EXPECT_EQ(lines(r.out).at(0), shown) << r.out;
  EXPECT_NE(r.out.find("Effect name:    Fixture Gain"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RenderPluginLookup,
    testing::Values(LookupCase{"Beside", {"bin/Grimlift.so"}, "bin/Grimlift.so"},
                    LookupCase{"InstalledPrefix", {"lib/vst/Grimlift.so"}, "lib/vst/Grimlift.so"},
                    LookupCase{"BesideWins", {"bin/Grimlift.so", "lib/vst/Grimlift.so"}, "bin/Grimlift.so"},
                    LookupCase{"Neither", {}, nullptr}),
    [](const testing::TestParamInfo<LookupCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rendertest
