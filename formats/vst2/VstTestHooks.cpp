/*
 * Keeps one test hook for every thread in an atomic pointer. Reach loads that pointer and calls
 * the hook on the reaching thread, and does nothing while none is set.
 */
#include "formats/vst2/VstTestHooks.h"

#ifdef GRIMLIFT_VST2_TEST_HOOKS
#include <atomic>

namespace vst2binding::testhooks {
namespace {
std::atomic<THook> gHook{nullptr};
}  // namespace

void SetHook(THook Hook) noexcept { gHook.store(Hook, std::memory_order_seq_cst); }

void Reach(TPoint Point, const void* Subject) noexcept {
  if (const THook hook = gHook.load(std::memory_order_acquire)) hook(Point, Subject);
}

}  // namespace vst2binding::testhooks
#endif
