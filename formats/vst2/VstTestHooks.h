#pragma once
// Points in the binding where a test may hold a thread, to bring about an
// exact interleaving of two threads that timing would seldom give. They are
// compiled in only where the tests are built (GRIMLIFT_VST2_TEST_HOOKS, set
// by the build when GRIMLIFT_TESTS is on); elsewhere each point is nothing.
// None lies on the audio entries' inline path.
namespace vst2binding::testhook {

enum class TPoint {
  RetireHalfDone,        // Retire: one of its two steps done (list, thread mark)
  EditorRecordRead,      // effEditGetRect / effEditIdle: the open editor's record loaded
  DispatchReturned,      // the dispatcher's answer made, the call not yet ended
};

#if defined(GRIMLIFT_VST2_TEST_HOOKS)
using THook = void (*)(TPoint Point);
// Installs Hook for every thread (null removes it).
void Set(THook Hook) noexcept;
void Reach(TPoint Point) noexcept;
#else
inline void Reach(TPoint) noexcept {}
#endif

}  // namespace vst2binding::testhook
