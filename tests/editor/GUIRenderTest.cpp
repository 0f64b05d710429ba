// The editor's pixels: the frame each filmstrip shows, composited over what
// lies beneath; the slider's split; labels clipped to their rectangles;
// exactly one LED.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "editor/art/Artwork.h"
#include "toolkit/image/PngImage.h"
#include "tests/editor/EditorTestSupport.h"

namespace grimlift::test {
namespace {

constexpr gui::TColor kWhite{255, 255, 255, 255};
constexpr gui::TColor kBlack{0, 0, 0, 255};

const gui::TBitmap& Strip(art::TBlob blob) {
  return image::SharedPng(std::span<const unsigned char>(blob.data, blob.size));
}

// The frames of a vertical strip whose opaque pixels all appear unchanged
// at (left, top) of the picture.
std::set<int> FramesShown(const gui::TBitmap& picture, const gui::TBitmap& strip, int frames,
                          int left, int top) {
  const int w = strip.Width(), h = strip.Height() / frames;
  std::set<int> shown;
  for (int f = 0; f < frames; ++f) {
    bool all = true;
    for (int y = 0; y < h && all; ++y)
      for (int x = 0; x < w && all; ++x) {
        const gui::TColor s = strip.Pixel(x, f * h + y);
        if (s.a == 255 && !(picture.Pixel(left + x, top + y) == s)) all = false;
      }
    if (all) shown.insert(f);
  }
  return shown;
}

// The bounding box of the pixels where two pictures differ (empty: none).
gui::TRect Difference(const gui::TBitmap& a, const gui::TBitmap& b) {
  gui::TRect box{};
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (!(a.Pixel(x, y) == b.Pixel(x, y))) box = box.Union(gui::TRect{x, y, 1, 1});
  return box;
}

bool Inside(const gui::TRect& inner, const gui::TRect& outer) {
  return inner.Intersect(outer) == inner;
}

class EditorPixels : public EditorTest {};

struct TKnobCase {
  float ToneHost;
  float OutputHost;
  int ToneFrame;
  int OutputFrame;
};

class KnobFrames : public EditorTest, public ::testing::WithParamInterface<TKnobCase> {};

TEST_P(KnobFrames, ShowTheFrameOfTheirValueOverWhatLiesBeneath) {
  HostSet(3, GetParam().ToneHost);
  HostSet(1, GetParam().OutputHost);
  OpenEditor();
  const gui::TBitmap picture = Render();
  const gui::TBitmap& knob = Strip(art::KnobStrip());
  EXPECT_EQ(FramesShown(picture, knob, 100, 35, 40), std::set<int>{GetParam().ToneFrame});
  EXPECT_EQ(FramesShown(picture, knob, 100, 123, 40), std::set<int>{GetParam().OutputFrame});

  // Where the frame leaves pixels clear, the faceplate and the LED show.
  Form->DialTone.SetVisible(false);
  const gui::TBitmap beneath = Render();
  const int h = 64, f = GetParam().ToneFrame;
  int clear = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 64; ++x)
      if (knob.Pixel(x, f * h + y).a == 0) {
        ++clear;
        EXPECT_EQ(picture.Pixel(35 + x, 40 + y), beneath.Pixel(35 + x, 40 + y)) << x << "," << y;
      }
  EXPECT_GT(clear, 1000);
}

INSTANTIATE_TEST_SUITE_P(Values, KnobFrames,
                         ::testing::Values(TKnobCase{0.5f, 0.5f, 50, 50},   // both at 0
                                           TKnobCase{0.0f, 1.0f, 0, 99},    // ends
                                           TKnobCase{0.75f, 0.25f, 74, 25}));

TEST_F(EditorPixels, FootswitchAndLeverShowTheirFrames) {
  OpenEditor();  // Stereo 0: lever down
  gui::TBitmap picture = Render();
  EXPECT_EQ(FramesShown(picture, Strip(art::ButtonStrip()), 2, 64, 119), std::set<int>{0});
  EXPECT_EQ(FramesShown(picture, Strip(art::SwitchStrip()), 2, 19, 220), std::set<int>{1});
  TPointer pointer(*Form);
  pointer.Down(gui::TMouseButton::mbLeft, kBypassX, kBypassY);
  HostSet(4, 1.0f);
  picture = Render();
  EXPECT_EQ(FramesShown(picture, Strip(art::ButtonStrip()), 2, 64, 119), std::set<int>{1});
  EXPECT_EQ(FramesShown(picture, Strip(art::SwitchStrip()), 2, 19, 220), std::set<int>{0});
}

struct TSliderCase {
  float Host;
  int BlackColumns;  // from the slider's left edge, inside the outline
};

class SliderPixels : public EditorTest, public ::testing::WithParamInterface<TSliderCase> {};

TEST_P(SliderPixels, SplitAtTheValuesColumnInsideABlackOutline) {
  HostSet(0, GetParam().Host);
  OpenEditor();
  const gui::TBitmap picture = Render();
  // Away from the rounded ends (radius 3.5).
  for (int x = 4; x < 194; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(picture.Pixel(kSliderLeft + x, 279), kBlack);
    EXPECT_EQ(picture.Pixel(kSliderLeft + x, 285), kBlack);
    for (int y = 280; y <= 284; ++y)
      EXPECT_EQ(picture.Pixel(kSliderLeft + x, y), x < GetParam().BlackColumns ? kBlack : kWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, SliderPixels,
                         ::testing::Values(TSliderCase{0.0f, 0},      // -200: white inside
                                           TSliderCase{0.5f, 99},     // 0: left 99 black
                                           TSliderCase{1.0f, 198}));  // 200: black

class LedPixels : public EditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LedPixels, ExactlyOneLedIsDrawn) {
  const bool bypassed = GetParam();
  HostSet(2, bypassed ? 1.0f : 0.0f);
  OpenEditor();
  const gui::TBitmap picture = Render();
  Form->LEDOn.SetVisible(false);
  Form->LEDOff.SetVisible(false);
  const gui::TBitmap none = Render();
  const gui::TRect drawn = Difference(picture, none);
  const gui::TRect box = bypassed ? Form->LEDOff.Bounds() : Form->LEDOn.Bounds();
  EXPECT_FALSE(drawn.Empty());
  EXPECT_TRUE(Inside(drawn, box)) << drawn.left << "," << drawn.top << " " << drawn.width << "x"
                                  << drawn.height;
  if (bypassed) {
    EXPECT_LE(drawn.width, 8);  // the unlit picture is 8 wide in its 9 x 9 box
  } else {
    const gui::TColor core = picture.Pixel(110, 106);  // the lit core
    EXPECT_GT(core.r, 230);
    EXPECT_GT(core.g, 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Bypass, LedPixels, ::testing::Bool());

TEST_F(EditorPixels, LabelsAreClippedToTheirRectanglesAndSeeThrough) {
  OpenEditor();
  gui::TGuiLabel& caption = Form->LblInputLevelCaption;
  caption.SetCaption("INPUT LEVEL " + std::string(80, 'W') + "gjpqy");
  const gui::TBitmap drawn = Render();
  caption.SetVisible(false);
  const gui::TBitmap beneath = Render();
  const gui::TRect changed = Difference(drawn, beneath);
  EXPECT_TRUE(Inside(changed, caption.Bounds()));
  EXPECT_EQ(changed.Right(), caption.Bounds().Right());  // the text ran up to the edge
  // Between the letters the surround shows.
  int same = 0;
  for (int y = 266; y < 276; ++y)
    for (int x = 11; x < 211; ++x) same += drawn.Pixel(x, y) == beneath.Pixel(x, y);
  EXPECT_GT(same, 200 * 10 / 3);

  Form->LblByVelmo.SetVisible(false);
  const gui::TRect byline = Difference(beneath, Render());
  EXPECT_FALSE(byline.Empty());
  EXPECT_TRUE(Inside(byline, Form->LblByVelmo.Bounds()));
}

TEST_F(EditorPixels, TheCaptionShowsTheInputLevel) {
  OpenEditor();
  const gui::TBitmap at0 = Render();
  HostSet(0, 0.75f);  // 10dB
  const gui::TRect changed = Difference(at0, Render());
  // The caption and the slider changed, nothing else.
  EXPECT_TRUE(Inside(changed, gui::TRect{11, 266, 200, 20})) << changed.top << " " << changed.height;
  EXPECT_LT(changed.top, 276);
}

}  // namespace
}  // namespace grimlift::test
