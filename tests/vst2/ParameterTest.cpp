// Parameters as the host sees them: names, labels, display texts, the
// conversions both ways, automation notices, soft bypass and the Cockos
// display query.
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/vst2/PluginHost.h"

namespace plugin_test {
namespace {

using namespace vst2;

// Each test gets one fresh instance, created after the host's record is reset; the fixture owns
// it, so it is closed when the test ends.
class Parameters : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test before the entry point is used when the library or its
    // export could not be loaded, and prints the loader's message.
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    // Reset empties the call list and restores the default version answer, which an earlier test
    // may have changed.
    TRecordingHost::Instance().Reset();
    plugin = std::make_unique<TInstance>();
    ASSERT_NE(plugin->Effect(), nullptr);
    // Creation already calls the host for the version and the product string. Clearing here keeps
    // those calls out of Automation(), so a test sees only the notices its own steps caused.
    TRecordingHost::Instance().ClearCalls();
  }
  // Returns only the audioMasterAutomate calls, in the order the plug-in made them.
  std::vector<THostCall> Automation() { return TRecordingHost::Instance().CallsWith(audioMasterAutomate); }
  // Reads through a zeroed 64-byte buffer, so when nothing is written the result is an empty
  // string.
  std::string Display(int Index) { return plugin->Text(effGetParamDisplay, Index); }
  std::unique_ptr<TInstance> plugin;
};

// After creation every parameter shows 0 in its own units. Input, Output and Tone have ranges
// symmetric about zero and a default host value of 0.5; the two switches default to 0.
TEST_F(Parameters, NamesLabelsAndTextsAfterCreation) {
  const char* names[] = {"Input", "Output", "Bypass", "Tone", "Stereo"};
  const char* labels[] = {"dB *0,1", "dB *0,1", "On/Off", "dB", "On/Off"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(plugin->Text(effGetParamName, i), names[i]);
    EXPECT_EQ(plugin->Text(effGetParamLabel, i), labels[i]);
    EXPECT_EQ(Display(i), "0");
  }
  // Index 5 is one past the last parameter. The buffer is filled with 'x' first, and it must come
  // back as an empty string. A null buffer must be answered with 0.
  for (std::int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
    char text[16];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(plugin->Dispatch(opcode, 5, 0, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(plugin->Dispatch(opcode, 0, 0, nullptr), 0);
  }
}

// The host value expected back from Get differs from the written one when the write was clamped or
// a switch rounded it.
struct THostValueRow {
  int Index;
  float HostValue;
  const char* Display;  // the value in parameter units
  float ReadBack;
};

// Input spans -200..200, so 0.25 gives -100; -0.5 is clamped and reads back 0. Output spans
// -100..100, so 0.123 gives -75.4. Bypass at exactly 0.5 rounds to 0 but 0.5000001 rounds to 1,
// and a switch reads back as 0 or 1.
TEST_F(Parameters, HostValuesConvertBothWays) {
  const THostValueRow rows[] = {
      {0, 0.0f, "-200", 0.0f},   {0, 0.25f, "-100", 0.25f},  {0, 0.5f, "0", 0.5f},
      {0, 0.75f, "100", 0.75f},  {0, 1.0f, "200", 1.0f},     {0, -0.5f, "-200", 0.0f},
      {0, 1.5f, "200", 1.0f},    {0, 0.50125f, "0.5", 0.50125f},
      {1, 0.123f, "-75.4", 0.123f}, {1, 1.0f, "100", 1.0f},
      {2, 0.5f, "0", 0.0f},      {2, 0.5000001f, "1", 1.0f}, {2, 0.2f, "0", 0.0f},
      {3, 0.25f, "-7.5", 0.25f}, {3, 1.0f, "15", 1.0f},      {3, 0.0f, "-15", 0.0f},
      {4, 0.9f, "1", 1.0f},      {4, 0.49f, "0", 0.0f},
  };
  for (const THostValueRow& row : rows) {
    plugin->Set(row.Index, row.HostValue);
    EXPECT_EQ(Display(row.Index), row.Display) << row.Index << " " << row.HostValue;
    EXPECT_NEAR(plugin->Get(row.Index), row.ReadBack, 1e-6) << row.Index << " " << row.HostValue;
  }
  // Reads of an index outside 0..4 answer 0.
  EXPECT_EQ(plugin->Get(5), 0.0f);
  EXPECT_EQ(plugin->Get(-1), 0.0f);
  plugin->Set(7, 0.3f);  // ignored
  EXPECT_TRUE(Automation().empty()) << "host writes are not echoed";
}

TEST_F(Parameters, DisplayRoundsToFourSignificantDigits) {
  // Input 0.50125 gives about 0.50001; Output host 0.5617284 gives 12.34568.
  plugin->Set(1, 0.5617284f);
  // 12.34568 has seven significant digits; four of them give 12.35.
  EXPECT_EQ(Display(1), "12.35");
  plugin->Set(1, 0.0f);
  EXPECT_EQ(Display(1), "-100");
}

TEST_F(Parameters, DisplayUsesTheLocaleSeparator) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the string this one returns;
  // "C" is used if the query gave nothing.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale leaves the locale unchanged, so the skip path needs no restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  plugin->Set(3, 0.25f);
  const std::string text = Display(3);
  // Restored as soon as the text is taken, so the rest of the process runs under the saved locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // Tone host 0.25 is -7.5 units, written with the locale's comma.
  EXPECT_EQ(text, "-7,5");
}

TEST_F(Parameters, NaNFromTheHostIsRefused) {
  plugin->Set(0, 0.75f);
  plugin->Set(0, std::nanf(""));
  EXPECT_EQ(plugin->Get(0), 0.75f);
  EXPECT_EQ(Display(0), "100");
  plugin->Set(2, std::nanf(""));
  EXPECT_EQ(plugin->Get(2), 0.0f);
  plugin->Set(0, 0.25f);  // later conversions are unaffected
  EXPECT_EQ(plugin->Get(0), 0.25f);
}

// effSetBypass answers 1 and sets Bypass. Unlike a host's setParameter, it notifies the host on
// every request, even when the state does not change: the second request finds Bypass already on.
// Three requests therefore give three notices.
TEST_F(Parameters, SoftBypassSetsBypassAndTellsTheHost) {
  EXPECT_EQ(plugin->Dispatch(effSetBypass, 0, 1), 1);
  EXPECT_EQ(plugin->Get(2), 1.0f);
  EXPECT_EQ(plugin->Dispatch(effSetBypass, 0, -7), 1);  // any nonzero request
  EXPECT_EQ(plugin->Dispatch(effSetBypass, 0, 0), 1);
  EXPECT_EQ(plugin->Get(2), 0.0f);
  const auto calls = Automation();
  ASSERT_EQ(calls.size(), 3u);
  const float expected[] = {1.0f, 1.0f, 0.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].Index, 2);
    // Opt carries Bypass's new host value: 1 for both on requests, 0 for the off request.
    EXPECT_EQ(calls[i].Opt, expected[i]);
    EXPECT_EQ(calls[i].Effect, plugin->Effect());
  }
}

