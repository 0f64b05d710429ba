// A host that answers the automation report of a user's gesture by closing
// the editor (effEditClose) or the whole instance (effClose) from inside
// the report, while the editor's window procedure is still handling the
// message that caused it. The host goes on as if nothing happened: the
// window is gone, the instance (when only its editor closed) keeps its
// parameters, plays and opens a new editor, and other instances work.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

struct TGesture {
  const char* Name;
  bool ThroughMenu;  // first the slider's context menu, then its item
  std::string (*Input)();
};

const TGesture kGestures[] = {
    {"KnobDrag", false,
     [] {
       return WineEditorTest::At(kToneX, kToneY) + " mousedown 1 " + WineEditorTest::At(kToneX, kToneY - 8) + " " +
              WineEditorTest::At(kToneX, kToneY - 16) + " mouseup 1";
     }},
    {"SliderPress", false, [] { return WineEditorTest::At(kSliderLeft + 45, kSliderY) + " mousedown 1 mouseup 1"; }},
    {"FootswitchClick", false, [] { return WineEditorTest::At(kBypassX, kBypassY) + " click 1"; }},
    {"KnobWheel", false, [] { return WineEditorTest::At(kToneX, kToneY) + " click 1 click 4 click 4"; }},
    {"MenuItem", true, [] { return WineEditorTest::At(150, kSliderY) + " click 3"; }},
};

struct TAnswer {
  const char* Name;
  std::int32_t Opcode;  // effEditClose or effClose
};

const TAnswer kAnswers[] = {{"EditClose", vst2::effEditClose}, {"Close", vst2::effClose}};

// Output of Instance for a fixed stereo input.
std::vector<float> Play(const TInstance& Instance) {
  constexpr int kFrames = 256;
  std::vector<float> in[2], out[2];
  for (int c = 0; c < 2; ++c) {
    in[c].resize(kFrames);
    out[c].assign(kFrames, 0.0f);
    for (int i = 0; i < kFrames; ++i) in[c][static_cast<std::size_t>(i)] = 0.3f * std::sin(0.05f * static_cast<float>(i + 7 * c));
  }
  float* ins[2] = {in[0].data(), in[1].data()};
  float* outs[2] = {out[0].data(), out[1].data()};
  Instance.Dispatch(vst2::effMainsChanged, 0, 1);
  Instance.Effect()->processReplacing(Instance.Effect(), ins, outs, kFrames);
  out[0].insert(out[0].end(), out[1].begin(), out[1].end());
  return out[0];
}

class HostClosesFromTheReport : public WineEditorTest,
                                public ::testing::WithParamInterface<std::tuple<TGesture, TAnswer>> {};

TEST_P(HostClosesFromTheReport, TheHostGoesOn) {
  const auto& [gesture, answer] = GetParam();
  const HWND panel = Panel();
  plugin->SetUnits(kInput, 100.0f);  // the menu item then changes it
  ASSERT_EQ(OpenEditor(*plugin, panel), 1);
  PumpFor(60);
  if (gesture.ThroughMenu) {
    XdoTool(gesture.Input());
    ASSERT_TRUE(PumpUntil([] { return Popups().size() == 1; }));
  }
  TakeAutomation();

  int answered = 0;
  TAutomation first{};
  AnswerAutomation([&](const TAutomation& report) {
    if (answered++ > 0 || report.Effect != plugin->Effect()) return;
    first = report;
    plugin->Dispatch(answer.Opcode);
    if (answer.Opcode == vst2::effClose) {
      idled.clear();
      plugin->Forget();
    }
  });
  if (gesture.ThroughMenu) {
    RECT item{};
    GetWindowRect(Popups()[0], &item);
    XdoTool("mousemove " + std::to_string((item.left + item.right) / 2) + " " +
            std::to_string((item.top + item.bottom) / 2) + " click 1");
  } else {
    XdoTool(gesture.Input());
  }
  ASSERT_EQ(answered, 1) << "the gesture made no report";
  EXPECT_TRUE(PumpUntil([&] { return GetWindow(panel, GW_CHILD) == nullptr && Popups().empty(); }));
  EXPECT_FALSE(ClassRegistered());  // the editor's window and popups are gone for good

  if (answer.Opcode == vst2::effClose) {
    // Another instance works as ever in the same panel.
    TInstance other;
    idled = {&other};
    ASSERT_EQ(OpenEditor(other, panel), 1);
    TakeAutomation();
    XdoTool(At(kSwitchX, kSwitchY) + " click 1");
    const auto reports = TakeAutomation();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Effect, other.Effect());
    EXPECT_EQ(other.Units(kStereo), 1.0f);
    other.Dispatch(vst2::effEditClose);
    return;
  }

  // The instance kept the value it reported, and nothing moved it since.
  EXPECT_EQ(plugin->Get(first.Index), first.Value);
  // It plays as a fresh instance with the same settings does (to the
  // rounding of the settings' trip through the host's scale).
  TInstance fresh;
  for (int i = 0; i < 5; ++i) fresh.Set(i, plugin->Get(i));
  const std::vector<float> played = Play(*plugin), expected = Play(fresh);
  ASSERT_EQ(played.size(), expected.size());
  float worst = 0.0f;
  for (std::size_t i = 0; i < played.size(); ++i) worst = std::max(worst, std::fabs(played[i] - expected[i]));
  EXPECT_LT(worst, 1e-4f);
  // And opens a new editor that shows them and reports the user's changes.
  ASSERT_EQ(OpenEditor(*plugin, panel), 1);
  TEditorParameters values{};
  for (int i = 0; i < 5; ++i) values[static_cast<std::size_t>(i)] = plugin->Units(i);
  EXPECT_TRUE(PumpUntil([&] { return Differences(panel, values) == 0; }, 5000));
  TakeAutomation();
  XdoTool(At(kSwitchX, kSwitchY) + " click 1");
  EXPECT_EQ(TakeAutomation().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Gestures, HostClosesFromTheReport,
                         ::testing::Combine(::testing::ValuesIn(kGestures), ::testing::ValuesIn(kAnswers)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).Name) + std::get<1>(p.param).Name;
                         });

}  // namespace
}  // namespace win32_editor_test
