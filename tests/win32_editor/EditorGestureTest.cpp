// The user's gestures on the editor a Windows host opened, through real
// window messages: XTest input from xdotool reaches Wine's X11 driver,
// which queues the messages the host's loop dispatches. Each gesture is
// checked three ways: the parameters the host reads, the automation
// reports it received, and the pixels the window shows.
#include <string>
#include <vector>

#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

std::string Steps(int X, int Y, int Dy, int Step, int Which = 0) {
  std::string moves;
  for (int moved = Step; moved <= std::abs(Dy); moved += Step)
    moves += " " + WineEditorTest::At(X, Y + (Dy < 0 ? -moved : moved), Which);
  return moves;
}

class EditorGesture : public WineEditorTest {
 protected:
  void SetUp() override {
    WineEditorTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenEditor(*plugin, Panel()), 1);
    PumpFor(60);
    TakeAutomation();  // opening with Stereo 0 reports it once
  }
  void HostSets(int Index, float Units) {
    plugin->SetUnits(Index, Units);
    PumpFor(40);
    TakeAutomation();
  }
  // The reports of this test's instance, as (index, host value) pairs.
  std::vector<std::pair<int, float>> Reports() {
    std::vector<std::pair<int, float>> result;
    for (const TAutomation& a : TakeAutomation()) {
      EXPECT_EQ(a.Effect, plugin->Effect());
      result.emplace_back(a.Index, a.Value);
    }
    return result;
  }
  void ExpectShows(const TEditorParameters& Values) {
    // The window repaints on the message that changed it.
    EXPECT_TRUE(PumpUntil([&] { return Differences(Panel(), Values) == 0; }, 5000))
        << Differences(Panel(), Values) << " pixels differ";
  }
};

struct TDragCase {
  const char* Name;
  int Index;  // kTone or kOutput
  bool Shift;
  int PixelsUp;
  float Expected;  // from 0: 1/400 of the range per pixel, 1/4000 with Shift
};

class KnobDrag : public EditorGesture, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(KnobDrag, MovesTheKnobByThePixelsDraggedAlsoOutsideTheWindow) {
  const TDragCase c = GetParam();
  const int x = c.Index == kTone ? kToneX : kOutputX;
  XdoTool(std::string(c.Shift ? "keydown shift " : "") + At(x, kToneY) + " mousedown 1" +
          Steps(x, kToneY, -c.PixelsUp, 4) + " mouseup 1" + (c.Shift ? " keyup shift" : ""));
  TEditorParameters expected = kDefaults;
  expected[static_cast<std::size_t>(c.Index)] = c.Expected;
  ExpectParameters(*plugin, expected, 1e-4f);
  const auto reports = Reports();
  ASSERT_FALSE(reports.empty());
  for (const auto& r : reports) EXPECT_EQ(r.first, c.Index);
  EXPECT_NEAR(reports.back().second, ToHost(c.Index, c.Expected), 1e-6);
  ExpectShows(expected);
}

// The Tone drag ends 28 pixels above the editor's window and the host's:
// the captured mouse keeps reporting there.
INSTANTIATE_TEST_SUITE_P(Drags, KnobDrag,
                         ::testing::Values(TDragCase{"ToneUpBeyondTheWindow", kTone, false, 100, 7.5f},
                                           TDragCase{"ToneUpWithShift", kTone, true, 100, 0.75f},
                                           TDragCase{"OutputDown", kOutput, false, -80, -40.0f}),
                         [](const auto& p) { return p.param.Name; });

TEST_F(EditorGesture, WheelStepsTheFocusedKnobWhereverThePointerIs) {
  // A click gives the knob the focus and changes nothing; the wheel then
  // reaches the window wherever the pointer is (its point comes in screen
  // coordinates).
  XdoTool(At(kToneX, kToneY) + " click 1 " + At(kBareX, kBareY) + " click 4 click 4 click 4 keydown shift click 5 keyup shift");
  const auto reports = Reports();
  const float tone[] = {0.075f, 0.15f, 0.225f, 0.2175f};
  ASSERT_EQ(reports.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].first, kTone);
    EXPECT_NEAR(reports[static_cast<std::size_t>(i)].second, ToHost(kTone, tone[i]), 1e-6);
  }
  ExpectParameters(*plugin, {0.0f, 0.0f, 0.0f, 0.2175f, 0.0f}, 1e-5f);
  ExpectShows({0.0f, 0.0f, 0.0f, 0.2175f, 0.0f});
}

