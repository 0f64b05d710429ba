// The state record (ClapState.h) and the state extension.
#include "formats/clap/ClapState.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "formats/clap/ClapParamValues.h"
#include "formats/common/EntryFpGuard.h"

namespace grimlift::clap {
namespace {

// Turns the parameter values into the versioned little-endian record and back, and hands both
// directions to the host as the state extension. The byte helpers set the byte order in code, so
// the record is the same on any machine. ReadExactly and the write loop cope with streams that
// move only a few bytes per call. ReadState checks the whole record before it touches the caller's
// values. StateLoad passes an accepted record to LoadValues, and StateSave writes what Values()
// returns.
void PutU16(unsigned char* At, std::uint16_t Value) {
  At[0] = static_cast<unsigned char>(Value & 0xFFu);
  At[1] = static_cast<unsigned char>(Value >> 8);
}

std::uint16_t GetU16(const unsigned char* At) { return static_cast<std::uint16_t>(At[0] | (At[1] << 8)); }

void PutF32(unsigned char* At, float Value) {
  const auto bits = std::bit_cast<std::uint32_t>(Value);
  for (int i = 0; i < 4; ++i) At[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float GetF32(const unsigned char* At) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(At[i]) << (8 * i);
  return std::bit_cast<float>(bits);
}

// Fails on a read error (negative), on an early end (zero), or on a count larger than was asked
// for, so got never goes past Size.
bool ReadExactly(const TInputStream* Stream, unsigned char* Buffer, std::size_t Size) {
  std::size_t got = 0;
  while (got < Size) {
    const std::int64_t n = Stream->read(Stream, Buffer + got, Size - got);
    if (n <= 0 || static_cast<std::uint64_t>(n) > Size - got) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Only a read of zero counts as the end. A trailing byte or an error both refuse the record.
bool AtEnd(const TInputStream* Stream) {
  unsigned char extra;
  return Stream->read(Stream, &extra, 1) == 0;
}

}  // namespace

bool WriteState(const TOutputStream* Stream, const TParameterValues& Values) noexcept {
  if (Stream == nullptr || Stream->write == nullptr) return false;
  // For five parameters the record is 8 + 4 × 5 = 28 bytes.
  std::array<unsigned char, kStateHeaderSize + 4 * kParameterCount> record{};
  std::memcpy(record.data(), kStateMagic, sizeof kStateMagic);
  PutU16(record.data() + 4, kStateVersion);
  PutU16(record.data() + 6, static_cast<std::uint16_t>(kParameterCount));
  for (std::size_t p = 0; p < Values.size(); ++p) PutF32(record.data() + kStateHeaderSize + 4 * p, Values[p]);
  std::size_t sent = 0;
  while (sent < record.size()) {
    const std::int64_t n = Stream->write(Stream, record.data() + sent, record.size() - sent);
    // Same rule as ReadExactly: zero means the stream took nothing, and more than was offered is
    // treated as an error.
    if (n <= 0 || static_cast<std::uint64_t>(n) > record.size() - sent) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadState(const TInputStream* Stream, TParameterValues& Values) noexcept {
  if (Stream == nullptr || Stream->read == nullptr) return false;
  unsigned char header[kStateHeaderSize];
  if (!ReadExactly(Stream, header, sizeof header)) return false;
  if (std::memcmp(header, kStateMagic, sizeof kStateMagic) != 0 || GetU16(header + 4) != kStateVersion) return false;
  const std::uint16_t count = GetU16(header + 6);
  // Bounding count keeps 4 × count within body's 256 bytes.
  if (count > kMaxStateValues) return false;
  unsigned char body[4 * kMaxStateValues];
  if (!ReadExactly(Stream, body, 4u * count) || !AtEnd(Stream)) return false;

  // Filled in a local array, so a refusal partway through leaves Values as it was.
  TParameterValues values;
  for (int p = 0; p < kParameterCount; ++p) {
    const std::size_t at = static_cast<std::size_t>(p);
    values[at] = kParameters[at].Default;
    // With count 3, parameters 3 and 4 keep their defaults.
    if (p >= count) continue;
    const float stored = GetF32(body + 4 * at);
    if (!std::isfinite(stored) || !PlainToParameter(p, stored, values[at])) return false;
  }
  // Values for parameters this version doesn't know are only checked for finiteness and then
  // dropped.
  for (std::size_t p = kParameterCount; p < count; ++p) {
    if (!std::isfinite(GetF32(body + 4 * p))) return false;
  }
  Values = values;
  return true;
}

namespace {

bool StateSave(const TPlugin* Plugin, const TOutputStream* Stream) {
  const TClapPlugin* self = TClapPlugin::From(Plugin);
  return self != nullptr && WriteState(Stream, self->Values());
}

bool StateLoad(const TPlugin* Plugin, const TInputStream* Stream) {
  const fpu::TEntryFpGuard fp;
  TClapPlugin* self = TClapPlugin::From(Plugin);
  TParameterValues values;
  if (self == nullptr || !ReadState(Stream, values)) return false;
  self->LoadValues(values);
  return true;
}

}  // namespace

constinit const TPluginState kStateExtension{&StateSave, &StateLoad};

}  // namespace grimlift::clap
