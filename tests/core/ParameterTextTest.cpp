// The parameters' display texts and their reading back: the number format,
// a table of texts a user or host may hand in, the user's separator, and
// every parameter's display over its range read back to a value that
// displays the same.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/ParameterBank.h"
#include "core/ParameterText.h"

namespace core_test {
namespace {

using grimlift::FormatParameterValue;
using grimlift::kParamBypass;
using grimlift::kParameterCount;
using grimlift::kParameters;
using grimlift::kParamInput;
using grimlift::kParamOutput;
using grimlift::kParamStereo;
using grimlift::kParamTone;
using grimlift::ParameterDisplay;
using grimlift::ParseParameterDisplay;

// Rounds to Digits significant digits and drops trailing zeros and a bare separator. An exact tie
// goes to the even digit: 0.03125 gives 0.0312 and 0.09375 gives 0.0938. Negative zero, and tiny
// negatives that round to zero, print as "0"; NaN prints as "error". Rounding may carry into
// another digit: -199.99 gives -200.
TEST(ParameterText, DisplayFormat) {
  struct {
    double Value;
    int Digits;
    char Separator;
    const char* Text;
  } const rows[] = {
      {0.0, 4, '.', "0"},        {200.0, 4, '.', "200"},     {-7.25, 4, '.', "-7.25"},
      {12.3456, 4, '.', "12.35"}, {12.3456, 4, ',', "12,35"}, {-0.0, 4, '.', "0"},
      {-0.00001, 4, '.', "0"},   {0.03125, 4, '.', "0.0312"}, {0.09375, 4, '.', "0.0938"}, {0.50001, 4, '.', "0.5"},
      {-199.99, 4, '.', "-200"}, {0.123456, 5, '.', "0.12346"}, {std::nan(""), 4, '.', "error"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatParameterValue(row.Value, row.Digits, row.Separator), row.Text) << row.Value;
  }
  // ParameterDisplay uses four digits, shows a value beyond the range in exponent form without
  // clamping, and returns an empty text for an index out of range.
  EXPECT_EQ(ParameterDisplay(kParamOutput, 12.3456f, ','), "12,35");
  EXPECT_EQ(ParameterDisplay(kParamInput, -10000.0f, '.'), "-1E+04") << "a value beyond the range, as the editor may set";
  EXPECT_EQ(ParameterDisplay(kParameterCount, 1.0f, '.'), "");
  EXPECT_EQ(ParameterDisplay(-1, 1.0f), "");
}

// Parse accepts either separator, surrounding blanks, one leading sign, a missing integer part and
// an exponent. It then clamps and rounds like Constrain: "-1E+04" gives -200 and Bypass "0,5001"
// gives 1. "1E+300" is clamped to 200, while "1E+999", non-finite words, units, a second separator
// or sign, hex, and a lone sign or separator are refused.
TEST(ParameterText, ParseReadsWhatADisplayMayHoldAndNothingElse) {
  struct {
    int Index;
    const char* Text;
    float Value;  // NaN: refused
  } const rows[] = {
      {kParamInput, "12.35", 12.35f},   {kParamInput, "12,35", 12.35f},   {kParamInput, " -7.25\t", -7.25f},
      {kParamInput, "+3", 3.0f},        {kParamInput, ".5", 0.5f},        {kParamInput, "-,5", -0.5f},
      {kParamInput, "1E+02", 100.0f},   {kParamInput, "2.5e1", 25.0f},    {kParamInput, "-1E+04", -200.0f},
      {kParamInput, "250", 200.0f},     {kParamInput, "1E+300", 200.0f},  {kParamOutput, "-100.0001", -100.0f},
      {kParamTone, "-15", -15.0f},      {kParamTone, "7.5", 7.5f},        {kParamBypass, "0.5", 0.0f},
      {kParamBypass, "0,5001", 1.0f},   {kParamBypass, "1", 1.0f},        {kParamBypass, "2", 1.0f},
      {kParamStereo, "-3", 0.0f},       {kParamStereo, "1.5", 1.0f},      {kParamInput, "", NAN},
      {kParamInput, "  ", NAN},         {kParamInput, "error", NAN},      {kParamInput, "inf", NAN},
      {kParamInput, "-inf", NAN},       {kParamInput, "nan", NAN},        {kParamInput, "12 dB", NAN},
      {kParamInput, "1.2.3", NAN},      {kParamInput, "1,2.3", NAN},      {kParamInput, "--1", NAN},
      {kParamInput, "+-1", NAN},        {kParamInput, "0x10", NAN},       {kParamInput, "1E+999", NAN},
      {kParamInput, "E5", NAN},         {kParamInput, "-", NAN},          {kParamInput, ".", NAN},
      {kParamInput, "1 2", NAN},        {-1, "1", NAN},                   {kParameterCount, "1", NAN},
  };
  for (const auto& row : rows) {
    // Starts at -999 so that a refused text can be shown to leave the value untouched.
    float value = -999.0f;
    const bool read = ParseParameterDisplay(row.Index, row.Text, value);
    if (std::isnan(row.Value)) {
      EXPECT_FALSE(read) << "\"" << row.Text << "\" read as " << value;
      EXPECT_EQ(value, -999.0f) << "a refused text leaves the value alone";
    } else {
      EXPECT_TRUE(read) << "\"" << row.Text << "\"";
      EXPECT_EQ(value, row.Value) << "\"" << row.Text << "\" for parameter " << row.Index;
    }
  }
}

TEST(ParameterText, TheUsersSeparatorIsWrittenAndRead) {
  // The text setlocale returns may be overwritten by the next setlocale call, so it is copied
  // before the locale is switched.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  // With no separator argument, the display takes its separator from LC_NUMERIC, and parsing reads
  // it back. The locale is restored before any check runs.
  const std::string text = ParameterDisplay(kParamTone, -7.5f);
  float value = 0.0f;
  const bool read = ParseParameterDisplay(kParamTone, text, value);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "-7,5");
  EXPECT_TRUE(read);
  EXPECT_EQ(value, -7.5f);
}

// Values over a parameter's range: for a switch its two ends, otherwise a
// fine grid, the host's normalised steps and random values in between.
std::vector<float> ValuesOverTheRange(int Index) {
  const grimlift::TParameterInfo& info = kParameters[static_cast<std::size_t>(Index)];
  // A switch is tested only at its two ends. Otherwise the list holds 4001 evenly spaced values
  // and 4001 host steps, then 4000 random values seeded by the index so every run is the same.
  if (info.Switch) return {info.Min, info.Max};
  std::vector<float> values;
  for (int step = 0; step <= 4000; ++step) {
    values.push_back(info.Min + (info.Max - info.Min) * static_cast<float>(step) / 4000.0f);
    values.push_back(grimlift::TParameterBank::FromNormalized(Index, static_cast<float>(step) / 4000.0f));
  }
  std::mt19937 random(static_cast<unsigned>(Index) + 1);
  std::uniform_real_distribution<float> between(info.Min, info.Max);
  for (int i = 0; i < 4000; ++i) values.push_back(between(random));
  // These straddle 5e-5, half of the fourth decimal, where the display flips between 0 and 0.0001.
  for (float tiny : {1e-5f, -1e-5f, 4.9e-5f, 5.1e-5f, 1e-30f}) values.push_back(tiny);
  return values;
}

TEST(ParameterText, EveryDisplayOverTheRangeReadsBackToTheSameDisplay) {
  for (int index = 0; index < kParameterCount; ++index) {
    for (const char separator : {'.', ','}) {
      for (const float value : ValuesOverTheRange(index)) {
        const std::string text = ParameterDisplay(index, value, separator);
        float read = 0.0f;
        // Each display must parse and then display again unchanged. The bound allows half a unit
        // in the fourth significant digit (5e-4 relative) or half the fourth decimal (5e-5, with a
        // small margin), whichever adds.
        ASSERT_TRUE(ParseParameterDisplay(index, text, read)) << "parameter " << index << ": \"" << text << "\"";
        ASSERT_EQ(ParameterDisplay(index, read, separator), text) << "parameter " << index << ", value " << value;
        // Four significant digits, at most four decimals.
        EXPECT_LE(std::fabs(read - value), 5e-4 * std::fabs(value) + 5.1e-5) << "parameter " << index << ": \""
                                                                             << text << "\" for " << value;
      }
    }
  }
}

}  // namespace
}  // namespace core_test
