// The host-text helper: the bounded copy (the display number format is the
// core's, tests/core/ParameterTextTest.cpp).
#include <gtest/gtest.h>

#include <cstring>

#include "formats/vst2/HostText.h"

namespace plugin_test {
namespace {

using vst2binding::CopyHostText;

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

}  // namespace
}  // namespace plugin_test
