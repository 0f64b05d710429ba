// What a host's scanner reads from Grimlift.clap: the entry and factory,
// the descriptor, the parameters, the audio ports, the latency and the
// extensions offered (the editor among them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestSupport.h"

namespace clap_test {
namespace {

// Factory() is asserted first so that no later call goes through a null factory. When loading
// fails, Library().Error() prints the step that failed.
TEST(ClapScan, EntryAndFactoryDescribeOnePlugin) {
  ASSERT_NE(Factory(), nullptr) << Library().Error();
  const TPluginEntry* entry = Library().Entry();
  EXPECT_EQ(entry->clap_version.major, 1u);
  // An unknown factory id and a null id must both answer null, because a scanner may probe ids the
  // library does not serve.
  EXPECT_EQ(entry->get_factory("clap.unknown-factory"), nullptr);
  EXPECT_EQ(entry->get_factory(nullptr), nullptr);
  // The library holds one plug-in, so index 0 is the only valid descriptor and index 1, one past
  // the count, must give null.
  EXPECT_EQ(Factory()->get_plugin_count(Factory()), 1u);
  EXPECT_EQ(Factory()->get_plugin_descriptor(Factory(), 1), nullptr);

  const TPluginDescriptor* d = Factory()->get_plugin_descriptor(Factory(), 0);
  ASSERT_NE(d, nullptr);
  // This is the same version check TClapLibrary applies to the entry before calling init.
  EXPECT_TRUE(IsVersionCompatible(d->clap_version));
  EXPECT_STREQ(d->id, "example.velmo.grimlift");
  EXPECT_STREQ(d->name, "Grimlift");
  EXPECT_STREQ(d->vendor, "Velmo");
  EXPECT_STREQ(d->url, "https://velmo.example/grimlift");
  EXPECT_STREQ(d->version, GRIMLIFT_VERSION);
  // Only the presence of these three strings is checked, not their text.
  for (const char* text : {d->manual_url, d->support_url, d->description}) EXPECT_NE(text, nullptr);
  std::vector<std::string> features;
  // The feature list is a null-terminated array, so the loop copies up to the terminator. The
  // comparison then fixes both the set of tags and their order.
  for (const char* const* f = d->features; *f != nullptr; ++f) features.emplace_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));
}

TEST(ClapScan, ParametersAreTheTablesInOrderWithStableIdsAndFlags) {
  TFixture f;
  const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
  ASSERT_NE(params, nullptr);
  // The count of five matches the loop below and the entries of kParameters.
  ASSERT_EQ(params->count(f.Instance.Plugin()), 5u);
  struct TExpected {
    const char* Name;
    std::uint32_t Flags;
  };
  // Ids are the table's indices and stay so: saved automation names them.
  const TExpected expected[] = {
      {"Input", kParamIsAutomatable},
      {"Output", kParamIsAutomatable},
      {"Bypass", kParamIsAutomatable | kParamIsStepped | kParamIsBypass},
      {"Tone", kParamIsAutomatable},
      {"Stereo", kParamIsAutomatable | kParamIsStepped},
  };
  for (std::uint32_t i = 0; i < 5; ++i) {
    TParamInfo info;
    // A non-zero byte pattern is written first so that any field get_info leaves unwritten shows
    // up as a mismatch rather than passing as zero.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_TRUE(params->get_info(f.Instance.Plugin(), i, &info));
    const grimlift::TParameterInfo& table = grimlift::kParameters[i];
    EXPECT_EQ(info.id, i);
    EXPECT_STREQ(info.name, expected[i].Name);
    // Names are checked against both the literal list and the table, so a change to either one
    // fails here.
    EXPECT_STREQ(info.name, table.Name);
    // The module must be an empty string, not leftover fill.
    EXPECT_STREQ(info.module, "");
    EXPECT_EQ(info.flags, expected[i].Flags) << info.name;
    EXPECT_EQ(info.min_value, table.Min);
    EXPECT_EQ(info.max_value, table.Max);
    EXPECT_EQ(info.default_value, table.Default);
    // A fresh instance holds every default; Value reads it back through params get_value.
    EXPECT_EQ(f.Instance.Value(i), table.Default);
  }
  TParamInfo info;
  // Index 5, one past the count, and a null info pointer must both answer false.
  EXPECT_FALSE(params->get_info(f.Instance.Plugin(), 5, &info));
  EXPECT_FALSE(params->get_info(f.Instance.Plugin(), 0, nullptr));
}

TEST(ClapScan, OneStereoPortEachWayInPlaceIn32And64BitsWithoutLatency) {
  TFixture f;
  const auto* ports = f.Instance.Extension<TPluginAudioPorts>(kExtAudioPorts);
  ASSERT_NE(ports, nullptr);
  for (bool input : {true, false}) {
    ASSERT_EQ(ports->count(f.Instance.Plugin(), input), 1u);
    TAudioPortInfo info;
    // The same fill pattern is used as for get_info, so unwritten port fields are caught.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_TRUE(ports->get(f.Instance.Plugin(), 0, input, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, input ? "Input" : "Output");
    // Each port is the main port, takes 64-bit buffers, and needs the same sample size on both
    // sides.
    EXPECT_EQ(info.flags, kAudioPortIsMain | kAudioPortSupports64Bits | kAudioPortRequiresCommonSampleSize);
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, "stereo");
    // An in_place_pair of 0 names the port with id 0 on the other side, which lets the host
    // process in place.
    EXPECT_EQ(info.in_place_pair, 0u);
    // Port index 1 is out of range and a null info pointer is refused; both answer false.
    EXPECT_FALSE(ports->get(f.Instance.Plugin(), 1, input, &info));
    EXPECT_FALSE(ports->get(f.Instance.Plugin(), 0, input, nullptr));
  }
  const auto* latency = f.Instance.Extension<TPluginLatency>(kExtLatency);
  ASSERT_NE(latency, nullptr);
  // Latency is read only once the instance has been activated and started.
  ASSERT_TRUE(f.Instance.Start(48000.0));
  EXPECT_EQ(latency->get(f.Instance.Plugin()), 0u);
}

TEST(ClapScan, OffersItsExtensionsAndTheEditor) {
  TFixture f;
  // Each extension the plug-in serves must answer non-null.
  for (const char* id : {kExtAudioPorts, kExtParams, kExtState, kExtLatency, kExtGui}) {
    EXPECT_NE(f.Instance.Extension<void>(id), nullptr) << id;
  }
  // The editor's pumps: the host's timers and descriptors on Linux; on
  // Windows the window pumps itself.
  for (const char* id : {kExtTimerSupport, kExtPosixFdSupport}) {
#ifdef _WIN32
    EXPECT_EQ(f.Instance.Extension<void>(id), nullptr) << id;
#else
    EXPECT_NE(f.Instance.Extension<void>(id), nullptr) << id;
#endif
  }
  // Unknown ids, the empty id, real ids with a trailing dot and the bare prefix must all answer
  // null, so ids match as whole strings, not by prefix.
  for (const char* id : {"clap.note-ports", "", "clap.params.", "clap.gui.", "clap"}) {
    EXPECT_EQ(f.Instance.Extension<void>(id), nullptr) << id;
  }
  // A null id must also answer null.
  EXPECT_EQ(f.Instance.Extension<void>(nullptr), nullptr);
  // The plug-in asks the host for what it uses from init on.
  EXPECT_NE(std::find(f.Host.ExtensionsAsked.begin(), f.Host.ExtensionsAsked.end(), kExtParams),
            f.Host.ExtensionsAsked.end());
}

}  // namespace
}  // namespace clap_test
