#include "formats/vst2/VstCallFrame.h"

#include "formats/vst2/VstModule.h"
#include "formats/vst2/VstModuleRegistry.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace vst2binding {
namespace {

#ifdef _WIN32
// The toolchain's thread_local allocates a thread's block on its first use;
// a native TLS slot does not. The slot is taken when the library loads and
// given back when it goes.
class TFrameSlot {
 public:
  TFrameSlot() noexcept : FIndex(TlsAlloc()) {}
  ~TFrameSlot() {
    if (FIndex != TLS_OUT_OF_INDEXES) TlsFree(FIndex);
  }
  bool Available() const noexcept { return FIndex != TLS_OUT_OF_INDEXES; }
  TVstCallFrame* Get() const noexcept { return static_cast<TVstCallFrame*>(TlsGetValue(FIndex)); }
  void Set(TVstCallFrame* Frame) const noexcept { TlsSetValue(FIndex, Frame); }

 private:
  DWORD FIndex;
};
const TFrameSlot gFrames;
bool FramesAvailable() noexcept { return gFrames.Available(); }
TVstCallFrame* TopFrame() noexcept { return gFrames.Get(); }
void SetTopFrame(TVstCallFrame* Frame) noexcept { gFrames.Set(Frame); }
#else
// Initial-exec: a fixed offset from the thread pointer, never allocated
// lazily on a thread's first call.
__attribute__((tls_model("initial-exec"))) thread_local TVstCallFrame* tTop = nullptr;
bool FramesAvailable() noexcept { return true; }
TVstCallFrame* TopFrame() noexcept { return tTop; }
void SetTopFrame(TVstCallFrame* Frame) noexcept { tTop = Frame; }
#endif

}  // namespace

bool TVstCallFrame::Available() noexcept { return FramesAvailable(); }

std::uintptr_t CurrentThreadToken() noexcept {
#ifdef _WIN32
  return static_cast<std::uintptr_t>(GetCurrentThreadId());
#else
  return reinterpret_cast<std::uintptr_t>(reinterpret_cast<void*>(pthread_self()));
#endif
}

TVstCallFrame::TVstCallFrame(const vst2::AEffect* Effect, const fpu::TEntryFpGuard* HostFp) noexcept
    : FHostFp(HostFp) {
  if (Effect == nullptr) return;
  FModule = TModuleRegistry::Instance().Claim(RecordUser(*Effect));
  if (FModule != nullptr) Push();
}

TVstCallFrame::TVstCallFrame(TVSTModule& Module, const fpu::TEntryFpGuard* HostFp) noexcept
    : FModule(&Module), FHostFp(HostFp) {
  Module.BeginOwnedCall();
  Push();
}

void TVstCallFrame::Push() noexcept {
  FOuter = TopFrame();
  for (const TVstCallFrame* f = FOuter; f != nullptr; f = f->FOuter) {
    if (f->FModule == FModule) {
      FNested = true;
      break;
    }
  }
  SetTopFrame(this);
}

int TVstCallFrame::Depth(const TVSTModule& Module) noexcept {
  int depth = 0;
  for (const TVstCallFrame* f = TopFrame(); f != nullptr; f = f->FOuter) depth += f->FModule == &Module;
  return depth;
}

const fpu::TEntryFpGuard* TVstCallFrame::HostFp() noexcept {
  for (const TVstCallFrame* f = TopFrame(); f != nullptr; f = f->FOuter) {
    if (f->FHostFp != nullptr) return f->FHostFp;
  }
  return nullptr;
}

bool TVstCallFrame::Leave() noexcept {
  TVSTModule* module = FModule;
  if (module == nullptr) return true;
  // The thread's own closed editors go while the frame still counts this
  // thread as inside: a call the teardown leads to is a nested one.
  if (!FNested) module->TearDownOwnEditors();
  FModule = nullptr;
  // Frames end in the reverse order of their beginning; this one is the top.
  SetTopFrame(FOuter);
  return module->EndCall(FMayFinish);
}

}  // namespace vst2binding