TEST_F(EditorGesture, CtrlRightClickReturnsAKnobToZero) {
  HostSets(kOutput, 50.0f);
  XdoTool(At(kOutputX, kOutputY) + " click 3");
  EXPECT_TRUE(Reports().empty());
  XdoTool("keydown ctrl click 3 keyup ctrl");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kOutput, 0.5f}}));
  ExpectParameters(*plugin, kDefaults);
  ExpectShows(kDefaults);
}

TEST_F(EditorGesture, SliderFollowsThePressAndTheDragBeyondItsEnds) {
  const int x = kSliderLeft + 45;
  XdoTool(At(x, kSliderY) + " mousedown 1");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kInput, ToHost(kInput, -200.0f + 45.0f / 197.0f * 400.0f)}}));
  XdoTool(At(kEditorWidth + 20, kSliderY));
  EXPECT_EQ(plugin->Units(kInput), 200.0f);
  XdoTool(At(-10, kSliderY + 8));
  EXPECT_EQ(plugin->Units(kInput), -200.0f);
  XdoTool(At(kSliderLeft + 88, kSliderY) + " mouseup 1");
  const TEditorParameters expected{-200.0f + 88.0f / 197.0f * 400.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  ExpectParameters(*plugin, expected, 1e-4f);
  ExpectShows({plugin->Units(kInput), 0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(EditorGesture, MenuItemSetsTheInputLevelToZeroWithoutTakingTheFocus) {
  HostSets(kInput, 100.0f);
  const HWND foreground = GetForegroundWindow();
  const HWND focus = GetFocus();
  XdoTool(At(150, kSliderY) + " click 3");
  ASSERT_TRUE(PumpUntil([] { return Popups().size() == 1; }));
  const HWND menu = Popups()[0];
  EXPECT_EQ(plugin->Units(kInput), 100.0f);  // a right click sets nothing
  EXPECT_TRUE(GetWindowLongPtrW(menu, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_EQ(GetForegroundWindow(), foreground);
  EXPECT_EQ(GetFocus(), focus);
  RECT item{};
  GetWindowRect(menu, &item);
  XdoTool("mousemove " + std::to_string((item.left + item.right) / 2) + " " +
          std::to_string((item.top + item.bottom) / 2) + " click 1");
  EXPECT_TRUE(PumpUntil([] { return Popups().empty(); }));
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kInput, 0.5f}}));
  ExpectParameters(*plugin, kDefaults);
  ExpectShows(kDefaults);

  // A press elsewhere closes the menu and goes no further.
  XdoTool(At(150, kSliderY) + " click 3");
  ASSERT_TRUE(PumpUntil([] { return Popups().size() == 1; }));
  XdoTool(At(kBypassX, kBypassY) + " click 1");
  EXPECT_TRUE(PumpUntil([] { return Popups().empty(); }));
  EXPECT_TRUE(Reports().empty());
}

// The keys the host's windows received, less the barrier key.
std::vector<THostKey> HostKeysBut(UINT Barrier = VK_F9) {
  std::vector<THostKey> keys;
  for (const THostKey& key : WineEditorTest::TakeHostKeys())
    if (!(key.Message == WM_KEYDOWN && key.Key == Barrier)) keys.push_back(key);
  return keys;
}

TEST_F(EditorGesture, KeysTypedAfterAKnobClickReachTheHostsWindow) {
  XdoTool(At(kToneX, kToneY) + " click 1");
  TakeHostKeys();
  XdoTool("key space");
  EXPECT_EQ(HostKeysBut(), (std::vector<THostKey>{{WM_KEYDOWN, VK_SPACE}, {WM_CHAR, L' '}}));
  // And after a drag of the slider.
  XdoTool(At(kSliderLeft + 40, kSliderY) + " mousedown 1 " + At(kSliderLeft + 60, kSliderY) + " mouseup 1");
  TakeHostKeys();
  XdoTool("key space");
  EXPECT_EQ(HostKeysBut(), (std::vector<THostKey>{{WM_KEYDOWN, VK_SPACE}, {WM_CHAR, L' '}}));
}

// Escape closes the menu whether the editor took the keyboard (a knob
// clicked first) or the host kept it, and goes no further.
TEST_F(EditorGesture, EscapeClosesTheMenuWhereverTheKeyboardIs) {
  for (const bool knobFirst : {true, false}) {
    SCOPED_TRACE(knobFirst ? "after a knob click" : "with the host's window focused");
    if (knobFirst) {
      XdoTool(At(kToneX, kToneY) + " click 1");
    } else {
      SetFocus(GetParent(Panel()));
    }
    XdoTool(At(150, kSliderY) + " click 3");
    ASSERT_TRUE(PumpUntil([] { return Popups().size() == 1; }));
    TakeHostKeys();
    XdoTool("key Escape");
    EXPECT_TRUE(PumpUntil([] { return Popups().empty(); }));
    EXPECT_EQ(HostKeysBut(), std::vector<THostKey>{});
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(EditorGesture, FootswitchTogglesBypassOncePerClickAndOncePerDoubleClick) {
  XdoTool(At(kBypassX, kBypassY) + " click 1");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kBypass, 1.0f}}));
  ExpectShows({0.0f, 0.0f, 1.0f, 0.0f, 0.0f});  // LED dark, footswitch up again
  // The user waits longer than the double-click time before the next click.
  XdoTool("sleep 0.6 click 1");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kBypass, 0.0f}}));
  XdoTool("sleep 0.6 click --repeat 2 --delay 80 1");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kBypass, 1.0f}}));
  ExpectParameters(*plugin, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
  ExpectShows({0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
}

TEST_F(EditorGesture, SwitchStepsOnEveryLeftOrRightPress) {
  XdoTool(At(kSwitchX, kSwitchY) + " click 1");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kStereo, 1.0f}}));
  ExpectShows({0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
  XdoTool("click 3 click --repeat 2 --delay 80 1 click 2");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{{kStereo, 0.0f}, {kStereo, 1.0f}, {kStereo, 0.0f}}));
  ExpectParameters(*plugin, kDefaults);
  ExpectShows(kDefaults);
}

