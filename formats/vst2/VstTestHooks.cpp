#include "formats/vst2/VstTestHooks.h"

#if defined(GRIMLIFT_VST2_TEST_HOOKS)
#include <atomic>

namespace vst2binding::testhook {
namespace {
std::atomic<THook> gHook{nullptr};
}  // namespace

void Set(THook Hook) noexcept { gHook.store(Hook, std::memory_order_seq_cst); }

void Reach(TPoint Point) noexcept {
  if (const THook hook = gHook.load(std::memory_order_acquire)) hook(Point);
}

}  // namespace vst2binding::testhook
#endif
