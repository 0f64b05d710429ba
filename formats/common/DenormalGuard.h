#pragma once
// Puts the processor into flush-to-zero / denormals-are-zero mode for the
// lifetime of the guard and restores the caller's mode afterwards, so that
// decaying filter tails never fall into slow subnormal arithmetic. It also
// rounds to nearest and masks every floating-point exception meanwhile,
// whatever mode the host's thread is in (the same control register, so it
// costs nothing more): a host that unmasks invalid operation or overflow
// must not trap on a NaN or huge input sample. The whole register, status
// flags included, is given back afterwards. A thread that already runs in
// that mode (many hosts set it on their audio threads) is left alone: the
// register is written neither on the way in nor on the way out, as each
// write costs the audio loop a few per cent. Its exception flags (status,
// not mode) then keep what the processing raised.
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace fpu {

class TDenormalGuard {
 public:
  TDenormalGuard() noexcept {
#if defined(__SSE__) || defined(__x86_64__)
    FSaved = _mm_getcsr();
    const unsigned wanted = (FSaved | kFlushToZero | kDenormalsAreZero | kExceptionMasks) & ~kRoundingControl;
    FSwitched = wanted != FSaved;
    if (FSwitched) _mm_setcsr(wanted);
#elif defined(__aarch64__)
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(FSaved));
    const std::uint64_t mode = (FSaved | kFlushToZeroA64) & ~(kRoundingModeA64 | kTrapsA64);
    FSwitched = mode != FSaved;
    if (FSwitched) __asm__ __volatile__("msr fpcr, %0" : : "r"(mode));
#endif
  }
  ~TDenormalGuard() {
#if defined(__SSE__) || defined(__x86_64__)
    if (FSwitched) _mm_setcsr(FSaved);
#elif defined(__aarch64__)
    if (FSwitched) __asm__ __volatile__("msr fpcr, %0" : : "r"(FSaved));
#endif
  }
  TDenormalGuard(const TDenormalGuard&) = delete;
  TDenormalGuard& operator=(const TDenormalGuard&) = delete;

 private:
#if defined(__SSE__) || defined(__x86_64__)
  static constexpr unsigned kFlushToZero = 1u << 15;      // MXCSR.FTZ
  static constexpr unsigned kDenormalsAreZero = 1u << 6;  // MXCSR.DAZ
  static constexpr unsigned kRoundingControl = 3u << 13;  // MXCSR.RC, 0 = nearest
  static constexpr unsigned kExceptionMasks = 0x3Fu << 7;  // MXCSR.IM .. PM
  unsigned FSaved = 0;
  bool FSwitched = false;
#elif defined(__aarch64__)
  static constexpr std::uint64_t kFlushToZeroA64 = 1u << 24;  // FPCR.FZ
  static constexpr std::uint64_t kRoundingModeA64 = 3u << 22;  // FPCR.RMode, 0 = nearest
  static constexpr std::uint64_t kTrapsA64 = 0x9F00u;          // FPCR.IOE .. IXE, IDE
  std::uint64_t FSaved = 0;
  bool FSwitched = false;
#endif
};

}  // namespace fpu
