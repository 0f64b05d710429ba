// The editor as a CLAP host embeds it: Grimlift.clap loaded by the test
// host, the editor made with create, set_parent into the host's X11 window
// on a private Xvfb and shown, pumped by the host's main loop (its timers,
// its poll of the registered descriptor, its main-thread callbacks) and
// driven through XTest. What the server shows is compared with the editor
// drawn offscreen for the values the host reads; what the editor does
// reaches the host as events from process or flush.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "editor/EditorSnapshot.h"
#include "toolkit/image/PngImage.h"
#include "core/ParameterTable.h"
#include "tests/clap/ClapTestSupport.h"
#include "tests/x11/X11TestHost.h"

namespace clap_test {

void PrintTo(const TSentEvent& e, std::ostream* os) {
  *os << "{type " << e.Type << ", param " << e.ParamId << ", value " << e.Value << "}";
}

namespace {

using grimlift::TEditorParameters;
using namespace grimlift;

// The host's window on the screen; the editor sits at its top-left corner.
constexpr int kHostX = 20, kHostY = 170;
constexpr int kHostWidth = 240, kHostHeight = 300;
// Places on the editor (window pixels).
constexpr int kBypassX = 111, kBypassY = 166;
constexpr int kToneX = 67, kToneY = 72;
constexpr gui::TRect kEditorRect{0, 0, 222, 294};

TSentEvent Begin(TId Id) { return {kEventParamGestureBegin, 0, kEventIsLive, Id, 0.0}; }
TSentEvent Value(TId Id, double V) { return {kEventParamValue, 0, kEventIsLive, Id, V}; }
TSentEvent End(TId Id) { return {kEventParamGestureEnd, 0, kEventIsLive, Id, 0.0}; }

class ClapEditorTest : public x11::test::X11HostTest {
 protected:
  void SetUp() override {
    X11HostTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(Factory(), nullptr) << Library().Error();
    XMoveResizeWindow(dpy, parent, kHostX, kHostY, kHostWidth, kHostHeight);
    // A host's panel around the editor.
    XSetWindowBackground(dpy, parent, 0x3c3f41);
    XClearWindow(dpy, parent);
    XSync(dpy, False);
    MakeInstance(true, true);
  }
  void TearDown() override {
    instance.reset();
    host.reset();
    X11HostTest::TearDown();
  }

  // A new instance of a host that offers the pumps named.
  void MakeInstance(bool Timers, bool Fds) {
    instance.reset();
    host = std::make_unique<TTestHost>();
    host->OfferPumps(Timers, Fds);
    instance = std::make_unique<TClapInstance>(Factory(), *host);
    gui = instance->Extension<TPluginGui>(kExtGui);
    params = instance->Extension<TPluginParams>(kExtParams);
  }
  const TPlugin* Plugin() const { return instance->Plugin(); }

