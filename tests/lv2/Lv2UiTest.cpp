// The LV2 UI's side of the port protocol, without a window: what the form
// writes reaches write_function as port values (enabled the inverse of
// Bypass) inside ui:touch gestures, and port events move the controls,
// made safe the way the plug-in makes its ports safe.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "formats/lv2/Lv2Ui.h"

namespace {

using grimlift::lv2::TLv2Ui;

struct TWritten {
  std::uint32_t Port;
  float Value;
  bool operator==(const TWritten&) const = default;
};

struct THost {
  std::vector<TWritten> Writes;
  std::vector<std::pair<std::uint32_t, bool>> Touches;
  LV2UI_Touch Touch{this, [](LV2UI_Feature_Handle H, std::uint32_t Port, bool Grabbed) {
                      static_cast<THost*>(H)->Touches.emplace_back(Port, Grabbed);
                    }};
  static void Write(LV2UI_Controller C, std::uint32_t Port, std::uint32_t Size, std::uint32_t Format,
                    const void* Buffer) {
    ASSERT_EQ(Size, sizeof(float));
    ASSERT_EQ(Format, 0u);
    float v = 0.0f;
    std::memcpy(&v, Buffer, sizeof v);
    static_cast<THost*>(const_cast<void*>(C))->Writes.push_back({Port, v});
  }
};

void Send(TLv2Ui& Ui, std::uint32_t Port, float Value) { Ui.PortEvent(Port, sizeof Value, 0, &Value); }

TEST(Lv2Ui, WritesPortValuesInsideTouchGestures) {
  THost host;
  TLv2Ui ui(&THost::Write, &host, &host.Touch, {nullptr, nullptr});
  ui.Form().FormShow();
  host.Writes.clear();
  host.Touches.clear();
  ui.Form().ButtonBypassClick(ui.Form().ButtonBypass);  // bypass on: enabled 0
  ui.Form().ButtonBypassClick(ui.Form().ButtonBypass);
  EXPECT_EQ(host.Writes, (std::vector<TWritten>{{6, 0.0f}, {6, 1.0f}}));
  EXPECT_EQ(host.Touches, (std::vector<std::pair<std::uint32_t, bool>>{{6, true}, {6, false}, {6, true}, {6, false}}));
  host.Writes.clear();
  ui.Form().DialTone.SetValue(-4.5f);
  EXPECT_EQ(host.Writes, (std::vector<TWritten>{{7, -4.5f}}));
  EXPECT_EQ(ui.ParameterValue(grimlift::kParamTone), -4.5f);
}

TEST(Lv2Ui, WorksWithoutTheTouchFeature) {
  THost host;
  TLv2Ui ui(&THost::Write, &host, nullptr, {nullptr, nullptr});
  ui.Form().SliderInput.SetValue(55.0f);
  EXPECT_EQ(host.Writes, (std::vector<TWritten>{{4, 55.0f}}));
}

TEST(Lv2Ui, PortEventsMoveTheControls) {
  THost host;
  TLv2Ui ui(&THost::Write, &host, &host.Touch, {nullptr, nullptr});
  ui.Form().FormShow();
  Send(ui, 4, -120.0f);
  Send(ui, 5, 40.0f);
  Send(ui, 7, 11.0f);
  EXPECT_EQ(ui.Form().SliderInput.Value(), -120.0f);
  EXPECT_EQ(ui.Form().DialOutput.Value(), 40.0f);
  EXPECT_EQ(ui.Form().DialTone.Value(), 11.0f);
  EXPECT_TRUE(ui.Form().LEDOn.Visible());
  Send(ui, 6, 0.0f);  // enabled off: the LED goes out
  EXPECT_TRUE(ui.Form().LEDOff.Visible());
  EXPECT_TRUE(ui.Bypassed());
  Send(ui, 6, 0.5f);  // Bypass 0.5, made whole: 0
  EXPECT_FALSE(ui.Bypassed());
  Send(ui, 8, 1.0f);
  EXPECT_EQ(ui.Form().SwitchStereoMono.GlyphIndex(), 0);  // lever up: stereo
  // Showing the form and following the host write nothing back: the host's
  // values stay the host's.
  EXPECT_TRUE(host.Writes.empty());
  // Refused: NaN, other formats and sizes, ports that are not controls.
  Send(ui, 7, std::nanf(""));
  float value = 3.0f;
  ui.PortEvent(7, 2, 0, &value);
  ui.PortEvent(7, sizeof value, 1, &value);
  ui.PortEvent(7, sizeof value, 0, nullptr);
  Send(ui, 0, 3.0f);
  Send(ui, 9, 3.0f);
  EXPECT_EQ(ui.Form().DialTone.Value(), 11.0f);
  Send(ui, 7, 99.0f);  // clamped
  EXPECT_EQ(ui.ParameterValue(grimlift::kParamTone), 15.0f);
}

}  // namespace
