// The processor's state: saved and loaded between instances (the
// controller follows it), through streams that move one byte per call;
// every malformed byte string refused with the instance left as it was and
// nothing read beyond the state; and a value set while the host is not
// processing is in the next state saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {
namespace {

using namespace grimlift;

std::vector<uint8> StateBytes(uint32 Version, uint32 Count, const std::vector<double>& Values) {
  std::vector<uint8> bytes = {'G', 'L', 'v', '3'};
  const auto put = [&](uint64 Word, int Size) {
    for (int i = 0; i < Size; ++i) bytes.push_back(static_cast<uint8>(Word >> (8 * i)));
  };
  put(Version, 4);
  put(Count, 4);
  for (const double v : Values) {
    uint64 word = 0;
    std::memcpy(&word, &v, 8);
    put(word, 8);
  }
  return bytes;
}

const std::vector<double> kSet = {0.875, 0.25, 1.0, 0.0625, 1.0};

void SetThrough(TPlugin& Plugin, const std::vector<double>& Values) {
  TParameterChanges changes;
  for (std::size_t p = 0; p < Values.size(); ++p) changes.Add(static_cast<ParamID>(p), 0, Values[p]);
  ASSERT_EQ(Plugin.Flush(changes), kResultOk);
}

std::vector<double> ControllerValues(TPlugin& Plugin) {
  std::vector<double> values;
  for (int p = 0; p < kParameterCount; ++p) values.push_back(Plugin.Controller->getParamNormalized(static_cast<ParamID>(p)));
  return values;
}

TEST(Vst3State, HoldsTheFiveValuesInItsOwnFormat) {
  TPlugin plugin;
  plugin.Start(44100);
  SetThrough(plugin, kSet);
  EXPECT_EQ(plugin.SaveState(), StateBytes(1, 5, kSet));
}

// A second instance loaded with the first one's state saves the same bytes
// and sounds the same; its controller reports the values. Streams that move
// one byte per call are read and written all the same.
TEST(Vst3State, TravelsBetweenInstances) {
  TPlugin first;
  first.Start(44100);
  SetThrough(first, kSet);
  TMemoryStream saved({}, 1);
  ASSERT_EQ(first.Component->getState(&saved), kResultOk);
  EXPECT_EQ(saved.Bytes(), first.SaveState());

  TPlugin second;
  ASSERT_EQ(second.LoadState(saved.Bytes(), 1), kResultOk);
  TMemoryStream forController(saved.Bytes(), 1);
  ASSERT_EQ(second.Controller->setComponentState(&forController), kResultOk);
  EXPECT_EQ(ControllerValues(second), kSet);
  EXPECT_EQ(second.SaveState(), saved.Bytes());
  EXPECT_TRUE(second.Handler.Calls.empty()) << "the controller told the host of the state it was given";

  second.Start(44100);
  TStereo<float> input{std::vector<float>(3000), std::vector<float>(3000)};
  for (std::size_t i = 0; i < input.Frames(); ++i) input.Left[i] = input.Right[i] = std::sin(0.05f * static_cast<float>(i));
  const TStereo<float> a = Render(first, input, 128, {});
  const TStereo<float> b = Render(second, input, 128, {});
  EXPECT_EQ(std::memcmp(a.Left.data(), b.Left.data(), a.Frames() * sizeof(float)), 0);
}

// Whatever the bytes, a refused state changes nothing, and the reader
// stops at what the stream gave it.
TEST(Vst3State, MalformedBytesAreRefusedAndChangeNothing) {
  const std::vector<uint8> good = StateBytes(1, 5, kSet);
  std::vector<std::pair<std::string, std::vector<uint8>>> cases;
  for (std::size_t n = 0; n < good.size(); ++n) {
    cases.emplace_back("cut to " + std::to_string(n), std::vector<uint8>(good.begin(), good.begin() + static_cast<long>(n)));
  }
  std::vector<uint8> magic = good;
  magic[0] = 'g';
  cases.emplace_back("another magic", magic);
  cases.emplace_back("version 2", StateBytes(2, 5, kSet));
  cases.emplace_back("version 0", StateBytes(0, 5, kSet));
  cases.emplace_back("four values", StateBytes(1, 4, {0.5, 0.5, 0, 0.5}));
  cases.emplace_back("six values", StateBytes(1, 6, {0.5, 0.5, 0, 0.5, 0, 0}));
  cases.emplace_back("count far too high", StateBytes(1, 0xFFFFFFFFu, kSet));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, inf, -inf, 1.0000001, -0.0001, 1e300}) {
    std::vector<double> values = kSet;
    values[3] = bad;
    cases.emplace_back("value " + std::to_string(bad), StateBytes(1, 5, values));
  }
  std::mt19937 random(7);
  for (int n = 0; n < 20; ++n) {
    std::vector<uint8> garbage(static_cast<std::size_t>(random() % 80));
    for (uint8& b : garbage) b = static_cast<uint8>(random());
    if (n % 2 == 0 && garbage.size() >= 12) std::memcpy(garbage.data(), good.data(), 12);  // a good header
    cases.emplace_back("garbage " + std::to_string(n), garbage);
  }

  TPlugin plugin;
  plugin.Start(44100);
  const std::vector<uint8> before = plugin.SaveState();
  for (const auto& [name, bytes] : cases) {
    for (const int32 perCall : {0, 1}) {
      TMemoryStream stream(bytes, perCall);
      EXPECT_NE(plugin.Component->setState(&stream), kResultOk) << name;
      EXPECT_LE(stream.Position(), static_cast<int64>(bytes.size())) << name;
      TMemoryStream forController(bytes, perCall);
      EXPECT_NE(plugin.Controller->setComponentState(&forController), kResultOk) << name;
    }
    EXPECT_EQ(plugin.SaveState(), before) << name;
    EXPECT_EQ(ControllerValues(plugin), std::vector<double>({0.5, 0.5, 0.0, 0.5, 0.0})) << name;
  }
  // Still whole: it takes a good state, and plays.
  EXPECT_EQ(plugin.LoadState(good), kResultOk);
  EXPECT_EQ(plugin.SaveState(), good);
}

