// Parameters as the host sees them: names, labels, display texts, the
// conversions both ways, automation notices, soft bypass and the Cockos
// display query.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "tests/plugin/PluginHost.h"

namespace plugin_test {
namespace {

using namespace vst2;

// Each test gets a new instance. The recorder is reset before the instance is made, and its calls
// are cleared afterwards, so Automation() sees only host calls made by the test body and none made
// while the plug-in was being created.
class Parameters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    TRecordingHost::Instance().Reset();
    plugin = std::make_unique<TInstance>();
    ASSERT_NE(plugin->Effect(), nullptr);
    TRecordingHost::Instance().ClearCalls();
  }
  // Keeps only the recorded audioMasterAutomate calls, in the order they were made.
  std::vector<THostCall> Automation() { return TRecordingHost::Instance().CallsWith(audioMasterAutomate); }
  std::string Display(int Index) { return plugin->Text(effGetParamDisplay, Index); }
  std::unique_ptr<TInstance> plugin;
};

// There are five parameters, indices 0 to 4, so index 5 is the first index past the end.
TEST_F(Parameters, NamesLabelsAndTextsAfterCreation) {
  const char* names[] = {"Input", "Output", "Bypass", "Tone", "Stereo"};
  const char* labels[] = {"dB *0,1", "dB *0,1", "On/Off", "dB", "On/Off"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(plugin->Text(effGetParamName, i), names[i]);
    EXPECT_EQ(plugin->Text(effGetParamLabel, i), labels[i]);
    EXPECT_EQ(Display(i), "0");
  }
  for (std::int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
    // The buffer is filled with 'x' first, so the empty-string check passes only if the plug-in
    // writes a terminator for an index past the end; the null-buffer call must return 0 without
    // writing.
    char text[16];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(plugin->Dispatch(opcode, 5, 0, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(plugin->Dispatch(opcode, 0, 0, nullptr), 0);
  }
}

// ReadBack differs from HostValue where the plug-in clamps or snaps the value.
struct THostValueRow {
  int Index;
  float HostValue;
  const char* Display;  // the value in parameter units
  float ReadBack;
};

TEST_F(Parameters, HostValuesConvertBothWays) {
  // Input maps 0..1 linearly onto -200..200 (0.25 gives -100), Output onto -100..100 (0.123 gives
  // -75.4), and Tone onto -15..15 (0.25 gives -7.5). Values outside 0..1 clamp. The switches at 2
  // and 4 snap: 0.5 and below is off and reads back 0, anything above is on and reads back 1.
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
  // Reading an index outside 0..4 answers 0.
  EXPECT_EQ(plugin->Get(5), 0.0f);
  EXPECT_EQ(plugin->Get(-1), 0.0f);
  plugin->Set(7, 0.3f);  // ignored
  EXPECT_TRUE(Automation().empty()) << "host writes are not echoed";
}

TEST_F(Parameters, DisplayRoundsToFourSignificantDigits) {
  // Input 0.50125 gives about 0.50001; Output host 0.5617284 gives 12.34568.
  plugin->Set(1, 0.5617284f);
  // 0.5617284 maps to -100 + 200 * 0.5617284 = 12.34568, which is shown with four significant
  // digits.
  EXPECT_EQ(Display(1), "12.35");
  plugin->Set(1, 0.0f);
  EXPECT_EQ(Display(1), "-100");
}

TEST_F(Parameters, DisplayUsesTheLocaleSeparator) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The locale name is copied into a string because a later setlocale call may overwrite the text
  // the returned pointer refers to.
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  plugin->Set(3, 0.25f);
  const std::string text = Display(3);
  // The locale is restored before the check, so a failing expectation still leaves the C locale
  // for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "-7,5");
}

// A NaN write is dropped entirely: the previous value and its display stay as they were, and the
// Bypass switch keeps its creation value 0.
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

// Every request is answered with 1 and reported as an automation of index 2, including a repeated
// on. This gives three calls carrying 1, 1, 0.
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
    EXPECT_EQ(calls[i].Opt, expected[i]);
    EXPECT_EQ(calls[i].Effect, plugin->Effect());
  }
}

// No text is parsed. Any valid index re-sends its current value as an automation: Tone at 0.75,
// and Input at its creation value 0.5 even for an empty string. A null text and index 9 send
// nothing.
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

TEST_F(Parameters, CockosDisplayShowsTheHostValueAndUnit) {
  const std::intptr_t query = static_cast<std::int32_t>(0xDEADBEF0u);
  struct {
    std::int32_t Index;
    float HostValue;
    const char* Text;
  } const rows[] = {{3, 0.25f, "0.25dB"}, {2, 1.0f, "1On/Off"}, {0, 0.0f, "0dB *0,1"}};
  for (const auto& row : rows) {
    char text[64] = {};
    // The query travels in the index, the parameter in the value and the host value in opt. A
    // known query answers 0xBEEF and writes the host value followed by the label with no space
    // between them.
    EXPECT_EQ(plugin->Dispatch(effVendorSpecific, static_cast<std::int32_t>(query), row.Index, text, row.HostValue), 0xBEEF);
    // The host's buffer holds 8 bytes; what does not fit is cut.
    EXPECT_EQ(std::string(text), std::string(row.Text).substr(0, 7));
  }
  char text[64] = {};
  // An index past the end, or any other index, answers 0.
  EXPECT_EQ(plugin->Dispatch(effVendorSpecific, static_cast<std::int32_t>(query), 5, text, 0.5f), 0);
  EXPECT_EQ(plugin->Dispatch(effVendorSpecific, 1, 0, text, 0.5f), 0);
}

}  // namespace
}  // namespace plugin_test
