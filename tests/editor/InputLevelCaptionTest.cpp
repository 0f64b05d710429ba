// The caption under the input slider: tenths of a decibel to dB, four
// decimal places, general format, the user's decimal separator.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "editor/InputLevelCaption.h"

namespace grimlift {
namespace {

struct TCaptionCase {
  float Slider;
  const char* Separator;
  const char* Caption;
};

class CaptionFormat : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(CaptionFormat, ReadsAsTheLevelInDecibels) {
  EXPECT_EQ(InputLevelCaption(GetParam().Slider, GetParam().Separator), GetParam().Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CaptionFormat,
    ::testing::Values(TCaptionCase{105.0f, ".", "INPUT LEVEL 10.5dB"},
                      TCaptionCase{-200.0f, ".", "INPUT LEVEL -20dB"},
                      TCaptionCase{0.0f, ".", "INPUT LEVEL 0dB"},
                      TCaptionCase{-0.0f, ".", "INPUT LEVEL 0dB"},
                      TCaptionCase{37.5f, ".", "INPUT LEVEL 3.75dB"},
                      TCaptionCase{12.34567f, ".", "INPUT LEVEL 1.2346dB"},
                      TCaptionCase{200.0f, ".", "INPUT LEVEL 20dB"},
                      TCaptionCase{-0.5f, ".", "INPUT LEVEL -0.05dB"},
                      TCaptionCase{0.001f, ".", "INPUT LEVEL 0.0001dB"},  // no exponent
                      TCaptionCase{0.0004f, ".", "INPUT LEVEL 0dB"},      // below four places
                      TCaptionCase{-123.45678f, ".", "INPUT LEVEL -12.3457dB"},
                      TCaptionCase{105.0f, ",", "INPUT LEVEL 10,5dB"},
                      TCaptionCase{-0.5f, "\xD9\xAB", "INPUT LEVEL -0\xD9\xAB" "05dB"}));

// The separator comes from the process's numeric locale when one is
// installed that writes a decimal comma.
TEST(CaptionLocale, FollowsTheProcessNumericLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  EXPECT_EQ(InputLevelCaption(105.0f), "INPUT LEVEL 10.5dB");
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      comma = name;
      break;
    }
  if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string caption = InputLevelCaption(105.0f);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(caption, "INPUT LEVEL 10,5dB");
}

}  // namespace
}  // namespace grimlift
