// Parameters reaching the open editor from the host's side: the caption
// text for the input level, the LED and the lever on opening (and the one
// report a mono opening sends), and a host change of Tone that moves the
// knob at the next idle without a second write.
#include <thread>

#include "tests/editor_host/EditorHost.h"

namespace editor_host_test {
namespace {

class Caption : public EditorHostTest, public ::testing::WithParamInterface<float> {};

TEST_P(Caption, ShowsTheInputLevelTheHostSet) {
  const float input = GetParam();
  OpenAndSettle();
  plugin->Set(kInput, HostValueFor(kInput, input));
  ASSERT_EQ(plugin->Get(kInput), ToHost(kInput, input));
  Settle();
  const TEditorParameters values{input, 0.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_GT(EditorDifferences(kDefaults, kCaptionRect), 0) << "the caption still reads 0dB";
  EXPECT_EQ(EditorDifferences(values, kCaptionRect), 0);
  EXPECT_EQ(EditorDifferences(values), 0);
  EXPECT_TRUE(TakeAutomation().empty());
}

// "10.5dB", "-20dB", "3.75dB", "1.2346dB" (four decimals at most).
INSTANTIATE_TEST_SUITE_P(InputLevels, Caption, ::testing::Values(105.0f, -200.0f, 37.5f, 12.34567f));

struct TOpenCase {
  const char* Name;
  float Bypass;
  float Stereo;
  std::vector<TAutomation> Reports;
};

class Opening : public EditorHostTest, public ::testing::WithParamInterface<TOpenCase> {};

TEST_P(Opening, ShowsTheLedAndTheLeverAndReportsMonoOnce) {
  const TOpenCase c = GetParam();
  plugin->Set(kBypass, c.Bypass);
  plugin->Set(kStereo, c.Stereo);
  EXPECT_TRUE(TakeAutomation().empty());
  ASSERT_EQ(OpenEditor(parent), 1);
  Settle();
  // The lever starts up (stereo): opening in mono moves it down, and the
  // switch writes Stereo = 0 once more.
  EXPECT_EQ(TakeAutomation(), c.Reports);
  const TEditorParameters values{0.0f, 0.0f, c.Bypass, 0.0f, c.Stereo};
  EXPECT_EQ(EditorDifferences(values), 0);
  // The LED area tells the two states apart: lit while the effect works.
  TEditorParameters other = values;
  other[kBypass] = 1.0f - c.Bypass;
  EXPECT_GT(EditorDifferences(other, kLedRect), 0);
  EXPECT_EQ(HostValues(), (std::array<float, 5>{0.5f, 0.5f, c.Bypass, 0.5f, c.Stereo}));
}

INSTANTIATE_TEST_SUITE_P(States, Opening,
                         ::testing::Values(TOpenCase{"Mono", 0.0f, 0.0f, {{kStereo, 0.0f}}},
                                           TOpenCase{"Stereo", 0.0f, 1.0f, {}},
                                           TOpenCase{"BypassedMono", 1.0f, 0.0f, {{kStereo, 0.0f}}},
                                           TOpenCase{"BypassedStereo", 1.0f, 1.0f, {}}),
                         [](const auto& p) { return p.param.Name; });

class HostToneChange : public EditorHostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostToneChange, MovesTheKnobAtTheNextIdleWithoutAWrite) {
  const bool otherThread = GetParam();
  OpenAndSettle();
  if (otherThread) {
    std::thread([&] { plugin->Set(kTone, 0.8f); }).join();
    // Nothing of the editor's is touched on the host's thread.
    EXPECT_EQ(EditorDifferences(kDefaults), 0);
  } else {
    plugin->Set(kTone, 0.8f);
  }
  EXPECT_EQ(plugin->Dispatch(vst2::effEditIdle), 0);
  const TEditorParameters values{0.0f, 0.0f, 0.0f, ToUnits(kTone, 0.8f), 0.0f};
  EXPECT_EQ(EditorDifferences(values), 0);
  Settle();
  EXPECT_TRUE(TakeAutomation().empty());
  EXPECT_EQ(plugin->Get(kTone), 0.8f);
}

// (Xlib defines Bool: no ::testing::Bool() here.)
INSTANTIATE_TEST_SUITE_P(Threads, HostToneChange, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "FromAnotherThread" : "FromTheEditorsThread"; });

}  // namespace
}  // namespace editor_host_test
