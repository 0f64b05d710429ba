// Linked into every loadable binary (the VST plug-in, the LV2 DSP and UI).
#ifdef _WIN32
#include <pthread.h>

#include <cstdlib>

#include "toolkit/win32/Win32Api.h"

// The thread library (winpthreads, linked in statically) takes a TLS slot
// and a record of every thread that calls into it, and gives back neither
// when the library is unloaded: a host that loads and unloads the plug-in
// a thousand times runs out of TLS slots. Its record of this thread and its
// slot go with the library: this thread's record through the library's own
// thread-end handling, then the slot, found as the one that holds this
// thread's record. Last, the state of the lock that guards its records,
// which it allocates on first use: the lock is a static of its own that the
// build makes visible (plugin/CMakeLists.txt) and is put back as it was
// when the library was loaded.
extern "C" {
extern const PIMAGE_TLS_CALLBACK __xl_f;  // winpthreads' TLS callback
void* __pth_gpointer_locked(pthread_t Id);
extern pthread_mutex_t mtx_pthr_locked;  // winpthreads' lock of its thread records
}

namespace {

void ReleaseThreadRecords() noexcept {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ReleaseThreadRecords), &self);
  void* const record = __pth_gpointer_locked(pthread_self());
  DWORD slot = TLS_OUT_OF_INDEXES;
  // TLS_MINIMUM_AVAILABLE plus the 1024 expansion slots.
  for (DWORD i = 0; record != nullptr && i < 64 + 1024; ++i) {
    if (TlsGetValue(i) == record) {
      slot = i;
      break;
    }
  }
  if (slot == TLS_OUT_OF_INDEXES || self == nullptr) return;
  __xl_f(self, DLL_THREAD_DETACH, nullptr);
  TlsFree(slot);
  // The thread-end handling keeps the record for reuse, and nothing frees
  // what it keeps.
  std::free(record);
}

void ReleaseThreadLibrary() noexcept {
  ReleaseThreadRecords();
  pthread_mutex_t state = __atomic_exchange_n(&mtx_pthr_locked, PTHREAD_RECURSIVE_MUTEX_INITIALIZER, __ATOMIC_ACQ_REL);
  pthread_mutex_destroy(&state);
}

}  // namespace
#endif

// The C++ runtime is linked in statically; its exception-handling reserve
// would outlive every unload of the library. Hosts that scan plug-ins load
// and unload them many times, so give it back when the library goes. This
// object is made when the library loads, before any module exists, so it
// is destroyed last. (Modules a host never closed are left alone at unload:
// a host thread may still be inside one.)
namespace __gnu_cxx {
void __freeres() noexcept;
}
namespace {
struct TRuntimeReserve {
  ~TRuntimeReserve() {
    __gnu_cxx::__freeres();
#ifdef _WIN32
    ReleaseThreadLibrary();
#endif
  }
} gRuntimeReserve;
}  // namespace
