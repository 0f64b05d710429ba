// The user's gestures on the editor a host opened: through the X server,
// pumped by effEditIdle 15 times a second. Each gesture is checked three
// ways: the parameters the host reads, the automation reports it received,
// and the pixels the server shows against the editor drawn offscreen.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/editor_host/EditorHost.h"

namespace editor_host_test {
namespace {

// True while a process other than this one runs with Dir first on its
// PATH: an opener the editor started (or its setsid on the way to it).
bool OpenersRunning(const std::string& Dir) {
  const std::string mark = "PATH=" + Dir + ":";
  const std::string self = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find(mark) != std::string::npos) return true;
  }
  return false;
}

namespace fs = std::filesystem;

class EditorGestureTest : public EditorHostTest {
 protected:
  void SetUp() override {
    EditorHostTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    OpenAndSettle();
  }
  // A host write, settled, with whatever the editor reported about it forgotten.
  void HostSets(int Index, float Units) {
    plugin->Set(Index, HostValueFor(Index, Units));
    Settle();
    TakeAutomation();
  }
  void ExpectShows(const TEditorParameters& Values) {
    ASSERT_TRUE(NoPopups());
    EXPECT_EQ(EditorDifferences(Values), 0);
  }
  // Presses the left button at (X, Y), moves the pointer Dy pixels (up
  // when negative) in steps of Step while the host idles slowly.
  void Drag(int X, int Y, int Dy, int Step) {
    MoveInEditor(X, Y);
    Button(1, true);
    const int steps = std::abs(Dy) / Step;
    AtSlowHostRate(*pump, steps, [&](int i) { MoveInEditor(X, Y + (Dy < 0 ? -Step : Step) * (i + 1)); });
    Settle();
  }
};

// Reports of one parameter only, moving one way, ending at Last.
void ExpectReportsOf(const std::vector<TAutomation>& Reports, int Index, float Last, bool Rising) {
  ASSERT_FALSE(Reports.empty());
  for (std::size_t i = 0; i < Reports.size(); ++i) {
    EXPECT_EQ(Reports[i].Index, Index);
    if (i > 0) {
      EXPECT_EQ(Reports[i].Value > Reports[i - 1].Value, Rising) << "report " << i;
    }
  }
  EXPECT_NEAR(Reports.back().Value, Last, 1e-6);
}

struct TDragCase {
  const char* Name;
  int Index;  // kTone or kOutput
  bool Shift;
  int PixelsUp;
  float Expected;  // from 0: each pixel moves the position by 1/400, 1/4000 with Shift
};

class KnobDrag : public EditorGestureTest, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(KnobDrag, MovesTheKnobByThePixelsDragged) {
  const TDragCase c = GetParam();
  const int x = c.Index == kTone ? kToneX : kOutputX;
  if (c.Shift) Key(XK_Shift_L, true);
  Drag(x, kToneY, -c.PixelsUp, 4);
  Button(1, false);
  if (c.Shift) Key(XK_Shift_L, false);
  Settle();
  TEditorParameters expected = kDefaults;
  expected[static_cast<std::size_t>(c.Index)] = c.Expected;
  ExpectParameters(expected, 1e-4f);
  const auto reports = TakeAutomation();
  ExpectReportsOf(reports, c.Index, ToHost(c.Index, c.Expected), c.PixelsUp > 0);
  EXPECT_LE(reports.size(), static_cast<std::size_t>(std::abs(c.PixelsUp) / 4));
  ExpectShows(expected);
}

INSTANTIATE_TEST_SUITE_P(Drags, KnobDrag,
                         ::testing::Values(TDragCase{"ToneUp", kTone, false, 100, 7.5f},
                                           TDragCase{"ToneUpWithShift", kTone, true, 100, 0.75f},
                                           TDragCase{"OutputDown", kOutput, false, -80, -40.0f},
                                           TDragCase{"OutputDownWithShift", kOutput, true, -40, -2.0f}),
                         [](const auto& p) { return p.param.Name; });

TEST_F(EditorGestureTest, ToneSweepsItsRangeInFourHundredPixels) {
  HostSets(kTone, -15.0f);
  // Down to the screen's bottom edge first: the knob stays at its minimum.
  const int bottom = HeightOfScreen(DefaultScreenOfDisplay(dpy)) - 1 - kHostY;
  Drag(kToneX, kToneY, bottom - kToneY, 9);
  MoveInEditor(kToneX, bottom);
  Settle();
  EXPECT_TRUE(TakeAutomation().empty());
  // Then 399 pixels up, and one more.
  AtSlowHostRate(*pump, 57, [&](int i) { MoveInEditor(kToneX, bottom - 7 * (i + 1)); });
  Settle();
  EXPECT_NEAR(ToUnits(kTone, plugin->Get(kTone)), -15.0f + 30.0f * 399 / 400, 1e-4);
  MoveInEditor(kToneX, bottom - 400);
  Settle();
  Button(1, false);
  Settle();
  EXPECT_EQ(ToUnits(kTone, plugin->Get(kTone)), 15.0f);
  ExpectReportsOf(TakeAutomation(), kTone, 1.0f, true);
  ExpectShows({0.0f, 0.0f, 0.0f, 15.0f, 0.0f});
}

