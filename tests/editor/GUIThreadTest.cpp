// Update calls from threads other than the editor's: they only mark their
// parameter; Idle applies them on the editor thread before it pumps the
// window, and a host writing parameters while the editor idles and draws
// leaves the controls on the final values.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "editor/InputLevelCaption.h"
#include "tests/editor/EditorTestSupport.h"

namespace grimlift::test {
namespace {

class EditorThreads : public EditorTest {};

TEST_F(EditorThreads, OtherThreadsChangeNoControlUntilIdle) {
  TWndGUI& form = OpenEditor();  // Stereo 0: lever down
  TakeAutomation();
  form.TakeDamage();
  std::thread host([this] {
    HostSet(0, 0.75f);
    HostSet(1, 0.25f);
    HostSet(2, 1.0f);
    HostSet(3, 1.0f);
    HostSet(4, 1.0f);
  });
  host.join();
  EXPECT_EQ(form.PendingUpdates(), 0x1Fu);
  EXPECT_EQ(form.SliderInput.Value(), 0.0f);
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL 0dB");
  EXPECT_EQ(form.DialOutput.Value(), 0.0f);
  EXPECT_TRUE(form.LEDOn.Visible());
  EXPECT_EQ(form.DialTone.Value(), 0.0f);
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 1);
  EXPECT_FALSE(form.HasDamage());

  // Idle applies them first, then pumps the window.
  float toneAtPump = 0.0f;
  const int pumps = Platform().Pumps;
  Platform().OnPump = [&] { toneAtPump = form.DialTone.Value(); };
  form.Idle();
  EXPECT_EQ(Platform().Pumps, pumps + 1);
  EXPECT_EQ(toneAtPump, 15.0f);
  EXPECT_EQ(form.PendingUpdates(), 0u);
  EXPECT_EQ(form.SliderInput.Value(), 100.0f);
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), "INPUT LEVEL 10dB");
  EXPECT_EQ(form.DialOutput.Value(), -50.0f);
  EXPECT_FALSE(form.LEDOn.Visible());
  EXPECT_TRUE(form.LEDOff.Visible());
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), 0);
  // The host's writes came back to it only for the lever (its switch writes
  // on every change); the knobs and the slider wrote nothing.
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{4, 1.0f}}));
}

TEST_F(EditorThreads, IdleOnAnotherThreadTouchesNothing) {
  TWndGUI& form = OpenEditor();
  std::thread host([&] {
    HostSet(3, 1.0f);
    form.Idle();
  });
  host.join();
  EXPECT_EQ(form.DialTone.Value(), 0.0f);
  EXPECT_EQ(form.PendingUpdates(), 1u << 3);
  form.Idle();
  EXPECT_EQ(form.DialTone.Value(), 15.0f);
}

TEST_F(EditorThreads, ControlsShowTheFinalValuesAfterConcurrentHostWrites) {
  TWndGUI& form = OpenEditor();
  std::atomic<bool> done{false};
  std::array<float, 5> last{};
  std::thread host([&] {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int round = 0; round < 20000; ++round)
      for (int index = 0; index < 5; ++index) {
        last[static_cast<std::size_t>(index)] = value(random);
        HostSet(index, last[static_cast<std::size_t>(index)]);
      }
    done.store(true);
  });
  gui::TBitmap picture(TWndGUI::kClientWidth, TWndGUI::kClientHeight);
  int idles = 0;
  while (!done.load()) {
    Effect->dispatcher(Effect, vst2::effEditIdle, 0, 0, nullptr, 0.0f);
    form.RenderDamage(picture);
    ++idles;
  }
  host.join();
  Effect->dispatcher(Effect, vst2::effEditIdle, 0, 0, nullptr, 0.0f);
  EXPECT_GT(idles, 0);

  // The editor wrote nothing back over the host's last values (the lever's
  // own writes aside, which may race with the host's).
  for (int index = 0; index < 4; ++index)
    EXPECT_EQ(Effect->getParameter(Effect, index),
              index == 2 ? (last[2] > 0.5f ? 1.0f : 0.0f) : last[static_cast<std::size_t>(index)])
        << index;
  EXPECT_EQ(form.SliderInput.Value(), Param(0));
  EXPECT_EQ(form.LblInputLevelCaption.Caption(), InputLevelCaption(Param(0)));
  EXPECT_EQ(form.DialOutput.Value(), Param(1));
  EXPECT_EQ(form.LEDOff.Visible(), Param(2) == 1.0f);
  EXPECT_NE(form.LEDOn.Visible(), form.LEDOff.Visible());
  EXPECT_EQ(form.DialTone.Value(), Param(3));
  EXPECT_EQ(form.SwitchStereoMono.GlyphIndex(), Param(4) == 1.0f ? 0 : 1);
}

TEST_F(EditorThreads, EditorsComeAndGoWhileTheHostWrites) {
  std::atomic<bool> done{false};
  std::thread host([&] {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    while (!done.load())
      for (int index = 0; index < 5; ++index) HostSet(index, value(random));
  });
  for (int round = 0; round < 200; ++round) {
    TWndGUI& form = OpenEditor();
    Effect->dispatcher(Effect, vst2::effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_NE(form.LEDOn.Visible(), form.LEDOff.Visible());
    CloseEditor();
  }
  done.store(true);
  host.join();
  EXPECT_EQ(Module->EditorForm(), nullptr);
}

}  // namespace
}  // namespace grimlift::test
