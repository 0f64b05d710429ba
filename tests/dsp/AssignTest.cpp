// Taking over another object's settings with Assign.
#include <gtest/gtest.h>

#include "dsp/DAV_DspFilterBasics.h"
#include "tests/dsp/FilterTestSupport.h"

namespace dsp {
namespace {

using test::ChangeCounter;

// A persistent class unrelated to the filters, so that Assign can be tried across types that share
// nothing.
class Unrelated : public TPersistent {};

// Assign copies the sample rate, the open update count and the change handler, and fires no event
// on dest while doing so.
TEST(Assign, SampleRateIsCopiedWithoutRecalculationOrEvent) {
  TDspSampleRatePersistent source, dest;
  ChangeCounter sourceEvents, destEvents;
  sourceEvents.Attach(source);
  destEvents.Attach(dest);
  source.SetSampleRate(96000);
  // The bracket is opened on source, so dest reporting an update count of 1 afterwards shows that
  // the count comes along with Assign.
  source.BeginUpdate();
  dest.Assign(source);
  EXPECT_EQ(dest.SampleRate(), 96000.0);
  EXPECT_EQ(dest.UpdateCount(), 1);
  EXPECT_EQ(destEvents.count, 0);
  // The change event (with its receiver) came along.
  dest.EndUpdate();
  dest.Changed();
  // One event comes from source's own SetSampleRate. The second comes from dest.Changed, which
  // reaches source's handler with dest as the sender.
  EXPECT_EQ(sourceEvents.count, 2);
  EXPECT_EQ(sourceEvents.sender, &dest);
}

// Same design on both sides: settings, derived quantities, coefficients (live and published),
// running state and the saved-state stack all arrive in dest.
TEST(Assign, SameDesignCopiesCoefficientsStateAndSavedStates) {
  TBasicHighpassFilter source, dest;
  ChangeCounter events;
  events.Attach(source);
  source.SetSampleRate(48000);
  source.SetFrequency(450);
  source.SetBandWidth(2);
  source.SetGain(3);
  source.ProcessSample64(0.5);
  source.PushStates();
  // Push, then process again, so that the live state differs from the saved one and a copied stack
  // can be told apart from a copied state.
  source.ProcessSample64(-0.25);
  // Cleared so that only events raised during Assign are counted.
  events.count = 0;

  dest.Assign(source);
  EXPECT_EQ(dest.SampleRate(), 48000.0);
  EXPECT_EQ(dest.SRR(), source.SRR());
  EXPECT_EQ(dest.Frequency(), 450.0);
  EXPECT_EQ(dest.Gain(), 3.0);
  EXPECT_EQ(dest.BandWidth(), 2.0);
  EXPECT_EQ(dest.W0(), source.W0());
  EXPECT_EQ(dest.Alpha(), source.Alpha());
  EXPECT_TRUE(test::SameBits(dest.Coefficients(), source.Coefficients()));
  TBiquadCoefficients published{};
  ASSERT_TRUE(dest.TryReadCoefficients(published));
  EXPECT_TRUE(test::SameBits(published, source.Coefficients()));
  EXPECT_EQ(dest.State().s1, source.State().s1);
  EXPECT_EQ(dest.State().s2, source.State().s2);
  // The bandwidth went through dest's setter, which reported with the
  // handler dest had just taken over.
  EXPECT_EQ(events.count, 1);
  EXPECT_EQ(events.sender, &dest);

  // dest has a stack of its own.
  source.PopStates();
  // Popping source empties only its own stack; dest still holds one saved state, so the stack was
  // copied, not shared.
  EXPECT_EQ(source.SavedStateCount(), 0u);
  ASSERT_EQ(dest.SavedStateCount(), 1u);
  dest.PopStates();
  EXPECT_EQ(dest.State().s1, source.State().s1);
}

// Assigning from another design takes the shared settings but runs dest's own design, so dest
// matches a peak filter configured directly with the same values.
TEST(Assign, OtherDesignRecomputesItsOwnCoefficients) {
  TBasicHighpassFilter source;
  source.SetSampleRate(48000);
  source.SetFrequency(1700);
  source.SetBandWidth(3.6);
  source.SetGain(6);
  source.ProcessSample64(1.0);

  TBasicPeakFilter dest, reference;
  reference.SetSampleRate(48000);
  reference.SetFrequency(1700);
  reference.SetBandWidth(3.6);
  reference.SetGain(6);
  dest.Assign(source);
  EXPECT_TRUE(test::SameBits(dest.Coefficients(), reference.Coefficients()));
  TBiquadCoefficients published{};
  ASSERT_TRUE(dest.TryReadCoefficients(published));
  EXPECT_TRUE(test::SameBits(published, reference.Coefficients()));
  EXPECT_EQ(dest.State().s1, 0.0);  // state belongs to the design that ran
}

// EConvertError is raised in both directions, and the failed attempt leaves the filter at its
// default 44100 Hz.
TEST(Assign, UnrelatedClassesRaiseTheAssignmentError) {
  TBasicPeakFilter filter;
  Unrelated other;
  EXPECT_THROW(other.Assign(filter), EConvertError);
  EXPECT_THROW(filter.Assign(other), EConvertError);
  EXPECT_EQ(filter.SampleRate(), 44100.0);
}

}  // namespace
}  // namespace dsp
