// What the window shows: the form's offscreen rendering, through shared
// memory and through plain images; after a change only the damaged
// rectangles are sent again; what another window uncovers is repainted.
#include "toolkit/gui/Form.h"
#include "toolkit/x11/X11Window.h"
#include "tests/x11/TestForm.h"
#include "tests/x11/X11TestHost.h"

namespace x11::test {
namespace {

class WindowPresentTest : public X11HostTest, public ::testing::WithParamInterface<bool> {
 protected:
  gui::TBitmap Offscreen() {
    gui::TBitmap b;
    f.form.Render(b, f.form.ClientRect());  // leaves the window's damage alone
    return Opaque(b);
  }
  gui::TBitmap Shown(const TX11Window& w) { return Pixels(w.Id(), TTestForm::kWidth, TTestForm::kHeight); }

  TTestForm f;
};

TEST_P(WindowPresentTest, ShowsTheFormsRenderingAndOnlyRepaintsDamage) {
  TX11Window w(f.form, parent, GetParam());
  EXPECT_EQ(w.UsesSharedMemory(), GetParam());  // Xvfb offers MIT-SHM locally
  EXPECT_EQ(Children(parent), std::vector<Window>{w.Id()});
  Settle(w);
  const gui::TRect all = f.form.ClientRect();
  EXPECT_EQ(Differences(Shown(w), Offscreen(), all), 0);

  // Scribble over the window from the host's side: nothing of ours repaints
  // it until the form reports damage there or the server an exposure.
  const GC gc = XCreateGC(dpy, w.Id(), 0, nullptr);
  XSetForeground(dpy, gc, 0xff00ff);
  XFillRectangle(dpy, w.Id(), gc, 0, 0, TTestForm::kWidth, TTestForm::kHeight);
  XFreeGC(dpy, gc);
  XSync(dpy, False);

  f.dial->SetValue(7.0f);
  f.slider->SetValue(-120.0f);
  Settle(w);
  const gui::TBitmap shown = Shown(w);
  const gui::TBitmap expected = Offscreen();
  const gui::TRect dial = f.dial->Bounds(), slider = f.slider->Bounds();
  EXPECT_EQ(Differences(shown, expected, dial), 0);
  EXPECT_EQ(Differences(shown, expected, slider), 0);
  const gui::TRect untouched = f.toggle->Bounds();  // neither damaged nor exposed
  EXPECT_EQ(Differences(shown, expected, untouched), untouched.width * untouched.height);
  EXPECT_EQ(shown.Pixel(untouched.left, untouched.top), (gui::TColor{255, 0, 255, 255}));

  // A window passing over ours: what it uncovers comes back.
  const Window cover = MakeParent(kParentX - 10, kParentY - 10, 150, 100);
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);
  Settle(w);
  const gui::TBitmap repaired = Shown(w);
  EXPECT_EQ(Differences(repaired, expected, gui::TRect{0, 0, 140, 90}), 0);
  EXPECT_EQ(repaired.Pixel(199, 149), (gui::TColor{255, 0, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Image, WindowPresentTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "SharedMemory" : "Plain"; });

}  // namespace
}  // namespace x11::test
