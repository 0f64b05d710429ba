// The state extension: a round trip through streams that move any number of
// bytes a call, a record of the first format version that must load for
// good, and a table of byte strings that must be refused, leaving the
// instance as it was and playing on. The test program also runs under
// AddressSanitizer, which sees any read past what a stream gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/ParameterTable.h"
#include "tests/clap/ClapRenderSupport.h"
#include "tests/clap/ClapTestSupport.h"

namespace clap_test {
namespace {

using namespace grimlift;
using TBytes = std::vector<unsigned char>;

// Input 120, Output -35.5, Bypass 0, Tone 7, Stereo 1.
const std::vector<TParamChange> kSettings = {
    {0, kParamInput, 120.0}, {0, kParamOutput, -35.5}, {0, kParamTone, 7.0}, {0, kParamStereo, 1.0}};

void Set(TClapInstance& Instance, const std::vector<TParamChange>& Settings) {
  for (const TParamChange& s : Settings) Instance.SetByFlush(s.ParamId, s.Value);
}

std::vector<double> Values(const TClapInstance& Instance) {
  std::vector<double> values;
  for (TId id = 0; id < 5; ++id) values.push_back(Instance.Value(id));
  return values;
}

TBytes Record(std::uint16_t Version, std::uint16_t Count, const std::vector<float>& Values, const char* Magic = "GLFT") {
  TBytes bytes(Magic, Magic + 4);
  for (std::uint16_t v : {Version, Count}) {
    bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  for (float value : Values) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  }
  return bytes;
}

// The same instance afterwards sounds as one made with Settings does.
void ExpectSoundOf(TClapInstance& Instance, const std::vector<TParamChange>& Settings) {
  const TStereo<float> input = AsSamples<float>(TestSignal(44100));
  const auto blocks = Blocks(static_cast<std::uint32_t>(input[0].size()), 512);
  TFixture reference;
  ASSERT_TRUE(reference.Instance.Start(44100.0));
  Set(reference.Instance, Settings);
  ASSERT_TRUE(Instance.Start(44100.0));
  EXPECT_EQ(Difference(Render<float>(reference.Instance, input, blocks, Settings),
                       Render<float>(Instance, input, blocks, {})),
            "");
  Instance.Stop();
}

TEST(ClapState, RoundTripsThroughStreamsOfAnyStride) {
  TFixture saved;
  Set(saved.Instance, kSettings);
  const TBytes bytes = saved.Instance.SaveState();
  EXPECT_EQ(bytes, Record(1, 5, {120.0f, -35.5f, 0.0f, 7.0f, 1.0f}));
  for (std::size_t stride : {1u, 3u, 1000u}) {
    TFixture loaded;
    ASSERT_TRUE(loaded.Instance.LoadState(bytes, stride)) << stride;
    EXPECT_EQ(Values(loaded.Instance), Values(saved.Instance));
    // The host hears of the new values.
    EXPECT_EQ(loaded.Host.ParamsRescans, 1);
    EXPECT_EQ(loaded.Host.LastRescanFlags, kParamRescanValues);
    ExpectSoundOf(loaded.Instance, kSettings);
  }
}

TEST(ClapState, LoadsWhileActiveAndTakesEffectAtTheNextBlock) {
  TFixture saved;
  Set(saved.Instance, kSettings);
  TFixture f;
  ASSERT_TRUE(f.Instance.Start(44100.0));
  ASSERT_TRUE(f.Instance.LoadState(saved.Instance.SaveState()));
  EXPECT_EQ(Values(f.Instance), Values(saved.Instance));
  f.Instance.Stop();
  ExpectSoundOf(f.Instance, kSettings);
}

// A record of the first version, as it was written then, loads for good;
// records with fewer values (an older version) or more (a newer one) keep
// what they can.
TEST(ClapState, ReadsRecordsAcrossVersions) {
  struct TCase {
    TBytes Bytes;
    std::vector<double> Values;
  };
  const TCase cases[] = {
      {{'G', 'L', 'F', 'T', 1, 0, 5, 0, 0, 0, 0xF0, 0x42, 0, 0, 0x0E, 0xC2, 0, 0, 0, 0, 0, 0, 0xE0, 0x40, 0, 0, 0x80, 0x3F},
       {120.0, -35.5, 0.0, 7.0, 1.0}},
      {Record(1, 2, {-20.0f, 10.0f}), {-20.0, 10.0, 0.0, 0.0, 0.0}},
      {Record(1, 0, {}), {0.0, 0.0, 0.0, 0.0, 0.0}},
      {Record(1, 7, {1.0f, 2.0f, 1.0f, 3.0f, 0.0f, 123.0f, -1e30f}), {1.0, 2.0, 1.0, 3.0, 0.0}},
      // Values beyond the ranges are held as the host's would be.
      {Record(1, 5, {900.0f, -900.0f, 0.5f, 20.0f, 0.75f}), {200.0, -100.0, 0.0, 15.0, 1.0}},
  };
  for (const TCase& c : cases) {
    TFixture f;
    Set(f.Instance, kSettings);
    ASSERT_TRUE(f.Instance.LoadState(c.Bytes, 1));
    EXPECT_EQ(Values(f.Instance), c.Values);
  }
}

TEST(ClapState, RefusesBadRecordsAndStaysAsItWas) {
  const TBytes good = Record(1, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<std::pair<std::string, TBytes>> bad = {
      {"empty", {}},
      {"one byte more", [&] { TBytes b = good; b.push_back(0); return b; }()},
      {"a kilobyte more", [&] { TBytes b = good; b.resize(b.size() + 1024, 0xAB); return b; }()},
      {"magic", Record(1, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f}, "GLFX")},
      {"lower-case magic", Record(1, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f}, "glft")},
      {"version 0", Record(0, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f})},
      {"version 2", Record(2, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f})},
      {"version 256", Record(256, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f})},
      {"count 65", Record(1, 65, std::vector<float>(65, 1.0f))},
      {"count 65535, five values", Record(1, 65535, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f})},
      {"count 64, five values", Record(1, 64, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f})},
      {"count 4, five values", Record(1, 4, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f})},
      {"NaN", Record(1, 5, {10.0f, nan, 0.0f, -3.0f, 1.0f})},
      {"infinity", Record(1, 5, {10.0f, 20.0f, 0.0f, inf, 1.0f})},
      {"NaN past the known values", Record(1, 6, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f, nan})},
      {"text", TBytes{'I', 'n', 'p', 'u', 't', '=', '1', '2', '0'}},
  };
  for (std::size_t n = 1; n < good.size(); ++n) bad.push_back({"first " + std::to_string(n) + " bytes", TBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))});
  std::uint32_t random = 12345;
  for (int i = 0; i < 20; ++i) {
    TBytes garbage(static_cast<std::size_t>(i * 3));
    for (auto& b : garbage) b = static_cast<unsigned char>((random = random * 1103515245u + 12345u) >> 24);
    if (i % 2 == 0 && garbage.size() >= 4) std::memcpy(garbage.data(), "GLFT", 4);
    bad.push_back({"garbage " + std::to_string(i), garbage});
  }
  for (const auto& [name, bytes] : bad) {
    for (std::size_t stride : {1u, 1000u}) {
      TFixture f;
      Set(f.Instance, kSettings);
      EXPECT_FALSE(f.Instance.LoadState(bytes, stride)) << name;
      EXPECT_EQ(f.Instance.Value(kParamInput), 120.0) << name;
      EXPECT_EQ(f.Instance.Value(kParamStereo), 1.0) << name;
      EXPECT_EQ(f.Host.ParamsRescans, 0) << name;
    }
  }
  // And plays on as it was.
  TFixture f;
  Set(f.Instance, kSettings);
  ASSERT_FALSE(f.Instance.LoadState(Record(1, 5, {10.0f, nan, 0.0f, -3.0f, 1.0f})));
  ExpectSoundOf(f.Instance, kSettings);
}

