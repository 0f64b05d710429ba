#pragma once
// Who the VST 3 plug-in is: the factory's maker, the classes' names and
// categories, and the class ids.
//
// Class ids: the 128-bit FNV-1a hash (offset basis
// 6C62272E07BB014262B821756295C58D, prime 2^88 + 0x13B) of the text
// "https://velmo.example/grimlift#vst3-processor" (and "...#vst3-controller"),
// taken as the four words w1 w2 w3 w4 from its most significant end. The
// text never changes, so neither do the ids; the bytes of each id follow the
// platform's order (MakeUid), the 32-digit text form is the same everywhere.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/Identity.h"
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

inline constexpr const char* kVendor = identity::kMaker;
inline constexpr const char* kVendorUrl = identity::kVendorUrl;
inline constexpr const char* kVendorEmail = identity::kMakerEmail;
inline constexpr const char* kPluginName = identity::kProduct;
inline constexpr const char* kControllerName = "Grimlift Controller";
inline constexpr const char* kVersion = identity::kVersion;
inline constexpr const char* kSubCategories = "Fx|Distortion";
// The interface version these declarations follow; hosts show it.
inline constexpr const char* kSdkVersionText = "VST 3.7.14";

// The 128-bit FNV-1a hash of Text as hi:lo.
struct Hash128 {
  uint64 Hi;
  uint64 Lo;
};

constexpr Hash128 Fnv1a128(std::string_view Text) {
  Hash128 h{0x6C62272E07BB0142u, 0x62B821756295C58Du};
  constexpr uint64 kLowPrime = 0x13B;  // the prime is 2^88 + 0x13B
  for (const char c : Text) {
    h.Lo ^= static_cast<uint8>(c);
    // h * 2^88 adds (Lo << 24) to Hi; h * 0x13B is worked in 32-bit halves.
    const uint64 p0 = (h.Lo & 0xFFFFFFFFu) * kLowPrime;
    const uint64 p1 = (h.Lo >> 32) * kLowPrime;
    const uint64 low = p0 + (p1 << 32);
    const uint64 carry = (p1 >> 32) + (low < p0 ? 1u : 0u);
    h.Hi = h.Hi * kLowPrime + carry + (h.Lo << 24);
    h.Lo = low;
  }
  return h;
}

// The four words of an id (its text form, %08X each).
constexpr std::array<uint32, 4> ClassIdWords(std::string_view Name) {
  const Hash128 h = Fnv1a128(Name);
  return {static_cast<uint32>(h.Hi >> 32), static_cast<uint32>(h.Hi), static_cast<uint32>(h.Lo >> 32),
          static_cast<uint32>(h.Lo)};
}

constexpr Uid ClassId(std::string_view Name) {
  const std::array<uint32, 4> w = ClassIdWords(Name);
  return MakeUid(w[0], w[1], w[2], w[3]);
}

inline constexpr std::string_view kProcessorIdName = "https://velmo.example/grimlift#vst3-processor";
inline constexpr std::string_view kControllerIdName = "https://velmo.example/grimlift#vst3-controller";
inline constexpr Uid kProcessorClassId = ClassId(kProcessorIdName);
inline constexpr Uid kControllerClassId = ClassId(kControllerIdName);

// Published test values of FNV-1a 128: the empty text is the offset basis.
static_assert(Fnv1a128("").Hi == 0x6C62272E07BB0142u && Fnv1a128("").Lo == 0x62B821756295C58Du);
static_assert(Fnv1a128("a").Hi == 0xD228CB696F1A8CAFu && Fnv1a128("a").Lo == 0x78912B704E4A8964u);
static_assert(!(kProcessorClassId == kControllerClassId));
// The names the ids are made from start with the product's page.
static_assert(kProcessorIdName.starts_with(identity::kVendorUrl) && kControllerIdName.starts_with(identity::kVendorUrl));

}  // namespace grimlift::vst3
