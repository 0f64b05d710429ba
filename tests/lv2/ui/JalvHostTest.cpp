// The LV2 UI in a real host: jalv.gtk3 on a private Xvfb server with a
// JACK server of the test's own (the dummy driver). The editor window must
// show the offscreen editor picture pixel for pixel, and a click on the
// footswitch must reach the plug-in's `enabled` port: a sine the test
// feeds through the plug-in comes back boosted while it is enabled and
// unchanged once it is bypassed.
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "editor/EditorSnapshot.h"
#include "toolkit/image/PngImage.h"
#include "tests/x11/XvfbEnvironment.h"

// Last: Xlib's macros would clash with gtest's and the form's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 222;
constexpr int kHeight = 294;
const std::string kUri = "https://velmo.example/lv2/grimlift";

bool WaitFor(const std::function<bool()>& Condition, std::chrono::seconds Deadline) {
  const auto end = std::chrono::steady_clock::now() + Deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (Condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return Condition();
}

// A child process, ended (SIGTERM, then SIGKILL) and reaped with the object.
class TChild {
 public:
  TChild(const std::vector<std::string>& Args, const std::vector<std::string>& Env) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.insert(env.end(), Env.begin(), Env.end());
    std::vector<char*> argv, envp;
    std::vector<std::string> args = Args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TChild() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(FPid, &status, WNOHANG) == FPid) return;
      std::this_thread::sleep_for(50ms);
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, &status, 0);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  bool Running() const { return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0; }

 private:
  pid_t FPid = -1;
};

// Two JACK clients of the test: one feeds a 1 kHz sine at 0.1 into both
// plug-in inputs, the other keeps the latest block's peak of its left output.
class TJackProbe {
 public:
  explicit TJackProbe(const std::string& Plugin) : FPlugin(Plugin) {}
  ~TJackProbe() {
    for (jack_client_t* c : {FSource, FSink}) {
      if (c != nullptr) {
        if (FActive) jack_deactivate(c);
        jack_client_close(c);
      }
    }
  }
  TJackProbe(const TJackProbe&) = delete;
  TJackProbe& operator=(const TJackProbe&) = delete;

  // Each step once: a try before the server is up leaves nothing behind,
  // and a try after part of it worked goes on from there.
  bool Open() {
    // The tries before the server is up are expected to fail quietly.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    if (FSource == nullptr) FSource = jack_client_open("grimlift_source", JackNoStartServer, nullptr);
    if (FSink == nullptr) FSink = jack_client_open("grimlift_sink", JackNoStartServer, nullptr);
    if (FSource == nullptr || FSink == nullptr) return false;
    if (FOut == nullptr) FOut = jack_port_register(FSource, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (FIn == nullptr) FIn = jack_port_register(FSink, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (FOut == nullptr || FIn == nullptr) return false;
    if (!FActive) {
      jack_set_process_callback(FSource, &TJackProbe::Source, this);
      jack_set_process_callback(FSink, &TJackProbe::Sink, this);
      FActive = jack_activate(FSource) == 0 && jack_activate(FSink) == 0;
    }
    return FActive;
  }
  bool Connect() {
    const auto link = [](jack_client_t* Client, const std::string& From, const std::string& To) {
      const int result = jack_connect(Client, From.c_str(), To.c_str());
      return result == 0 || result == EEXIST;
    };
    const std::string out = jack_port_name(FOut), in = jack_port_name(FIn);
    return link(FSource, out, FPlugin + ":in_left") && link(FSource, out, FPlugin + ":in_right") &&
           link(FSink, FPlugin + ":out_left", in);
  }
  float Peak() const { return FPeak.load(); }

 private:
  static int Source(jack_nframes_t Frames, void* Arg) {
    auto& self = *static_cast<TJackProbe*>(Arg);
    auto* out = static_cast<float*>(jack_port_get_buffer(self.FOut, Frames));
    for (jack_nframes_t i = 0; i < Frames; ++i) {
      out[i] = static_cast<float>(0.1 * std::sin(2 * M_PI * (self.FPhase % 48) / 48.0));
      ++self.FPhase;
    }
    return 0;
  }
  static int Sink(jack_nframes_t Frames, void* Arg) {
    auto& self = *static_cast<TJackProbe*>(Arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(self.FIn, Frames));
    float peak = 0.0f;
    for (jack_nframes_t i = 0; i < Frames; ++i) peak = std::max(peak, std::fabs(in[i]));
    self.FPeak.store(peak);
    return 0;
  }

  std::string FPlugin;
  jack_client_t* FSource = nullptr;
  jack_client_t* FSink = nullptr;
  jack_port_t* FOut = nullptr;
  jack_port_t* FIn = nullptr;
  bool FActive = false;
  unsigned long FPhase = 0;
  std::atomic<float> FPeak{0.0f};
};

// The deepest window of the editor's size: the form's own (the host's
// embedding windows around it have children).
Window FindEditor(Display* Dpy, Window From) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(Dpy, From, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = FindEditor(Dpy, children[i]);
  if (children) XFree(children);
  if (found != 0) return found;
  XWindowAttributes a{};
  if (count == 0 && XGetWindowAttributes(Dpy, From, &a) && a.width == kWidth && a.height == kHeight &&
      a.map_state == IsViewable) {
    return From;
  }
  return 0;
}

// Pixels that differ between the window and the picture.
int Differences(Display* Dpy, Window W, const gui::TBitmap& Picture) {
  XImage* image = XGetImage(Dpy, W, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (image == nullptr) return kWidth * kHeight;
  int n = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const gui::TColor c = Picture.Pixel(x, y);
      if (((p >> 16) & 0xff) != c.r || ((p >> 8) & 0xff) != c.g || (p & 0xff) != c.b) ++n;
    }
  }
  XDestroyImage(image);
  return n;
}

// The host's whole window (the editor in jalv's frame) as a PNG file, for
// the README: written when GRIMLIFT_LV2_HOSTSHOT names a file.
void WriteHostshot(Display* Dpy, Window Editor) {
  const char* path = std::getenv("GRIMLIFT_LV2_HOSTSHOT");
  if (path == nullptr) return;
  Window top = Editor, root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  while (XQueryTree(Dpy, top, &root, &parent, &children, &count) && parent != root) {
    if (children) XFree(children);
    top = parent;
  }
  if (children) XFree(children);
  XWindowAttributes a{};
  XGetWindowAttributes(Dpy, top, &a);
  XImage* image = XGetImage(Dpy, top, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  ASSERT_NE(image, nullptr);
  gui::TBitmap shot(a.width, a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      shot.SetPixel(x, y, gui::TColor{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                      static_cast<std::uint8_t>(p), 255});
    }
  }
  XDestroyImage(image);
  const std::vector<unsigned char> png = image::EncodePng(shot);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                              static_cast<std::streamsize>(png.size()));
}

