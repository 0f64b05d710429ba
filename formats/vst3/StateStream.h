#pragma once
// The processor's state as bytes in a host's stream, little-endian:
//
//   offset  size  what
//   0       4     "GLv3"
//   4       4     version, 1
//   8       4     count of values that follow, 5
//   12      40    the five normalised values in table order, IEEE doubles
//
// A reader takes exactly these 52 bytes from where the stream stands (what
// comes before or after them is not Grimlift's) and answers false, leaving
// Values alone, for a stream that ends early or fails, another magic or
// version, a count other than five, or a value that is not a number in
// 0..1. Streams that move fewer bytes per call than asked, down to one, are
// read and written in as many calls as they need.
#include "formats/vst3/Parameters.h"
#include "formats/vst3/Vst3Abi.h"

namespace grimlift::vst3 {

inline constexpr char kStateMagic[4] = {'G', 'L', 'v', '3'};
inline constexpr uint32 kStateVersion = 1;
inline constexpr int32 kStateSize = 12 + 8 * kParameterCount;

bool WriteState(IBStream& Stream, const TNormalizedValues& Values) noexcept;
bool ReadState(IBStream& Stream, TNormalizedValues& Values) noexcept;

}  // namespace grimlift::vst3
