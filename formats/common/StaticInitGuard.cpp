// Windows only: the guards of function-local statics, in place of the C++
// runtime's (the library is linked with --wrap for the three calls, so its
// own code and the runtime's both come here).
// The runtime's guards wait on one lock whose state the thread library
// allocates on first use and never frees, so that every load of the library
// would leave it behind. These wait on the system's slim lock and condition
// variable, which take no memory and need no freeing.
#include <cstdint>
#include <cstdlib>

#include "toolkit/win32/Win32Api.h"

extern "C" {
int __wrap___cxa_guard_acquire(std::uint64_t* Guard) noexcept;
void __wrap___cxa_guard_release(std::uint64_t* Guard) noexcept;
void __wrap___cxa_guard_abort(std::uint64_t* Guard) noexcept;
}

namespace {

SRWLOCK gLock = SRWLOCK_INIT;
CONDITION_VARIABLE gMade = CONDITION_VARIABLE_INIT;

// The guard's first byte is set once the object is made (the compiler's
// inline test reads it); its second word names the thread making it.
unsigned char* MadeFlag(std::uint64_t* Guard) noexcept { return reinterpret_cast<unsigned char*>(Guard); }
DWORD* Maker(std::uint64_t* Guard) noexcept { return reinterpret_cast<DWORD*>(Guard) + 1; }

void EndAttempt(std::uint64_t* Guard, bool Made) noexcept {
  AcquireSRWLockExclusive(&gLock);
  *Maker(Guard) = 0;
  if (Made) __atomic_store_n(MadeFlag(Guard), 1, __ATOMIC_RELEASE);
  ReleaseSRWLockExclusive(&gLock);
  WakeAllConditionVariable(&gMade);
}

}  // namespace

// 1: the caller makes the object and then releases (or aborts) the guard;
// 0: the object is made.
int __wrap___cxa_guard_acquire(std::uint64_t* Guard) noexcept {
  if (__atomic_load_n(MadeFlag(Guard), __ATOMIC_ACQUIRE) != 0) return 0;
  const DWORD self = GetCurrentThreadId();
  AcquireSRWLockExclusive(&gLock);
  for (;;) {
    if (__atomic_load_n(MadeFlag(Guard), __ATOMIC_ACQUIRE) != 0) break;
    if (*Maker(Guard) == 0) {
      *Maker(Guard) = self;
      ReleaseSRWLockExclusive(&gLock);
      return 1;
    }
    // An initialiser that reaches its own object again would wait forever.
    if (*Maker(Guard) == self) std::abort();
    SleepConditionVariableSRW(&gMade, &gLock, INFINITE, 0);
  }
  ReleaseSRWLockExclusive(&gLock);
  return 0;
}

void __wrap___cxa_guard_release(std::uint64_t* Guard) noexcept { EndAttempt(Guard, true); }

// The initialiser threw: the next caller tries again.
void __wrap___cxa_guard_abort(std::uint64_t* Guard) noexcept { EndAttempt(Guard, false); }
