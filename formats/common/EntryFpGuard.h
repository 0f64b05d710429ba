#pragma once
// Puts the calling thread into round-to-nearest with every floating-point
// exception masked for the lifetime of the guard, and gives the caller its
// mode back afterwards. A host may run its threads in another rounding mode
// or with exceptions unmasked (hosts built with some compilers unmask
// invalid operation, division by zero and overflow); the plug-in's
// arithmetic (parameter conversions, display texts, filter designs) must
// come out the same and never trap. A thread already in that mode is left
// alone; one that is not gets its whole state back, status flags included.
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace fpu {

class TEntryFpGuard {
 public:
  TEntryFpGuard() noexcept {
#if defined(__SSE__) || defined(__x86_64__)
    FSavedCsr = _mm_getcsr();
    const unsigned csr = (FSavedCsr | kSseMasks) & ~kSseRounding;
    FSwitchedCsr = csr != FSavedCsr;
    if (FSwitchedCsr) _mm_setcsr(csr);
    std::uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    FSwitchedX87 = ((cw | kX87Masks) & ~kX87Rounding) != cw;
    if (FSwitchedX87) {
      // fnstenv keeps control and status words (and masks everything).
      __asm__ __volatile__("fnstenv %0" : "=m"(FX87));
      const std::uint16_t wanted = static_cast<std::uint16_t>((cw | kX87Masks) & ~kX87Rounding);
      __asm__ __volatile__("fldcw %0" : : "m"(wanted));
    }
#elif defined(__aarch64__)
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(FSaved));
    const std::uint64_t mode = FSaved & ~(kTrapsA64 | kRoundingModeA64);
    FSwitched = mode != FSaved;
    if (FSwitched) __asm__ __volatile__("msr fpcr, %0" : : "r"(mode));
#else
    FSaved = std::fegetround();
    if (FSaved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
#endif
  }
  ~TEntryFpGuard() {
#if defined(__SSE__) || defined(__x86_64__)
    if (FSwitchedX87) __asm__ __volatile__("fldenv %0" : : "m"(FX87));
    if (FSwitchedCsr) _mm_setcsr(FSavedCsr);
#elif defined(__aarch64__)
    if (FSwitched) __asm__ __volatile__("msr fpcr, %0" : : "r"(FSaved));
#else
    if (FSaved != FE_TONEAREST) std::fesetround(FSaved);
#endif
  }
  TEntryFpGuard(const TEntryFpGuard&) = delete;
  TEntryFpGuard& operator=(const TEntryFpGuard&) = delete;

  // Around a call out to the host made under a guard (Guard may be null:
  // then nothing changes): the host's code runs in the mode the guard found
  // when the host called in, status flags included, and the mode that was
  // current before the call out comes back after it.
  class THostMode {
   public:
    explicit THostMode(const TEntryFpGuard* Guard) noexcept : FGuard(Guard) {
      if (FGuard == nullptr) return;
#if defined(__SSE__) || defined(__x86_64__)
      if (FGuard->FSwitchedX87) {
        __asm__ __volatile__("fnstenv %0" : "=m"(FOurs));
        __asm__ __volatile__("fldenv %0" : : "m"(FGuard->FX87));
      }
      if (FGuard->FSwitchedCsr) {
        FOursCsr = _mm_getcsr();
        _mm_setcsr(FGuard->FSavedCsr);
      }
#elif defined(__aarch64__)
      if (FGuard->FSwitched) {
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(FOurs));
        __asm__ __volatile__("msr fpcr, %0" : : "r"(FGuard->FSaved));
      }
#else
      FOurs = std::fegetround();
      if (FGuard->FSaved != FOurs) std::fesetround(FGuard->FSaved);
#endif
    }
    ~THostMode() {
      if (FGuard == nullptr) return;
#if defined(__SSE__) || defined(__x86_64__)
      if (FGuard->FSwitchedCsr) _mm_setcsr(FOursCsr);
      if (FGuard->FSwitchedX87) __asm__ __volatile__("fldenv %0" : : "m"(FOurs));
#elif defined(__aarch64__)
      if (FGuard->FSwitched) __asm__ __volatile__("msr fpcr, %0" : : "r"(FOurs));
#else
      if (FGuard->FSaved != FOurs) std::fesetround(FOurs);
#endif
    }
    THostMode(const THostMode&) = delete;
    THostMode& operator=(const THostMode&) = delete;

   private:
    const TEntryFpGuard* FGuard;
#if defined(__SSE__) || defined(__x86_64__)
    unsigned FOursCsr = 0;
    struct {
      std::uint32_t Words[7];
    } FOurs{};
#elif defined(__aarch64__)
    std::uint64_t FOurs = 0;
#else
    int FOurs = 0;
#endif
  };

 private:
#if defined(__SSE__) || defined(__x86_64__)
  static constexpr unsigned kSseMasks = 0x3Fu << 7;       // MXCSR.IM .. PM
  static constexpr unsigned kSseRounding = 3u << 13;      // MXCSR.RC, 0 = nearest
  static constexpr unsigned kX87Masks = 0x3Fu;            // x87 CW.IM .. PM
  static constexpr unsigned kX87Rounding = 3u << 10;      // x87 CW.RC, 0 = nearest
  unsigned FSavedCsr = 0;
  bool FSwitchedCsr = false;
  bool FSwitchedX87 = false;
  struct {
    std::uint32_t Words[7];
  } FX87{};
#elif defined(__aarch64__)
  static constexpr std::uint64_t kTrapsA64 = 0x9F00u;          // FPCR.IOE .. IXE, IDE
  static constexpr std::uint64_t kRoundingModeA64 = 3u << 22;  // FPCR.RMode, 0 = nearest
  std::uint64_t FSaved = 0;
  bool FSwitched = false;
#else
  int FSaved;
#endif
};

}  // namespace fpu