  bool SetParent(Window Host) {
    TWindow window{kWindowApiX11, {}};
    window.x11 = Host;
    return gui->set_parent(Plugin(), &window);
  }
  // create, set_parent into the host's window, show, as hosts embed.
  void Open() {
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(Plugin(), kWindowApiX11, false));
    ASSERT_TRUE(SetParent(parent));
    ASSERT_TRUE(gui->show(Plugin()));
    Run();
    ASSERT_NE(EditorWindow(), 0u);
  }
  // The host's main loop for a while.
  void Run(int Ms = 200) {
    XSync(dpy, False);
    host->RunMainLoop(Plugin(), Ms);
  }
  // The editor's window: the one child of Host (0 when there is none or more).
  Window EditorWindow(Window Host = 0) {
    const std::vector<Window> children = Children(Host != 0 ? Host : parent);
    return children.size() == 1 ? children[0] : 0;
  }
  bool Viewable(Window W) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, W, &a) && a.map_state == IsViewable;
  }
  TEditorParameters Values() const {
    TEditorParameters values{};
    for (int p = 0; p < kParameterCount; ++p) values[static_cast<std::size_t>(p)] = static_cast<float>(instance->Value(p));
    return values;
  }
  // Pixels of the editor's window that differ from the editor drawn
  // offscreen for Values (-1: no editor window).
  int EditorDifferences(const TEditorParameters& Expected, Window Host = 0) {
    const Window editor = EditorWindow(Host);
    if (editor == 0) return -1;
    const gui::TBitmap shown = Pixels(editor, kEditorRect.width, kEditorRect.height);
    return Differences(shown, Opaque(RenderEditor(Expected)), kEditorRect);
  }
  void MoveInEditor(int X, int Y) { MoveTo(kHostX + X, kHostY + Y); }
  // The host's window with the editor in it as a PNG file, for the README:
  // written when GRIMLIFT_CLAP_HOSTSHOT names a file.
  void WriteHostshot() {
    const char* path = std::getenv("GRIMLIFT_CLAP_HOSTSHOT");
    if (path == nullptr) return;
    const std::vector<unsigned char> png = image::EncodePng(Pixels(parent, kHostWidth, kHostHeight));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
  }

  std::vector<TSentEvent> Flush() {
    TOutputEventList out;
    params->flush(Plugin(), nullptr, out.List());
    return out.Events;
  }
  // One block of a steady sine through the started instance; what the
  // host was sent. Bypassed tells whether the output equals the input.
  std::vector<TSentEvent> Block(const TInputEvents* Events = nullptr, bool* Bypassed = nullptr) {
    constexpr std::uint32_t kFrames = 64;
    float in[2][kFrames], out[2][kFrames];
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      in[0][i] = 0.3f * std::sin(0.05f * static_cast<float>(FClock));
      in[1][i] = 0.2f * std::cos(0.07f * static_cast<float>(FClock++));
    }
    const float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    TOutputEventList sent;
    instance->Process<float>(ins, outs, kFrames, Events, sent.List());
    if (Bypassed != nullptr) *Bypassed = std::memcmp(in, out, sizeof in) == 0;
    return sent.Events;
  }

  std::unique_ptr<TTestHost> host;
  std::unique_ptr<TClapInstance> instance;
  const TPluginGui* gui = nullptr;
  const TPluginParams* params = nullptr;

 private:
  int FClock = 0;
};

struct TPumpCase {
  const char* Name;
  bool Timers, Fds;
};
void PrintTo(const TPumpCase& c, std::ostream* os) { *os << c.Name; }

class ClapEditorPumps : public ClapEditorTest, public ::testing::WithParamInterface<TPumpCase> {
 protected:
  void SetUp() override {
    ClapEditorTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeInstance(GetParam().Timers, GetParam().Fds);
  }
};

// Whichever pumps the host offers: the picture is the offscreen one for
// the values a project gave the instance before the editor opened, the
// editor registers what it is pumped by and gives it back at destroy, and
// showing itself tells the host nothing (the form sets the stereo lever
// to the value it holds, which is no change).
TEST_P(ClapEditorPumps, ShowsTheOffscreenPicturePixelForPixel) {
  const TPumpCase c = GetParam();
  instance->SetByFlush(kParamInput, -120.0);
  instance->SetByFlush(kParamTone, 7.0);
  instance->SetByFlush(kParamOutput, 40.0);
  Open();
  EXPECT_EQ(EditorDifferences({-120.0f, 40.0f, 0.0f, 7.0f, 0.0f}), 0);
  if (c.Timers && c.Fds) WriteHostshot();
  ASSERT_EQ(host->Timers.size(), c.Timers ? 1u : 0u);
  ASSERT_EQ(host->Fds.size(), c.Fds ? 1u : 0u);
  if (c.Fds) {
    EXPECT_EQ(host->Fds[0].Flags, kPosixFdRead);
  }
  EXPECT_TRUE(Flush().empty());
  EXPECT_EQ(host->FlushRequests, 0);
  gui->destroy(Plugin());
  EXPECT_TRUE(host->Timers.empty());
  EXPECT_TRUE(host->Fds.empty());
  XSync(dpy, False);
  EXPECT_EQ(Children(parent).size(), 0u);
}