TEST_F(EditorGesture, CtrlClickOnTheBareFaceplateSetsAllFiveToZeroInOrder) {
  const TEditorParameters before{100.0f, -50.0f, 1.0f, 6.0f, 1.0f};
  for (int i = 0; i < 5; ++i) HostSets(i, before[static_cast<std::size_t>(i)]);
  XdoTool(At(kBareX, kBareY) + " click 1");
  EXPECT_TRUE(Reports().empty());
  ExpectShows(before);
  // Ctrl as the thread's keyboard state has it when the click arrives.
  XdoTool("sleep 0.6 keydown ctrl click 1 keyup ctrl");
  EXPECT_EQ(Reports(), (std::vector<std::pair<int, float>>{
                           {kInput, 0.5f}, {kOutput, 0.5f}, {kBypass, 0.0f}, {kTone, 0.5f}, {kStereo, 0.0f}, {kStereo, 0.0f}}));
  ExpectParameters(*plugin, kDefaults);
  ExpectShows(kDefaults);
}

TEST_F(EditorGesture, RestingOnTheMakersLabelShowsTheTooltipWithoutTakingTheFocus) {
  const HWND foreground = GetForegroundWindow();
  const HWND focus = GetFocus();
  XdoTool(At(kBylineX, kBylineY));
  ASSERT_TRUE(PumpUntil([] { return Popups().size() == 1; }));
  const HWND tip = Popups()[0];
  EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_STYLE) & WS_POPUP);
  RECT r{};
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.top, kHostY + kPanelY + kBylineY + 20);  // below the pointer
  EXPECT_EQ(GetForegroundWindow(), foreground);
  EXPECT_EQ(GetFocus(), focus);
  XdoTool(At(kBareX, kBareY));
  EXPECT_TRUE(PumpUntil([] { return Popups().empty(); }));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace win32_editor_test