// A JACK server of the test's own with the probe's two clients, and jalv.
class JalvHost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::test::TXvfbEnvironment::Available()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string server = "grimlift_test_" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    Jackd = std::make_unique<TChild>(
        std::vector<std::string>{JACKD_BINARY, "-r", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"},
        std::vector<std::string>{});
    ASSERT_TRUE(WaitFor([&] { return Probe.Open(); }, 30s)) << "the JACK server did not start";
    Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr);
  }
  void TearDown() override {
    Jalv.reset();
    if (Dpy) XCloseDisplay(Dpy);
  }
  // Starts jalv.gtk3 with the plug-in and its UI; gives the editor's window.
  Window StartJalv(std::vector<std::string> Controls) {
    std::vector<std::string> args{JALV_BINARY};
    for (const std::string& c : Controls) args.insert(args.end(), {"-c", c});
    args.push_back(kUri);
    Jalv = std::make_unique<TChild>(args, std::vector<std::string>{"LV2_PATH=" GRIMLIFT_LV2_PATH});
    Window editor = 0;
    EXPECT_TRUE(WaitFor([&] { return (editor = FindEditor(Dpy, DefaultRootWindow(Dpy))) != 0; }, 60s))
        << "no editor window appeared";
    EXPECT_TRUE(WaitFor([&] { return Probe.Connect(); }, 30s)) << "the plug-in's ports did not appear";
    return editor;
  }
  bool Shows(Window Editor, const grimlift::TEditorParameters& Values) {
    const gui::TBitmap picture = grimlift::RenderEditor(Values);
    const bool same = WaitFor([&] { return Differences(Dpy, Editor, picture) == 0; }, 30s);
    if (!same) ADD_FAILURE() << Differences(Dpy, Editor, picture) << " pixels differ from the offscreen picture";
    return same;
  }
  // The sine comes back boosted (enabled) or as it went in (bypassed).
  bool Enabled() { return WaitFor([&] { return Probe.Peak() > 0.3f; }, 30s); }
  bool Bypassed() { return WaitFor([&] { return Probe.Peak() > 0.09f && Probe.Peak() < 0.11f; }, 30s); }

  std::unique_ptr<TChild> Jackd;
  TJackProbe Probe{"Grimlift"};
  std::unique_ptr<TChild> Jalv;
  Display* Dpy = nullptr;
};

TEST_F(JalvHost, ShowsTheEditorAndItsFootswitchBypassesThePlugin) {
  const Window editor = StartJalv({});
  ASSERT_NE(editor, 0u);
  // The defaults: enabled, mono, everything at 0.
  EXPECT_TRUE(Shows(editor, {0, 0, 0, 0, 0}));
  EXPECT_TRUE(Enabled()) << "peak " << Probe.Peak();
  WriteHostshot(Dpy, editor);

  // A click on the footswitch's middle.
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(Dpy, editor, DefaultRootWindow(Dpy), 64 + 47, 119 + 47, &x, &y, &child);
  XTestFakeMotionEvent(Dpy, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
  XSync(Dpy, False);
  EXPECT_TRUE(Bypassed()) << "the plug-in was not bypassed: peak " << Probe.Peak();
  EXPECT_TRUE(Shows(editor, {0, 0, 1, 0, 0}));
  EXPECT_TRUE(Jalv->Running());
}

// Control values the host starts with (as from a saved session) reach the
// plug-in and the editor alike.
TEST_F(JalvHost, StartsWithTheHostsControlValues) {
  const Window editor = StartJalv({"input=-50", "output=30", "enabled=0", "tone=7", "stereo=1"});
  ASSERT_NE(editor, 0u);
  EXPECT_TRUE(Shows(editor, {-50, 30, 1, 7, 1}));
  EXPECT_TRUE(Bypassed()) << "peak " << Probe.Peak();
}

}  // namespace