// The state sits among other data in a host's stream: exactly its own bytes
// are read, from where the stream stands, and the rest is left.
TEST(Vst3State, ReadsOnlyItsOwnBytes) {
  std::vector<uint8> bytes = {1, 2, 3};
  const std::vector<uint8> good = StateBytes(1, 5, kSet);
  bytes.insert(bytes.end(), good.begin(), good.end());
  bytes.insert(bytes.end(), {'G', 'L', 'v', '3', 9, 9});
  TPlugin plugin;
  TMemoryStream stream(bytes);
  stream.seek(3, kIBSeekSet, nullptr);
  ASSERT_EQ(plugin.Component->setState(&stream), kResultOk);
  EXPECT_EQ(stream.Position(), 3 + static_cast<int64>(good.size()));
  EXPECT_EQ(plugin.SaveState(), good);
}

// Values set while the host does not process reach the next saved state:
// through a call without audio (before the first start, and after a stop),
// and through the controller alone (which tells the processor over the
// connection). While processing, the controller's value waits for the
// host's change in process().
TEST(Vst3State, ValueSetWhileNotProcessingIsSaved) {
  {
    TPlugin neverStarted;
    SetThrough(neverStarted, kSet);
    EXPECT_EQ(neverStarted.SaveState(), StateBytes(1, 5, kSet));
  }
  {
    TPlugin stopped;
    stopped.Start(44100);
    stopped.Stop();
    SetThrough(stopped, kSet);
    EXPECT_EQ(stopped.SaveState(), StateBytes(1, 5, kSet));
  }
  TPlugin plugin;
  for (std::size_t p = 0; p < kSet.size(); ++p) plugin.Controller->setParamNormalized(static_cast<ParamID>(p), kSet[p]);
  EXPECT_EQ(plugin.SaveState(), StateBytes(1, 5, kSet));
  EXPECT_EQ(TMessage::Alive.load(), 0);

  plugin.Start(44100);
  plugin.Controller->setParamNormalized(kParamTone, 1.0);
  EXPECT_EQ(plugin.SaveState(), StateBytes(1, 5, kSet));
  TParameterChanges tone;
  tone.Add(kParamTone, 0, 1.0);
  plugin.Flush(tone);
  EXPECT_EQ(plugin.SaveState(), StateBytes(1, 5, {0.875, 0.25, 1.0, 1.0, 1.0}));
}

// A state loaded while processing takes effect at the next block's start.
TEST(Vst3State, LoadedWhileProcessingTakesEffectAtTheNextBlock) {
  TPlugin plugin;
  plugin.Start(44100);
  TStereo<float> input{std::vector<float>(256, 0.25f), std::vector<float>(256, -0.5f)};
  EXPECT_NE(Render(plugin, input, 256, {}).Left, input.Left);
  ASSERT_EQ(plugin.LoadState(StateBytes(1, 5, {0.5, 0.5, 1.0, 0.5, 1.0})), kResultOk);
  const TStereo<float> bypassed = Render(plugin, input, 256, {});
  EXPECT_EQ(bypassed.Left, input.Left);
  EXPECT_EQ(bypassed.Right, input.Right);
}

}  // namespace
}  // namespace vst3_test
