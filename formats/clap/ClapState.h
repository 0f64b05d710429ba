#pragma once
// The state a host saves with a project: the five parameter values in a
// small versioned record, little-endian throughout:
//
//   offset 0   4 bytes   "GLFT"
//          4   uint16    format version, 1
//          6   uint16    count of values, at most 64
//          8   count x   float32 (IEEE 754 bits): the values in parameter id order
//
// A record from a version with fewer parameters leaves the others at their
// defaults; one with more keeps the values of the parameters this version
// knows. Anything else is refused: another magic or format version, a
// count beyond 64, a value that is not finite, fewer bytes than the record
// announces or more after it.
#include <cstddef>
#include <cstdint>

#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapPlugin.h"

namespace grimlift::clap {

inline constexpr unsigned char kStateMagic[4] = {'G', 'L', 'F', 'T'};
inline constexpr std::uint16_t kStateVersion = 1;
inline constexpr std::uint16_t kMaxStateValues = 64;
inline constexpr std::size_t kStateHeaderSize = 8;

// Writes the record, however few bytes the stream takes a call. False when
// the stream reports an error or takes nothing.
bool WriteState(const TOutputStream* Stream, const TParameterValues& Values) noexcept;

// Reads one record, however few bytes the stream gives a call, and never
// asks for more than the record holds, plus one byte to see the stream end.
// The values come back as the parameters hold them (clamped, switches made
// whole); on false, Values is untouched.
bool ReadState(const TInputStream* Stream, TParameterValues& Values) noexcept;

}  // namespace grimlift::clap
