// The host-text helpers: the bounded copy and the display number format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "formats/vst2/HostText.h"

namespace plugin_test {
namespace {

using vsthost::CopyHostText;
using vsthost::FormatParameterValue;

TEST(HostText, CopyNeverPassesTheBuffer) {
  char buffer[10];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(CopyHostText(buffer, 8, "dB *0,1"), 7u);
  EXPECT_STREQ(buffer, "dB *0,1");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(CopyHostText(buffer, 8, "Velmo Grimlift"), 7u);
  EXPECT_STREQ(buffer, "Velmo G");
  EXPECT_EQ(buffer[8], 'x');
  EXPECT_EQ(CopyHostText(buffer, 1, "abc"), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(CopyHostText(nullptr, 8, "abc"), 0u);
  buffer[0] = 'q';
  EXPECT_EQ(CopyHostText(buffer, 0, "abc"), 0u);
  EXPECT_EQ(buffer[0], 'q');
}

TEST(HostText, DisplayFormat) {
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
}

}  // namespace
}  // namespace plugin_test