// Streams that fail, stall or claim more than they were asked for.
TEST(ClapState, StreamsThatMisbehaveAreAnsweredWithFalse) {
  struct TSource {
    TBytes Bytes;
    std::size_t At = 0;
    std::int64_t Answer = 0;  // after the first Bytes.size() bytes: this
    std::uint64_t Reach = 0;  // the furthest byte a read asked for
  };
  const auto read = [](const TInputStream* S, void* Data, std::uint64_t Size) -> std::int64_t {
    auto& src = *static_cast<TSource*>(S->ctx);
    src.Reach = std::max<std::uint64_t>(src.Reach, src.At + Size);
    if (src.At >= src.Bytes.size()) return src.Answer;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(Size), 1);
    std::memcpy(Data, src.Bytes.data() + src.At, n);
    src.At += n;
    return static_cast<std::int64_t>(n);
  };
  TFixture f;
  Set(f.Instance, kSettings);
  const auto* state = f.Instance.Extension<TPluginState>(kExtState);
  const TBytes good = Record(1, 5, {10.0f, 20.0f, 0.0f, -3.0f, 1.0f});
  // An error mid-record, and a stream that claims more bytes than asked.
  for (std::int64_t answer : {std::int64_t{-1}, std::int64_t{5}}) {
    TSource source{TBytes(good.begin(), good.begin() + 9), 0, answer};
    TInputStream stream{&source, read};
    EXPECT_FALSE(state->load(f.Instance.Plugin(), &stream)) << answer;
  }
  // An error in place of the end.
  TSource errorAtEnd{good, 0, -1};
  TInputStream stream{&errorAtEnd, read};
  EXPECT_FALSE(state->load(f.Instance.Plugin(), &stream));
  EXPECT_EQ(f.Instance.Value(kParamInput), 120.0);
  // A good record asks for its own bytes and one more, no further.
  TSource counted{good, 0, 0};
  stream.ctx = &counted;
  EXPECT_TRUE(state->load(f.Instance.Plugin(), &stream));
  EXPECT_EQ(counted.Reach, good.size() + 1);
  EXPECT_EQ(counted.At, good.size());
  TInputStream noRead{&counted, nullptr};
  EXPECT_FALSE(state->load(f.Instance.Plugin(), &noRead));
  EXPECT_FALSE(state->load(f.Instance.Plugin(), nullptr));

  struct TSink {
    TBytes Bytes;
    std::int64_t Answer;  // bytes taken a call; 0 or -1 for none
  };
  const auto write = [](const TOutputStream* S, const void* Data, std::uint64_t Size) -> std::int64_t {
    auto& sink = *static_cast<TSink*>(S->ctx);
    if (sink.Answer <= 0) return sink.Answer;
    const auto n = std::min<std::uint64_t>(Size, static_cast<std::uint64_t>(sink.Answer));
    sink.Bytes.insert(sink.Bytes.end(), static_cast<const unsigned char*>(Data), static_cast<const unsigned char*>(Data) + n);
    return static_cast<std::int64_t>(n);
  };
  for (std::int64_t answer : {std::int64_t{1}, std::int64_t{7}}) {
    TSink sink{{}, answer};
    TOutputStream out{&sink, write};
    EXPECT_TRUE(state->save(f.Instance.Plugin(), &out));
    EXPECT_EQ(sink.Bytes, good) << answer;
  }
  for (std::int64_t answer : {std::int64_t{0}, std::int64_t{-1}}) {
    TSink sink{{}, answer};
    TOutputStream out{&sink, write};
    EXPECT_FALSE(state->save(f.Instance.Plugin(), &out)) << answer;
  }
  TOutputStream noWrite{nullptr, nullptr};
  EXPECT_FALSE(state->save(f.Instance.Plugin(), &noWrite));
  EXPECT_FALSE(state->save(f.Instance.Plugin(), nullptr));
}

}  // namespace
}  // namespace clap_test
