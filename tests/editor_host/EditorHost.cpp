/*
 * Test helpers and a fixture that drive the plug-in's editor the way a host does. Parameter values
 * convert between units and the host's 0..1 scale through a per-index range table. SetUp sizes the
 * host window, resets the recording host, opens a fresh instance with its idle pump, then drops
 * any automation reports. Tests then open the editor, settle it with idles, and compare the
 * server's pixels with an offscreen rendering through EditorDifferences.
 */
#include "tests/editor_host/EditorHost.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

namespace editor_host_test {

namespace {

// One parameter's range in units; Switch rounds values to whole numbers on the way back from the
// host scale.
struct TRange {
  double Min, Max;
  bool Switch;
};
// Indexed in kInput, kOutput, kBypass, kTone, kStereo order.
constexpr TRange kRanges[5] = {
    {-200.0, 200.0, false}, {-100.0, 100.0, false}, {0.0, 1.0, true}, {-15.0, 15.0, false}, {0.0, 1.0, true}};

}  // namespace

float ToHost(int Index, float Units) {
  const TRange& r = kRanges[Index];
  // Example: Tone -6 units gives (-6 + 15) / 30 = 0.3.
  return std::clamp(static_cast<float>((Units - r.Min) / (r.Max - r.Min)), 0.0f, 1.0f);
}

float ToUnits(int Index, float Host) {
  const TRange& r = kRanges[Index];
  const double x = std::clamp(static_cast<double>(Host), 0.0, 1.0);
  const float v = static_cast<float>(x * (r.Max - r.Min) + r.Min);
  // Example: Bypass host value 0.6 gives 0.6 units, rounded to 1.
  return r.Switch ? std::nearbyint(v) : v;
}

float HostValueFor(int Index, float Units) {
  float h = ToHost(Index, Units);
  // Float rounding can make ToUnits(ToHost(u)) miss u, so this steps h one float at a time toward
  // Units, at most 8 times, and returns the last h even if it never lands exactly.
  for (int step = 0; step < 8 && ToUnits(Index, h) != Units; ++step)
    h = std::nextafter(h, ToUnits(Index, h) < Units ? 2.0f : -1.0f);
  return h;
}

void PrintTo(const TAutomation& a, std::ostream* os) { *os << "{" << a.Index << ", " << a.Value << "}"; }

float SliderValueAt(int X) {
  // Columns kSliderLeft to kSliderLeft + 197 map linearly onto -200..200: X = 12 gives -200, X =
  // 209 gives 200.
  const double q = static_cast<double>(X - kSliderLeft) / (kSliderWidth - 1);
  return static_cast<float>(std::clamp(-200.0 + q * 400.0, -200.0, 200.0));
}

// --- the fixture ------------------------------------------------------------------

void EditorHostTest::SetUp() {
  X11HostTest::SetUp();
  // Returns early when the base class skipped the test or failed fatally.
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_NE(plugin_test::TPluginLibrary::Instance().Entry(), nullptr)
      << plugin_test::TPluginLibrary::Instance().Error();
  // The host's window, tall enough for the editor and clear of the screen's edges.
  XMoveResizeWindow(dpy, parent, kHostX, kHostY, kHostWidth, kHostHeight);
  XSync(dpy, False);
  // Reset before the instance exists so that only this test's calls are recorded.
  plugin_test::TRecordingHost::Instance().Reset();
  plugin = NewInstance();
  ASSERT_NE(plugin->Effect(), nullptr);
  pump = std::make_unique<TIdlePump>(*plugin);
  // Drops reports made while the instance was opening.
  TakeAutomation();
}

void EditorHostTest::TearDown() {
  // The pump holds a reference to *plugin, so it must go first.
  pump.reset();
  plugin.reset();  // effClose, the editor with it
  X11HostTest::TearDown();
}

std::unique_ptr<plugin_test::TInstance> EditorHostTest::NewInstance() {
  auto instance = std::make_unique<plugin_test::TInstance>();
  if (instance->Effect() != nullptr) instance->Open();
  return instance;
}

std::intptr_t EditorHostTest::OpenEditor(Window Host, const plugin_test::TInstance* Instance) {
  const plugin_test::TInstance& p = Instance ? *Instance : *plugin;
  return p.Dispatch(vst2::effEditOpen, 0, 0, AsParent(Host));
}

void EditorHostTest::OpenAndSettle() {
  ASSERT_EQ(OpenEditor(parent), 1);
  Settle();
  ASSERT_NE(EditorWindow(parent), 0u);
  TakeAutomation();
}

Window EditorHostTest::EditorWindow(Window Host) {
  const std::vector<Window> children = Children(Host);
  return children.size() == 1 ? children[0] : 0;
}

std::vector<TAutomation> EditorHostTest::TakeAutomation(const vst2::AEffect* Effect) {
  auto& host = plugin_test::TRecordingHost::Instance();
  std::vector<TAutomation> result;
  for (const plugin_test::THostCall& call : host.CallsWith(vst2::audioMasterAutomate))
    if (Effect == nullptr || call.Effect == Effect) result.push_back(TAutomation{call.Index, call.Opt});
  // Clears every recorded call, including those of other effects and opcodes, not just the ones
  // returned.
  host.ClearCalls();
  return result;
}

std::array<float, 5> EditorHostTest::HostValues(const plugin_test::TInstance* Instance) const {
  const plugin_test::TInstance& p = Instance ? *Instance : *plugin;
  std::array<float, 5> values{};
  for (int i = 0; i < 5; ++i) values[static_cast<std::size_t>(i)] = p.Get(i);
  return values;
}

void EditorHostTest::ExpectParameters(const TEditorParameters& Expected, float Tolerance,
                                      const plugin_test::TInstance* Instance) const {
  const std::array<float, 5> host = HostValues(Instance);
  for (int i = 0; i < 5; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A zero tolerance demands the exact host value; otherwise the comparison is made in units.
    if (Tolerance == 0.0f) {
      EXPECT_EQ(host[k], ToHost(i, Expected[k])) << "parameter " << i;
    } else {
      EXPECT_NEAR(ToUnits(i, host[k]), Expected[k], Tolerance) << "parameter " << i;
    }
  }
}

bool EditorHostTest::NoPopups() {
  // Pumps for up to four seconds and returns false if a popup is still shown.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (!Popups().empty()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(x11::test::kSlowHostPeriod);
    pump->Pump();
  }
  return true;
}

int EditorHostTest::EditorDifferences(const TEditorParameters& Values, const gui::TRect& Area,
                                      Window Host) {
  const Window editor = EditorWindow(Host ? Host : parent);
  // -1 tells a missing editor window apart from zero differing pixels.
  if (editor == 0) return -1;
  const gui::TBitmap shown = Pixels(editor, kEditorRect.width, kEditorRect.height);
  return Differences(shown, Opaque(grimlift::RenderEditor(Values)), Area);
}

}  // namespace editor_host_test
