#pragma once
// Points in the registry where a test can hold a thread, to set up an
// interleaving that timing alone would seldom give. They exist only in
// builds with GRIMLIFT_VST2_TEST_HOOKS (the binding the concurrency tests
// link); everywhere else Reach() is an empty inline function.
namespace vst2binding::testhooks {

enum class TPoint {
  SlotFound,    // a claim found its module's slot and has not yet counted itself there
  ModuleAdded,  // a module was placed in its slot and can be found from now on
  AudioThreadSearch,  // an audio call looks through the records of audio threads
};
// Called on the thread that reached the point; Subject is the slot
// (SlotFound), the module (ModuleAdded) or null.
using THook = void (*)(TPoint Point, const void* Subject);

#ifdef GRIMLIFT_VST2_TEST_HOOKS
// Installs Hook (null: none). Not for use while another thread may reach a point.
void SetHook(THook Hook) noexcept;
void Reach(TPoint Point, const void* Subject) noexcept;
#else
inline void Reach(TPoint, const void*) noexcept {}
#endif

}  // namespace vst2binding::testhooks
