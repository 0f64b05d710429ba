#include "formats/vst3/StateStream.h"

#include <array>
#include <cmath>
#include <cstring>

namespace grimlift::vst3 {

namespace {

using TStateBytes = std::array<uint8, kStateSize>;

void PutWord(uint8* At, uint64 Word, int Bytes) noexcept {
  for (int i = 0; i < Bytes; ++i) At[i] = static_cast<uint8>(Word >> (8 * i));
}

uint64 GetWord(const uint8* At, int Bytes) noexcept {
  uint64 word = 0;
  for (int i = 0; i < Bytes; ++i) word |= uint64{At[i]} << (8 * i);
  return word;
}

// Reads Size bytes into Buffer. Each call must move at least one byte and
// no more than asked (a stream that claims more has written nowhere we
// could check, and is not trusted further).
bool ReadExactly(IBStream& Stream, uint8* Buffer, int32 Size) noexcept {
  for (int32 done = 0; done < Size;) {
    int32 moved = 0;
    if (Stream.read(Buffer + done, Size - done, &moved) != kResultOk) return false;
    if (moved <= 0 || moved > Size - done) return false;
    done += moved;
  }
  return true;
}

bool WriteExactly(IBStream& Stream, uint8* Buffer, int32 Size) noexcept {
  for (int32 done = 0; done < Size;) {
    int32 moved = 0;
    if (Stream.write(Buffer + done, Size - done, &moved) != kResultOk) return false;
    if (moved <= 0 || moved > Size - done) return false;
    done += moved;
  }
  return true;
}

}  // namespace

bool WriteState(IBStream& Stream, const TNormalizedValues& Values) noexcept {
  TStateBytes bytes{};
  std::memcpy(bytes.data(), kStateMagic, 4);
  PutWord(&bytes[4], kStateVersion, 4);
  PutWord(&bytes[8], kParameterCount, 4);
  for (std::size_t p = 0; p < Values.size(); ++p) {
    uint64 word = 0;
    std::memcpy(&word, &Values[p], 8);
    PutWord(&bytes[12 + 8 * p], word, 8);
  }
  return WriteExactly(Stream, bytes.data(), kStateSize);
}

bool ReadState(IBStream& Stream, TNormalizedValues& Values) noexcept {
  TStateBytes bytes{};
  // The header first: a stream holding something else is not read further.
  if (!ReadExactly(Stream, bytes.data(), 12)) return false;
  if (std::memcmp(bytes.data(), kStateMagic, 4) != 0 || GetWord(&bytes[4], 4) != kStateVersion ||
      GetWord(&bytes[8], 4) != kParameterCount) {
    return false;
  }
  if (!ReadExactly(Stream, &bytes[12], kStateSize - 12)) return false;
  TNormalizedValues read{};
  for (std::size_t p = 0; p < read.size(); ++p) {
    const uint64 word = GetWord(&bytes[12 + 8 * p], 8);
    std::memcpy(&read[p], &word, 8);
    if (!(read[p] >= 0.0 && read[p] <= 1.0)) return false;
  }
  Values = read;
  return true;
}

}  // namespace grimlift::vst3
