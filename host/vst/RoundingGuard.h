#pragma once
// Puts the calling thread into round-to-nearest for the lifetime of the
// guard and gives the caller's rounding mode back afterwards. A host may
// run its threads in another mode; the plug-in's arithmetic (parameter
// conversions, display texts, filter designs) must come out the same.
#include <cfenv>

namespace vsthost {

class TRoundingGuard {
 public:
  TRoundingGuard() noexcept : FSaved(std::fegetround()) {
    if (FSaved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~TRoundingGuard() {
    if (FSaved != FE_TONEAREST) std::fesetround(FSaved);
  }
  TRoundingGuard(const TRoundingGuard&) = delete;
  TRoundingGuard& operator=(const TRoundingGuard&) = delete;

 private:
  int FSaved;
};

}  // namespace vsthost