TEST_F(EditorGestureTest, WheelStepsTheFocusedKnobWhereverThePointerIs) {
  MoveInEditor(kToneX, kToneY);
  Click(1);  // focus, no change
  MoveInEditor(kBareX, kBareY);
  for (int i = 0; i < 3; ++i) Click(4);
  Key(XK_Shift_L, true);
  for (int i = 0; i < 2; ++i) Click(5);
  Key(XK_Shift_L, false);
  Settle();
  MoveInEditor(kOutputX, kOutputY);
  Click(1);
  MoveInEditor(kBareX, kBareY);
  for (int i = 0; i < 2; ++i) Click(5);
  Settle();
  // 0.075 per notch on Tone (a tenth with Shift), 0.5 on Output.
  const float tone[] = {0.075f, 0.15f, 0.225f, 0.2175f, 0.21f};
  const auto reports = TakeAutomation();
  ASSERT_EQ(reports.size(), 7u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(reports[static_cast<std::size_t>(i)].Index, kTone);
    EXPECT_NEAR(reports[static_cast<std::size_t>(i)].Value, ToHost(kTone, tone[i]), 1e-6);
  }
  EXPECT_EQ(reports[5], (TAutomation{kOutput, ToHost(kOutput, -0.5f)}));
  EXPECT_EQ(reports[6], (TAutomation{kOutput, ToHost(kOutput, -1.0f)}));
  const TEditorParameters expected{0.0f, -1.0f, 0.0f, 0.21f, 0.0f};
  ExpectParameters(expected, 1e-5f);
  ExpectShows(expected);
}

TEST_F(EditorGestureTest, CtrlRightClickReturnsAKnobToZero) {
  HostSets(kOutput, 50.0f);
  MoveInEditor(kOutputX, kOutputY);
  Click(3);
  Settle();
  EXPECT_TRUE(TakeAutomation().empty());
  ExpectParameters({0.0f, 50.0f, 0.0f, 0.0f, 0.0f});
  Key(XK_Control_L, true);
  Click(3);
  Key(XK_Control_L, false);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kOutput, 0.5f}}));
  ExpectParameters(kDefaults);
  ExpectShows(kDefaults);
}

TEST_F(EditorGestureTest, SliderFollowsThePressAndTheDragBeyondItsEnds) {
  const int x = kSliderLeft + 45;
  MoveInEditor(x, kSliderY);
  Button(1, true);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kInput, ToHost(kInput, SliderValueAt(x))}}));
  // Out past the window's right edge, then past its left edge, then back.
  AtSlowHostRate(*pump, 12, [&](int i) { MoveInEditor(x + 20 * (i + 1), kSliderY + 3 * i); });
  Settle();
  EXPECT_EQ(ToUnits(kInput, plugin->Get(kInput)), 200.0f);
  MoveInEditor(-10, kSliderY + 8);
  Settle();
  EXPECT_EQ(ToUnits(kInput, plugin->Get(kInput)), -200.0f);
  MoveInEditor(100, kSliderY);
  Settle();
  Button(1, false);
  Settle();
  const TEditorParameters expected{SliderValueAt(100), 0.0f, 0.0f, 0.0f, 0.0f};
  ExpectParameters(expected);
  const auto reports = TakeAutomation();
  ASSERT_GE(reports.size(), 3u);
  for (const TAutomation& r : reports) EXPECT_EQ(r.Index, kInput);
  EXPECT_EQ(reports.back().Value, ToHost(kInput, expected[0]));
  ExpectShows(expected);
}

TEST_F(EditorGestureTest, MenuItemSetsTheInputLevelToZeroOnce) {
  HostSets(kInput, 100.0f);
  for (const float before : {100.0f, 0.0f}) {
    MoveInEditor(150, kSliderY);
    Click(3);
    Settle();
    const auto menus = Popups();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(ToUnits(kInput, plugin->Get(kInput)), before);  // a right press sets nothing
    const gui::TRect item = menus[0].rect;
    MoveTo(item.left + item.width / 2, item.top + item.height / 2);
    Click(1);
    Settle();
    EXPECT_TRUE(Popups().empty());
    // At 0 already, the item writes nothing.
    if (before != 0.0f) {
      EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kInput, 0.5f}}));
    } else {
      EXPECT_TRUE(TakeAutomation().empty());
    }
    ExpectParameters(kDefaults);
    ExpectShows(kDefaults);
  }
}

