// The parameters through the params extension: values a host sends held as
// the VST 2 build holds them, texts that read like its display and parse
// back, and flush applying values while the host does not process.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/ParameterTable.h"
#include "tests/clap/ClapRenderSupport.h"
#include "tests/clap/ClapTestSupport.h"
#include "tests/vst2/PluginHost.h"

namespace clap_test {
namespace {

using namespace grimlift;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Asks the params extension for the text of Value, letting it write at most Capacity bytes into a
// 64-byte buffer, so Capacity must stay at or below 64. A refusal comes back as "(false)" so that
// it compares like any other text.
std::string Text(const TClapInstance& Instance, TId Id, double Value, std::uint32_t Capacity = 64) {
  const auto* params = Instance.Extension<TPluginParams>(kExtParams);
  char buffer[64];
  // The buffer is filled with '#' first, so bytes the plugin leaves unwritten are not zeros that
  // could end the string early by chance; a cut text has to bring its own terminator.
  std::memset(buffer, '#', sizeof buffer);
  if (!params->value_to_text(Instance.Plugin(), Id, Value, buffer, Capacity)) return "(false)";
  return buffer;
}

struct THeld {
  int Parameter;
  double Sent;
  double Held;  // what get_value then says; NaN: the value before stays
};

// Out of range clamped, NaN refused, switches made whole half to even
// after becoming the float the parameter holds.
const THeld kHeld[] = {
    {kParamInput, 120.0, 120.0},          {kParamInput, 12.34, static_cast<float>(12.34)},
    {kParamInput, 250.0, 200.0},          {kParamInput, -kInf, -200.0},
    {kParamInput, kNaN, kNaN},            {kParamOutput, -1e300, -100.0},
    {kParamTone, -7.5, -7.5},             {kParamTone, kInf, 15.0},
    {kParamBypass, 0.5, 0.0},             {kParamBypass, 0.50000001, 0.0},
    {kParamBypass, 0.5000001, 1.0},       {kParamBypass, 0.25, 0.0},
    {kParamBypass, 0.75, 1.0},            {kParamBypass, 1.5, 1.0},
    {kParamBypass, kNaN, kNaN},           {kParamStereo, 1.0, 1.0},
    {kParamStereo, -3.0, 0.0},            {kParamStereo, 0.4999999, 0.0},
};

// Every row runs twice: once inactive, through flush, and once active, as the first event of an
// 8-frame silent block. Both paths must end at the same held value.
TEST(ClapParams, HoldValuesAsTheVstBuildHoldsThem) {
  for (bool active : {false, true}) {
    TFixture f;
    if (active) {
      ASSERT_TRUE(f.Instance.Start(44100.0));
    }
    for (const THeld& h : kHeld) {
      const TId id = static_cast<TId>(h.Parameter);
      // This is read before sending, so a NaN row can check that the value did not change.
      const double before = f.Instance.Value(id);
      if (active) {
        // Through process, as a block's first event.
        TInputEventList events;
        events.AddValue(0, id, h.Sent);
        float in[2][8] = {}, out[2][8];
        const float* ins[2] = {in[0], in[1]};
        float* outs[2] = {out[0], out[1]};
        f.Instance.Process<float>(ins, outs, 8, events.List());
      } else {
        f.Instance.SetByFlush(id, h.Sent);
      }
      // A NaN in Held means comparing against before, because NaN never equals itself. For
      // example, bypass 0.50000001 becomes the float 0.5 and rounds half to even to 0, while
      // 0.5000001 stays above 0.5 as a float and becomes 1.
      EXPECT_EQ(f.Instance.Value(id), std::isnan(h.Held) ? before : h.Held)
          << kParameters[static_cast<std::size_t>(h.Parameter)].Name << " " << h.Sent;
    }
  }
}

// Each value goes to a fresh CLAP fixture as a plain value and to a fresh VST 2 instance as its
// 0..1 position. Both must then hold the same switch state.
TEST(ClapParams, SwitchesHoldWhatTheVstBuildHoldsForTheSameValue) {
  // A switch's 0..1 is the VST 2 host scale itself.
  for (int p : {kParamBypass, kParamStereo}) {
    // 0.50000006f is the float just above 0.5, and -0.5 and 1.5 lie outside the scale.
    for (float v : {0.0f, 0.25f, 0.5f, 0.50000006f, 0.75f, 1.0f, 1.5f, -0.5f, 1e-45f}) {
      TFixture f;
      plugin_test::TInstance vst;
      vst.Open();
      f.Instance.SetByFlush(static_cast<TId>(p), v);
      vst.Set(p, v);
      EXPECT_EQ(f.Instance.Value(static_cast<TId>(p)), vst.Get(p)) << p << " " << v;
    }
  }
}

TEST(ClapParams, TextsAreTheVstDisplayWithItsUnit) {
  TFixture f;
  plugin_test::TInstance vst;
  vst.Open();
  // For every parameter and position, the VST 2 display and label, joined by a space, must equal
  // the CLAP text of the matching plain value.
  for (int p = 0; p < kParameterCount; ++p) {
    for (double position : {0.0, 0.125, 0.3, 0.5, 0.6875, 0.77777, 1.0}) {
      vst.Set(p, static_cast<float>(position));
      const std::string display = vst.Text(vst2::effGetParamDisplay, p) + " " + vst.Text(vst2::effGetParamLabel, p);
      // {0, p, position} is a TSetting. PlainValue maps the position to parameter units the way
      // the VST 2 module does.
      EXPECT_EQ(Text(f.Instance, static_cast<TId>(p), PlainValue({0, p, position})), display)
          << kParameters[static_cast<std::size_t>(p)].Name << " at " << position;
    }
  }
}

TEST(ClapParams, TextsAreCutToTheHostsBufferAndRefusedWithoutOne) {
  TFixture f;
  EXPECT_EQ(Text(f.Instance, kParamInput, 120.0), "120 dB *0,1");
  // Capacity 4 leaves room for three characters and the terminator, and capacity 1 for the
  // terminator alone, which still counts as success.
  EXPECT_EQ(Text(f.Instance, kParamInput, 120.0, 4), "120");
  EXPECT_EQ(Text(f.Instance, kParamInput, 120.0, 1), "");
  EXPECT_EQ(Text(f.Instance, kParamInput, 120.0, 0), "(false)");
  EXPECT_EQ(Text(f.Instance, kParamInput, kNaN), "(false)");
  EXPECT_EQ(Text(f.Instance, 5, 1.0), "(false)");
  const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
  EXPECT_FALSE(params->value_to_text(f.Instance.Plugin(), kParamTone, 1.0, nullptr, 64));
  // Values are shown as the parameter would hold them.
  EXPECT_EQ(Text(f.Instance, kParamBypass, 0.7), "1 On/Off");
  EXPECT_EQ(Text(f.Instance, kParamTone, 99.0), "15 dB");
}

struct TParsed {
  int Parameter;
  const char* Text;
  double Value;  // NaN: refused
};

// The accepted forms include spaces around the number, a decimal comma, a leading sign, an
// exponent, and the unit with or without a space and in any case. Out-of-range values clamp and
// switch values round. The refused forms include a number with only part of the unit, repeated
// signs, nan, inf, an overflowing exponent and another parameter's unit.
const TParsed kParsed[] = {
    {kParamInput, "120", 120.0},
    {kParamInput, "120 dB *0,1", 120.0},
    {kParamInput, "120dB *0,1", 120.0},
    {kParamInput, "  -45.5 ", -45.5},
    {kParamInput, "-45,5", -45.5},
    {kParamInput, "+7", 7.0},
    {kParamInput, "1e2", 100.0},
    {kParamInput, "1,5E1 DB *0,1", 15.0},
    {kParamInput, "500", 200.0},
    {kParamOutput, "-1000", -100.0},
    {kParamTone, "-7.25 dB", -7.25},
    {kParamBypass, "0.5", 0.0},
    {kParamBypass, "0.7 On/Off", 1.0},
    {kParamStereo, "1", 1.0},
    {kParamInput, "", kNaN},
    {kParamInput, "   ", kNaN},
    {kParamInput, "dB *0,1", kNaN},
    {kParamInput, "abc", kNaN},
    {kParamInput, "12 apples", kNaN},
    {kParamInput, "12 dB", kNaN},
    {kParamInput, "120 dB *0,1 more", kNaN},
    {kParamInput, "1.2.3", kNaN},
    {kParamInput, "--5", kNaN},
    {kParamInput, "+-5", kNaN},
    {kParamInput, "nan", kNaN},
    {kParamInput, "inf", kNaN},
    {kParamInput, "1e999", kNaN},
    {kParamTone, "On/Off", kNaN},
};

TEST(ClapParams, TextsParseBackToPlainValues) {
  TFixture f;
  const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
  for (const TParsed& t : kParsed) {
    // The sentinel shows whether a refused parse left the output untouched.
    double value = -12345.0;
    const bool parsed = params->text_to_value(f.Instance.Plugin(), static_cast<TId>(t.Parameter), t.Text, &value);
    if (std::isnan(t.Value)) {
      EXPECT_FALSE(parsed) << '"' << t.Text << '"';
      EXPECT_EQ(value, -12345.0);
    } else {
      EXPECT_TRUE(parsed) << '"' << t.Text << '"';
      EXPECT_EQ(value, t.Value) << '"' << t.Text << '"';
    }
  }
  // These are refused as well: a null text, a null output, an unknown id, and a 5000-character
  // text.
  double value;
  EXPECT_FALSE(params->text_to_value(f.Instance.Plugin(), kParamInput, nullptr, &value));
  EXPECT_FALSE(params->text_to_value(f.Instance.Plugin(), kParamInput, "1", nullptr));
  EXPECT_FALSE(params->text_to_value(f.Instance.Plugin(), 5, "1", &value));
  const std::string endless(5000, '1');
  EXPECT_FALSE(params->text_to_value(f.Instance.Plugin(), kParamInput, endless.c_str(), &value));
}

TEST(ClapParams, EveryTextReadsBackAsItsValue) {
  TFixture f;
  const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
  for (int p = 0; p < kParameterCount; ++p) {
    const TParameterInfo& info = kParameters[static_cast<std::size_t>(p)];
    // Values of four significant digits or fewer, in 40 steps through the range.
    for (int k = 0; k <= 40; ++k) {
      // For each parameter, this takes 41 evenly spaced values; for input, clamped to -200..200 in
      // kHeld, k = 1 gives -190. Max is widened to double before subtracting so the span is
      // computed in double.
      const double v = info.Min + k * (static_cast<double>(info.Max) - info.Min) / 40.0;
      // This is the value the parameter would hold: a switch is rounded first, then the result
      // becomes a float. The text must carry enough digits to parse back to exactly this.
      const double held = static_cast<float>(info.Switch ? std::round(v) : v);
      // Starting far outside every range means a parse that writes nothing cannot pass.
      double back = 1e300;
      const std::string text = Text(f.Instance, static_cast<TId>(p), held);
      ASSERT_TRUE(params->text_to_value(f.Instance.Plugin(), static_cast<TId>(p), text.c_str(), &back)) << text;
      EXPECT_EQ(back, held) << text;
    }
  }
}

TEST(ClapParams, TextsFollowTheDecimalComma) {
  // The locale name is copied into a string because the pointer setlocale returns may be
  // overwritten by the next call.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale is installed";
  TFixture f;
  const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
  const std::string text = Text(f.Instance, kParamTone, -7.5);
  double back = 0.0;
  const bool parsed = params->text_to_value(f.Instance.Plugin(), kParamTone, "-7,25 dB", &back);
  // The locale is restored right after the two calls that need the comma, so the rest of the test
  // program keeps the locale it had.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(text, "-7,5 dB");
  EXPECT_TRUE(parsed);
  EXPECT_EQ(back, -7.25);
}

// flush applies while nothing processes: inactive (on the main thread) or
// active and not processing; the render then starts with the value.
TEST(ClapParams, FlushAppliesValuesWhileTheHostDoesNotProcess) {
  const TStereo<float> input = AsSamples<float>(TestSignal(44100));
  const auto total = static_cast<std::uint32_t>(input[0].size());
  // The reference receives both values as events at frame 0 of its first block.
  TFixture reference;
  ASSERT_TRUE(reference.Instance.Start(44100.0));
  const auto expected =
      Render<float>(reference.Instance, input, Blocks(total, 512), {{0, kParamTone, 7.0}, {0, kParamInput, 150.0}});
  for (bool active : {false, true}) {
    TFixture f;
    const auto* params = f.Instance.Extension<TPluginParams>(kExtParams);
    if (active) {
      // The active pass activates for 1 to 512 frames but does not start processing; flush has to
      // apply values in this state too.
      ASSERT_TRUE(f.Instance.Plugin()->activate(f.Instance.Plugin(), 44100.0, 1, 512));
    }
    TInputEventList events;
    events.AddValue(0, kParamTone, 7.0);
    events.AddValue(0, kParamInput, 150.0);
    // A null output event list is passed, so flush must not need one.
    params->flush(f.Instance.Plugin(), events.List(), nullptr);
    EXPECT_EQ(f.Instance.Value(kParamTone), 7.0);
    // The active pass deactivates so that both passes reach Start from the same inactive state.
    if (active) f.Instance.Plugin()->deactivate(f.Instance.Plugin());
    ASSERT_TRUE(f.Instance.Start(44100.0));
    // A render with no events must match the reference bit for bit. The flushed values have to
    // survive activation and start so that the render begins with them.
    EXPECT_EQ(Difference(expected, Render<float>(f.Instance, input, Blocks(total, 512), {})), "") << active;
  }
}

}  // namespace
}  // namespace clap_test