// Values the host's events set reach the controls at the main loop's next
// turn; the editor sends nothing back for them (the stereo lever moves
// without the host hearing of it).
TEST_P(ClapEditorPumps, HostValueEventsMoveTheControls) {
  ASSERT_TRUE(instance->Start(48000.0));
  Open();
  EXPECT_TRUE(Block().empty());
  TInputEventList events;
  events.AddValue(3, kParamTone, -9.0);
  events.AddValue(10, kParamOutput, 55.0);
  events.AddValue(20, kParamStereo, 1.0);
  events.AddValue(30, kParamBypass, 1.0);
  EXPECT_TRUE(Block(events.List()).empty());
  Run();
  EXPECT_EQ(EditorDifferences({0.0f, 55.0f, 1.0f, -9.0f, 1.0f}), 0);
  EXPECT_TRUE(Block().empty());
  EXPECT_EQ(host->FlushRequests, 0);
  EXPECT_EQ(Values(), (TEditorParameters{0.0f, 55.0f, 1.0f, -9.0f, 1.0f}));
}

// Every way a host sets values while it does not process reaches the form:
// a flush, a state load, then events once it processes again.
TEST_F(ClapEditorTest, EveryWayTheHostSetsValuesReachesTheForm) {
  Open();
  instance->SetByFlush(kParamOutput, -35.0);
  Run();
  EXPECT_EQ(EditorDifferences({0.0f, -35.0f, 0.0f, 0.0f, 0.0f}), 0);

  TTestHost otherHost;
  TClapInstance other(Factory(), otherHost);
  ASSERT_TRUE(other.SetByFlush(kParamTone, 12.0));
  ASSERT_TRUE(other.SetByFlush(kParamInput, 80.0));
  ASSERT_TRUE(instance->LoadState(other.SaveState(), 3));
  Run();
  EXPECT_EQ(EditorDifferences({80.0f, 0.0f, 0.0f, 12.0f, 0.0f}), 0);

  ASSERT_TRUE(instance->Start(44100.0));
  TInputEventList events;
  events.AddValue(0, kParamInput, -200.0);
  Block(events.List());
  Run();
  EXPECT_EQ(EditorDifferences({-200.0f, 0.0f, 0.0f, 12.0f, 0.0f}), 0);
  EXPECT_TRUE(Block().empty());
}

// A click on the footswitch, whichever pumps carry it: the sound is
// bypassed from the next block on, the LED goes out, and the host hears
// Bypass 1 inside a gesture from the next process, or (not processing: it
// is asked to) from a flush. A second click turns it on again.
TEST_P(ClapEditorPumps, AClickOnTheFootswitchBypassesAndReachesTheHostAsAGesture) {
  for (bool processing : {true, false}) {
    SCOPED_TRACE(processing ? "processing" : "flushing");
    MakeInstance(GetParam().Timers, GetParam().Fds);
    if (processing) {
      ASSERT_TRUE(instance->Start(44100.0));
      bool bypassed = true;
      EXPECT_TRUE(Block(nullptr, &bypassed).empty());
      EXPECT_FALSE(bypassed);
    }
    Open();
    MoveInEditor(kBypassX, kBypassY);
    Click(1);
    Run();
    EXPECT_EQ(instance->Value(kParamBypass), 1.0);
    EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 1.0f, 0.0f, 0.0f}), 0);
    std::vector<TSentEvent> sent;
    bool bypassed = false;
    if (processing) {
      EXPECT_EQ(host->FlushRequests, 0);
      sent = Block(nullptr, &bypassed);
    } else {
      EXPECT_GT(host->FlushRequests, 0);
      sent = Flush();
      ASSERT_TRUE(instance->Start(44100.0));
      EXPECT_TRUE(Block(nullptr, &bypassed).empty());
    }
    EXPECT_EQ(sent, (std::vector<TSentEvent>{Begin(kParamBypass), Value(kParamBypass, 1.0), End(kParamBypass)}));
    EXPECT_TRUE(bypassed);
    // A second click, past the double-click time: on again.
    Run(600);
    Click(1);
    Run();
    EXPECT_EQ(instance->Value(kParamBypass), 0.0);
    EXPECT_EQ(Block(nullptr, &bypassed),
              (std::vector<TSentEvent>{Begin(kParamBypass), Value(kParamBypass, 0.0), End(kParamBypass)}));
    EXPECT_FALSE(bypassed);
    gui->destroy(Plugin());
  }
}