// The text is not parsed. For a valid index and a non-null text, the call answers 0, keeps the
// value and notifies the host of the current host value: Tone 0.75, and Input at its default 0.5.
// A null text or index 9 sends no notice.
TEST_F(Parameters, StringToParameterReappliesTheCurrentValue) {
  plugin->Set(3, 0.75f);
  char text[] = "whatever";
  char empty[] = "";
  EXPECT_EQ(plugin->Dispatch(effString2Parameter, 3, 0, text), 0);
  EXPECT_EQ(plugin->Dispatch(effString2Parameter, 0, 0, empty), 0);
  EXPECT_EQ(plugin->Dispatch(effString2Parameter, 1, 0, nullptr), 0);
  EXPECT_EQ(plugin->Dispatch(effString2Parameter, 9, 0, text), 0);
  EXPECT_EQ(plugin->Get(3), 0.75f);
  const auto calls = Automation();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Index, 3);
  EXPECT_EQ(calls[0].Opt, 0.75f);
  EXPECT_EQ(calls[1].Index, 0);
  EXPECT_EQ(calls[1].Opt, 0.5f);
}

TEST_F(Parameters, CockosDisplayShowsTheHostValueAndTheWholeUnit) {
  const std::intptr_t query = static_cast<std::int32_t>(0xDEADBEF0u);
  // The expected text is the host value itself, not parameter units, followed directly by the full
  // label; 0.123456 is shown as 0.12346.
  struct {
    std::int32_t Index;
    float HostValue;
    const char* Text;
  } const rows[] = {{3, 0.25f, "0.25dB"}, {2, 1.0f, "1On/Off"}, {0, 0.0f, "0dB *0,1"}, {0, 0.5f, "0.5dB *0,1"},
                    {1, 0.123456f, "0.12346dB *0,1"}};
  for (const auto& row : rows) {
    // The 256 bytes REAPER passes; nothing is written past the text's end.
    char text[256];
    std::memset(text, 'x', sizeof text);
    // The query code goes in the Index argument, the parameter index in Value, and the host value
    // to show in opt.
    EXPECT_EQ(plugin->Dispatch(effVendorSpecific, static_cast<std::int32_t>(query), row.Index, text, row.HostValue), 0xBEEF);
    EXPECT_EQ(std::string(text), row.Text);
    // The text and its terminator take strlen+1 bytes; every byte after them must still be 'x'.
    const std::size_t end = std::strlen(row.Text) + 1;
    EXPECT_EQ(std::string(text + end, sizeof text - end), std::string(sizeof text - end, 'x'));
  }
  char text[256] = {};
  // Parameter index 5 answers 0, and so does a query code other than the one above.
  EXPECT_EQ(plugin->Dispatch(effVendorSpecific, static_cast<std::int32_t>(query), 5, text, 0.5f), 0);
  EXPECT_EQ(plugin->Dispatch(effVendorSpecific, 1, 0, text, 0.5f), 0);
}

