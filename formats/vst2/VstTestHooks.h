#pragma once
// Points in the binding where a test can hold a thread, to set up an
// interleaving that timing alone would seldom give. They exist only in
// builds with GRIMLIFT_VST2_TEST_HOOKS (the copy of the binding the
// concurrency tests link); everywhere else Reach() is an empty inline
// function. None lies on the audio entries' inline path.
namespace vst2binding::testhooks {

enum class TPoint {
  SlotFound,          // a claim found its module's slot and has not yet counted itself there
  ModuleAdded,        // a module was placed in its slot and can be found from now on
  AudioThreadSearch,  // an audio call looks through the records of audio threads
  RetireHalfDone,     // Retire: one of its two steps done (list, thread mark)
  EditorRecordRead,   // effEditGetRect / effEditIdle: the open editor's record loaded
  DispatchReturned,   // the dispatcher's answer made, the call not yet ended
};
// Called on the thread that reached the point; Subject is the slot
// (SlotFound), the module (ModuleAdded) or null.
using THook = void (*)(TPoint Point, const void* Subject);

#ifdef GRIMLIFT_VST2_TEST_HOOKS
// Installs Hook for every thread (null: none). Not for use while another
// thread may reach a point.
void SetHook(THook Hook) noexcept;
void Reach(TPoint Point, const void* Subject = nullptr) noexcept;
#else
inline void Reach(TPoint, const void* = nullptr) noexcept {}
#endif

}  // namespace vst2binding::testhooks