// A drag on the tone knob is one gesture; the editor (or the instance)
// going while the button is still down ends it. The host hears the end
// with the next flush, the last value being the one the instance holds.
TEST_F(ClapEditorTest, AnEditorDestroyedDuringADragEndsItsGesture) {
  for (bool instanceGoes : {false, true}) {
    SCOPED_TRACE(instanceGoes ? "instance destroyed" : "editor destroyed");
    MakeInstance(true, true);
    Open();
    MoveInEditor(kToneX, kToneY);
    Button(1, true);
    for (int i = 1; i <= 10; ++i) {
      MoveInEditor(kToneX, kToneY - 4 * i);
      Run(40);
    }
    ASSERT_GT(instance->Value(kParamTone), 0.0);
    if (instanceGoes) {
      instance.reset();
      Button(1, false);
      EXPECT_TRUE(host->Timers.empty());
      EXPECT_TRUE(host->Fds.empty());
      continue;
    }
    gui->destroy(Plugin());
    Button(1, false);
    EXPECT_TRUE(host->Timers.empty());
    EXPECT_TRUE(host->Fds.empty());
    const std::vector<TSentEvent> sent = Flush();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), Begin(kParamTone));
    EXPECT_EQ(sent.back(), End(kParamTone));
    for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
      EXPECT_EQ(sent[i].Type, kEventParamValue);
      EXPECT_EQ(sent[i].ParamId, static_cast<TId>(kParamTone));
      if (i > 1) {
        EXPECT_GT(sent[i].Value, sent[i - 1].Value);
      }
    }
    EXPECT_EQ(sent[sent.size() - 2].Value, instance->Value(kParamTone));
  }
}

// hide unmaps the window and show maps it again with the picture; a window
// id that names no window is refused without an X error reaching the host
// (the editor is then without a window); a further set_parent puts the
// editor into the new window, its descriptor registered anew.
TEST_F(ClapEditorTest, HideShowAndANewParent) {
  Open();
  const Window first = EditorWindow();
  ASSERT_TRUE(Viewable(first));
  ASSERT_TRUE(gui->hide(Plugin()));
  Run();
  EXPECT_FALSE(Viewable(first));
  ASSERT_TRUE(gui->show(Plugin()));
  Run();
  EXPECT_TRUE(Viewable(first));
  EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 0);

  EXPECT_FALSE(SetParent(0x3ffffe));
  EXPECT_TRUE(host->Fds.empty());
  EXPECT_FALSE(gui->show(Plugin()));
  const Window second = MakeParent(kHostX + 300, kHostY, kHostWidth, kHostHeight);
  ASSERT_TRUE(SetParent(second));
  Run();
  XSync(dpy, False);
  EXPECT_EQ(Children(parent).size(), 0u);
  EXPECT_EQ(EditorDifferences({0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, second), 0);
  EXPECT_EQ(host->Fds.size(), 1u);
  EXPECT_GE(host->FdRegistrations, 2);
  // Destroyed without a hide first.
  gui->destroy(Plugin());
  XSync(dpy, False);
  EXPECT_EQ(Children(second).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pumps, ClapEditorPumps,
                         ::testing::Values(TPumpCase{"TimerAndFd", true, true}, TPumpCase{"TimerOnly", true, false},
                                           TPumpCase{"FdOnly", false, true}),
                         [](const auto& p) { return p.param.Name; });

}  // namespace
}  // namespace clap_test