// What a host thread sees of an instance: host values read back, display
// and Cockos texts, and one block of audio.
struct TObserved {
  std::vector<float> Values;
  std::vector<std::string> Texts;
  std::vector<float> Audio;
  // The defaulted comparison checks every element, so the floats must match exactly, not
  // approximately.
  bool operator==(const TObserved&) const = default;
};

// Host values where a rounding step lands near a tie: the Input texts, the
// Cockos texts and the switches come out differently in other rounding
// modes unless the plug-in rounds the same way in all of them.
TObserved ObserveUnder(int Mode) {
  // A new instance for each mode, so no value or filter state carries over from a run under
  // another mode.
  TInstance plugin;
  plugin.Open();
  TObserved seen;
  float in[2][64], out[2][64] = {};
  // The input is computed before the mode changes, so it is identical in every run.
  for (int i = 0; i < 64; ++i) in[0][i] = in[1][i] = 0.37f * static_cast<float>(std::sin(0.3 * i));
  const int previous = std::fegetround();
  std::fesetround(Mode);  // nothing but the plug-in computes from here on
  const std::intptr_t cockos = static_cast<std::int32_t>(0xDEADBEF0u);
  // These map to about -199.95, -199.85 and -199.75, each near halfway between two four-digit
  // texts.
  const float inputs[] = {0.000125f, 0.000375f, 0.000625f, 0.7654321f};
  const float cockosValues[] = {0.0000025f, 0.0000075f, 0.0000125f, 0.0153086f};
  for (int i = 0; i < 4; ++i) {
    plugin.Set(0, inputs[i]);
    seen.Values.push_back(plugin.Get(0));
    seen.Texts.push_back(plugin.Text(effGetParamDisplay, 0));
    char text[256] = {};
    // The text shows the value passed as opt, not the stored Input.
    plugin.Dispatch(effVendorSpecific, static_cast<std::int32_t>(cockos), 0, text, cockosValues[i]);
    seen.Texts.push_back(text);
  }
  // 0.5 and a value just above it, for both switches; they fill Values[4..7] in the order Bypass,
  // Stereo, Bypass, Stereo.
  for (const float onOff : {0.5f, 0.5000001f}) {
    plugin.Set(2, onOff);
    plugin.Set(4, onOff);
    seen.Values.push_back(plugin.Get(2));
    seen.Values.push_back(plugin.Get(4));
  }
  // Bypass is off so the block is processed. Tone and the 47999 Hz rate set coefficients that are
  // computed under the chosen mode.
  plugin.Set(2, 0.0f);
  plugin.Set(3, 0.8137f);
  plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, 47999.0f);
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  plugin.Effect()->processReplacing(plugin.Effect(), ins, outs, 64);
  // The mode is restored before the audio is copied out; only the left channel is compared.
  std::fesetround(previous);
  seen.Audio.assign(out[0], out[0] + 64);
  return seen;
}

// The round-to-nearest results are the reference, and each other mode must reproduce Values, Texts
// and Audio exactly.
TEST(HostRoundingMode, TextsSwitchesAndAudioDoNotDependOnIt) {
  ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
  const TObserved nearest = ObserveUnder(FE_TONEAREST);
  EXPECT_EQ(nearest.Values[4], 0.0f);  // Bypass at 0.5: off, a tie goes to the even 0
  // Values[6] is Bypass at 0.5000001, which must be on.
  EXPECT_EQ(nearest.Values[6], 1.0f);
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    const TObserved other = ObserveUnder(mode);
    EXPECT_EQ(other.Values, nearest.Values) << "mode " << mode;
    EXPECT_EQ(other.Texts, nearest.Texts) << "mode " << mode;
    EXPECT_EQ(other.Audio, nearest.Audio) << "mode " << mode;
  }
}

}  // namespace
}  // namespace plugin_test
