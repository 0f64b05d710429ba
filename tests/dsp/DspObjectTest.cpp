// Change notification, update brackets and the guarded sample rate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/DAV_Classes.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

using test::ChangeCounter;

// Each test starts from a fresh object with a counter already attached.
class SampleRateObject : public ::testing::Test {
 protected:
  void SetUp() override { events.Attach(object); }
  TDspSampleRatePersistent object;
  ChangeCounter events;
};

// The default rate is 44100 Hz, and setting the value already held fires no event.
TEST_F(SampleRateObject, StartsAt44100AndSettingItAgainIsSilent) {
  EXPECT_EQ(object.SampleRate(), 44100.0);
  object.SetSampleRate(44100.0);
  EXPECT_EQ(events.count, 0);
}

// A negative rate is stored as its magnitude. A later 48000 matches the stored value, so it stays
// silent.
TEST_F(SampleRateObject, NegativeRateIsStoredAsItsMagnitudeWithOneEvent) {
  object.SetSampleRate(-48000.0);
  EXPECT_EQ(object.SampleRate(), 48000.0);
  EXPECT_EQ(events.count, 1);
  EXPECT_EQ(events.sender, &object);
  object.SetSampleRate(48000.0);
  EXPECT_EQ(events.count, 1);
}

// -0.0 is rejected as well, and neither attempt changes the rate or fires an event.
TEST_F(SampleRateObject, ZeroOfEitherSignRaisesAndChangesNothing) {
  for (double zero : {0.0, -0.0}) {
    EXPECT_THROW(object.SetSampleRate(zero), Exception);
    EXPECT_EQ(object.SampleRate(), 44100.0);
  }
  EXPECT_EQ(events.count, 0);
}

TEST_F(SampleRateObject, NaNIsStoredAndReportedEveryTime) {
  object.SetSampleRate(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(object.SampleRate()));
  object.SetSampleRate(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(events.count, 2);  // NaN never equals the value held
}

// A change made inside an update bracket is not reported, not even when the bracket closes.
TEST_F(SampleRateObject, ChangeInsideBracketIsNeverReported) {
  object.BeginUpdate();
  object.SetSampleRate(22050.0);
  EXPECT_EQ(object.SampleRate(), 22050.0);
  object.EndUpdate();
  EXPECT_EQ(events.count, 0);
  EXPECT_EQ(object.UpdateCount(), 0);
}

// Changed fires only once every BeginUpdate has been matched, bringing the count back to zero.
TEST_F(SampleRateObject, NestedBracketsNeedMatchingEnds) {
  object.BeginUpdate();
  object.BeginUpdate();
  object.EndUpdate();
  object.Changed();
  EXPECT_EQ(events.count, 0);
  object.EndUpdate();
  object.Changed();
  EXPECT_EQ(events.count, 1);
}

// An unpaired EndUpdate raises EAssertionFailed, and the count stays at 0 rather than going
// negative.
TEST(NotifiablePersistent, UnpairedEndUpdateFailsAssertionAndKeepsCount) {
  TNotifiablePersistent object;
  try {
    object.EndUpdate();
    FAIL() << "EndUpdate without BeginUpdate must fail";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Unpaired TThreadPersistent.EndUpdate");
  }
  EXPECT_EQ(object.UpdateCount(), 0);
}

// Changed with no handler attached does nothing; SetOnChange(nullptr) detaches a handler that was
// set.
TEST(NotifiablePersistent, ChangedWithoutHandlerDoesNothing) {
  TNotifiablePersistent object;
  EXPECT_NO_THROW(object.Changed());
  ChangeCounter events;
  events.Attach(object);
  object.SetOnChange(nullptr);
  object.Changed();
  EXPECT_EQ(events.count, 0);
}

}  // namespace
}  // namespace dsp
