// The parameters as a host sees them through the controller: the table's
// five, with their ids, units, steps and flags; the same texts the VST 2
// build displays for the same normalised values, which read back to the
// value they show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ParameterTable.h"
#include "tests/vst2/PluginHost.h"
#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {
namespace {

using grimlift::kParameterCount;
using grimlift::kParameters;

std::string Utf8(const char16* Text) {
  std::string out;
  for (; *Text != 0; ++Text) out += static_cast<char>(*Text);
  return out;
}

std::u16string Utf16(const std::string& Text) { return std::u16string(Text.begin(), Text.end()); }

class Parameters : public ::testing::Test {
 protected:
  TPlugin plugin;
  IEditController& controller = *plugin.Controller;
};

TEST_F(Parameters, AreTheTablesFiveInItsOrder) {
  ASSERT_EQ(controller.getParameterCount(), kParameterCount);
  for (int i = 0; i < kParameterCount; ++i) {
    const grimlift::TParameterInfo& table = kParameters[static_cast<std::size_t>(i)];
    ParameterInfo info{};
    ASSERT_EQ(controller.getParameterInfo(i, &info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(i));
    EXPECT_EQ(Utf8(info.title), table.Name);
    EXPECT_EQ(Utf8(info.units), table.UnitLabel);
    // Continuous as in the VST 2 build, or a switch of one step.
    EXPECT_EQ(info.stepCount, table.Switch ? 1 : 0) << table.Name;
    EXPECT_EQ(controller.normalizedParamToPlain(info.id, info.defaultNormalizedValue), table.Default) << table.Name;
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_TRUE(info.flags & kCanAutomate) << table.Name;
    // The footswitch, and only it, is the host's bypass.
    EXPECT_EQ((info.flags & kIsBypass) != 0, i == grimlift::kParamBypass) << table.Name;
    EXPECT_EQ(controller.getParamNormalized(info.id), info.defaultNormalizedValue) << table.Name;
  }
  ParameterInfo info{};
  EXPECT_NE(controller.getParameterInfo(kParameterCount, &info), kResultOk);
}

// At the same normalised value both builds show the same text (the VST 2
// display holds 7 characters; the VST 3 text is not cut), and the text a
// user would type reads back to a value showing the same text.
TEST_F(Parameters, TextsAreTheVst2DisplaysAndReadBack) {
  plugin_test::TInstance vst2;
  ASSERT_NE(vst2.Effect(), nullptr) << plugin_test::TPluginLibrary::Instance().Error();
  vst2.Open();
  const float positions[] = {0.0f, 1.0f, 0.5f, 0.25f, 0.53125f, 0.4f, 0.123457f, 0.999f, 0.75f, 0.4987f, 3e-8f};
  for (int i = 0; i < kParameterCount; ++i) {
    for (const float position : positions) {
      vst2.Set(i, position);
      const std::string display = vst2.Text(vst2::effGetParamDisplay, i);
      const std::string text = ParameterText(controller, static_cast<ParamID>(i), position);
      EXPECT_EQ(text.substr(0, 7), display) << kParameters[static_cast<std::size_t>(i)].Name << " at " << position;

      std::u16string typed = Utf16(text);
      double read = -1.0;
      ASSERT_EQ(controller.getParamValueByString(static_cast<ParamID>(i), typed.data(), &read), kResultOk) << text;
      EXPECT_EQ(ParameterText(controller, static_cast<ParamID>(i), read), text);
    }
  }
}

// What a user types: with the unit, a comma for the point, beyond the range
// (clamped); and what is not a value at all.
TEST_F(Parameters, TypedTextsAreReadOrRefused) {
  struct TCase {
    int Parameter;
    const char* Text;
    bool Read;
    double Normalized;
  };
  const TCase cases[] = {
      {grimlift::kParamInput, "100", true, 0.75},
      {grimlift::kParamInput, " -50 dB *0,1 ", true, 0.375},
      {grimlift::kParamTone, "7,5", true, 0.75},
      {grimlift::kParamTone, "+1.5E1", true, 1.0},
      {grimlift::kParamOutput, "250", true, 1.0},
      {grimlift::kParamOutput, "-1e9", true, 0.0},
      {grimlift::kParamBypass, "1", true, 1.0},
      {grimlift::kParamStereo, "0 On/Off", true, 0.0},
      {grimlift::kParamTone, "", false, 0.0},
      {grimlift::kParamTone, "bright", false, 0.0},
      {grimlift::kParamTone, "3 dBs", false, 0.0},
      {grimlift::kParamTone, "nan", false, 0.0},
      {grimlift::kParamTone, "1e999", false, 0.0},
      {grimlift::kParamTone, "2 \xC3\xA9", false, 0.0},
  };
  for (const TCase& c : cases) {
    std::u16string typed = Utf16(c.Text);
    double read = -1.0;
    const tresult result = controller.getParamValueByString(static_cast<ParamID>(c.Parameter), typed.data(), &read);
    EXPECT_EQ(result == kResultOk, c.Read) << c.Text;
    if (c.Read) {
      EXPECT_EQ(read, c.Normalized) << c.Text;
    }
  }
}

// Switches are made whole as the VST 2 build makes them: half to even.
TEST_F(Parameters, SwitchesTurnOverPastHalfway) {
  for (const int p : {grimlift::kParamBypass, grimlift::kParamStereo}) {
    const auto id = static_cast<ParamID>(p);
    EXPECT_EQ(controller.normalizedParamToPlain(id, 0.5), 0.0);
    EXPECT_EQ(controller.normalizedParamToPlain(id, 0.5000001), 1.0);
    EXPECT_EQ(controller.normalizedParamToPlain(id, 2.0), 1.0);
    EXPECT_EQ(controller.plainParamToNormalized(id, 1.0), 1.0);
  }
  EXPECT_EQ(controller.normalizedParamToPlain(grimlift::kParamInput, -1.0), -200.0);
  EXPECT_EQ(controller.plainParamToNormalized(grimlift::kParamOutput, 50.0), 0.75);
}

}  // namespace
}  // namespace vst3_test