TEST_F(EditorGestureTest, FootswitchTogglesBypassOncePerClickAndOncePerDoubleClick) {
  const gui::TRect button{64, 119, 94, 94};
  MoveInEditor(kBypassX, kBypassY);
  Button(1, true);
  Settle();
  EXPECT_GT(EditorDifferences(kDefaults, button), 0) << "the held footswitch shows pressed";
  Button(1, false);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kBypass, 1.0f}}));
  ExpectShows({0.0f, 0.0f, 1.0f, 0.0f, 0.0f});  // LED dark, footswitch up again

  Settle(600);  // past the double-click time
  Click(1);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kBypass, 0.0f}}));
  ExpectShows(kDefaults);

  Settle(600);
  Click(1);
  Click(1);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kBypass, 1.0f}}));
  ExpectParameters({0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
  ExpectShows({0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
}

TEST_F(EditorGestureTest, SwitchStepsOnEveryLeftOrRightPress) {
  MoveInEditor(kSwitchX, kSwitchY);
  Click(1);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kStereo, 1.0f}}));
  ExpectShows({0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
  Click(3);
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kStereo, 0.0f}}));
  Click(1);
  Click(1);  // a double click: both presses step
  Click(2);  // the middle button does nothing
  Settle();
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kStereo, 1.0f}, {kStereo, 0.0f}}));
  ExpectParameters(kDefaults);
  ExpectShows(kDefaults);
}

class FaceplateReset : public EditorGestureTest, public ::testing::WithParamInterface<float> {};

TEST_P(FaceplateReset, CtrlClickOnTheBareFaceplateSetsAllFiveToZeroInOrder) {
  const float stereo = GetParam();
  const TEditorParameters before{100.0f, -50.0f, 1.0f, 6.0f, stereo};
  for (int i = 0; i < 5; ++i) HostSets(i, before[static_cast<std::size_t>(i)]);
  MoveInEditor(kBareX, kBareY);
  Click(1);
  Settle();
  EXPECT_TRUE(TakeAutomation().empty());
  ExpectParameters(before);
  ExpectShows(before);

  Settle(600);  // past the double-click time: the next press is a click of its own
  Key(XK_Control_L, true);
  Click(1);
  Key(XK_Control_L, false);
  Settle();
  std::vector<TAutomation> expected{{kInput, 0.5f}, {kOutput, 0.5f}, {kBypass, 0.0f}, {kTone, 0.5f}};
  // A lever that was up goes down, and the switch writes Stereo = 0 once more.
  if (stereo == 1.0f) expected.push_back({kStereo, 0.0f});
  expected.push_back({kStereo, 0.0f});
  EXPECT_EQ(TakeAutomation(), expected);
  ExpectParameters(kDefaults);
  ExpectShows(kDefaults);
}

INSTANTIATE_TEST_SUITE_P(Stereo, FaceplateReset, ::testing::Values(0.0f, 1.0f),
                         [](const auto& p) { return p.param == 0.0f ? "Mono" : "Stereo"; });

TEST_F(EditorGestureTest, TheMakersLabelOpensTheVendorsPageOnce) {
  // A stand-in xdg-open, first on the path: each run leaves a file with
  // its argument count and its arguments, one a line.
  const fs::path dir = fs::temp_directory_path() / ("grimlift-e2e-open-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\n"
              "out=\"" << dir.string() << "/opened.$$\"\n"
              "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  const auto runs = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename();
      if (name.starts_with("opened.") && !name.ends_with(".tmp")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        found.push_back(text.str());
      }
    }
    return found;
  };

  MoveInEditor(kBylineX, kBylineY);
  Click(1);
  Settle();
  // The click has been handled: every opener it started (each through a
  // setsid that has returned) exists by now. Wait until one has written
  // its run and none is left running.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((runs().empty() || OpenersRunning(dir.string())) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(runs(), (std::vector<std::string>{std::string("1\n") + GRIMLIFT_VENDOR_URL + "\n"}));
  fs::remove_all(dir);

  EXPECT_TRUE(TakeAutomation().empty());
  ExpectParameters(kDefaults);
  MoveInEditor(kBareX, kBareY);  // the tooltip goes with the pointer
  ExpectShows(kDefaults);
}

}  // namespace
}  // namespace editor_host_test
