// The DSP binary's entries as a host calls them, loaded with dlopen from
// the bundle: instantiate (and what it refuses), connect_port with null and
// moving buffers, run with 0 frames and any block size, in place or not,
// activate/deactivate cycles, cleanup. The test build runs them under
// AddressSanitizer too.
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kPorts = 9;
enum : std::uint32_t { kInL, kInR, kOutL, kOutR, kInput, kOutput, kEnabled, kTone, kStereo };

const LV2_Descriptor* Descriptor() {
  static void* library = dlopen(GRIMLIFT_LV2_BUNDLE "/Grimlift_dsp.so", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
  return entry ? entry(0) : nullptr;
}

struct TPlugin {
  explicit TPlugin(double Rate) : D(Descriptor()) { Handle = D ? D->instantiate(D, Rate, GRIMLIFT_LV2_BUNDLE, nullptr) : nullptr; }
  ~TPlugin() {
    if (Handle) D->cleanup(Handle);
  }
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;
  void Connect(std::uint32_t Port, void* Data) { D->connect_port(Handle, Port, Data); }
  void ConnectControls() {
    for (std::uint32_t p = kInput; p <= kStereo; ++p) Connect(p, &Controls[p - kInput]);
  }
  const LV2_Descriptor* D;
  LV2_Handle Handle = nullptr;
  float Controls[5] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

std::vector<float> Signal(std::size_t Frames, int Channel) {
  std::vector<float> s(Frames);
  for (std::size_t i = 0; i < Frames; ++i) {
    s[i] = static_cast<float>(0.4 * std::sin(0.031 * (Channel + 1) * static_cast<double>(i)) *
                              std::exp(-static_cast<double>(i) / 900.0));
  }
  return s;
}

TEST(Lv2Entries, DescribeOnePluginAndRefuseRatesTheVstBuildRefuses) {
  const LV2_Descriptor* d = Descriptor();
  ASSERT_NE(d, nullptr) << dlerror();
  EXPECT_STREQ(d->URI, "https://velmo.example/lv2/grimlift");
  for (double rate : {0.0, -44100.0, 3999.0, 10000001.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    TPlugin plugin(rate);
    EXPECT_EQ(plugin.Handle, nullptr) << rate;
  }
  for (double rate : {4000.0, 44100.0, 10000000.0}) {
    TPlugin plugin(rate);
    EXPECT_NE(plugin.Handle, nullptr) << rate;
  }
}

TEST(Lv2Entries, SurviveNullPortsZeroFramesAndActivationCycles) {
  TPlugin plugin(48000.0);
  ASSERT_NE(plugin.Handle, nullptr);
  std::vector<float> in = Signal(64, 0), out(64, 7.0f);
  plugin.D->run(plugin.Handle, 16);  // nothing connected
  plugin.Connect(kInL, in.data());
  plugin.Connect(kOutL, out.data());
  plugin.Connect(kPorts, in.data());  // no such port
  plugin.Connect(1000, nullptr);
  plugin.D->run(plugin.Handle, 64);  // the right channel unconnected: nothing written
  EXPECT_EQ(out, std::vector<float>(64, 7.0f));
  plugin.Connect(kInR, in.data());
  plugin.Connect(kOutR, out.data());
  for (int cycle = 0; cycle < 3; ++cycle) {
    plugin.D->activate(plugin.Handle);
    std::fill(out.begin(), out.end(), 7.0f);
    plugin.D->run(plugin.Handle, 0);
    EXPECT_EQ(out, std::vector<float>(64, 7.0f));
    plugin.D->run(plugin.Handle, 64);
    plugin.D->deactivate(plugin.Handle);
  }
  for (float v : out) EXPECT_TRUE(std::isfinite(v));
  // Each activation starts afresh: the same block renders the same.
  std::vector<float> again(64);
  plugin.Connect(kOutL, again.data());
  plugin.D->activate(plugin.Handle);
  plugin.D->run(plugin.Handle, 64);
  plugin.Connect(kOutL, out.data());
  plugin.D->run(plugin.Handle, 64);  // the tail of the block before goes on
  EXPECT_NE(out, again);
  plugin.D->deactivate(plugin.Handle);
  plugin.D->activate(plugin.Handle);
  plugin.D->run(plugin.Handle, 64);
  EXPECT_EQ(out, again);
  plugin.Connect(kOutL, nullptr);
  plugin.D->run(plugin.Handle, 64);
}

struct TBlocks {
  const char* Name;
  std::vector<std::uint32_t> Sizes;  // repeated until the signal ends
  bool InPlace;
};

class Lv2Blocks : public ::testing::TestWithParam<TBlocks> {};

// The same output, bit for bit, whatever the blocks, wherever the buffers.
TEST_P(Lv2Blocks, EqualOneWholeBlock) {
  constexpr std::size_t kFrames = 3000;
  const std::vector<float> inL = Signal(kFrames, 0), inR = Signal(kFrames, 1);
  auto render = [&](const TBlocks& Blocks) {
    TPlugin plugin(44100.0);
    EXPECT_NE(plugin.Handle, nullptr);
    plugin.Controls[0] = 150.0f;  // input
    plugin.Controls[3] = 9.0f;    // tone
    plugin.Controls[4] = 1.0f;    // stereo
    plugin.ConnectControls();
    plugin.D->activate(plugin.Handle);
    std::vector<float> outL(kFrames), outR(kFrames);
    std::vector<float> workL = inL, workR = inR;
    std::size_t done = 0;
    for (std::size_t b = 0; done < kFrames; ++b) {
      const std::size_t n = std::min<std::size_t>(Blocks.Sizes[b % Blocks.Sizes.size()], kFrames - done);
      // Buffers of their own for every block, as a host's ring of them.
      std::vector<float> l(inL.begin() + done, inL.begin() + done + n), r(inR.begin() + done, inR.begin() + done + n);
      std::vector<float> ol(n, -1.0f), orr(n, -1.0f);
      plugin.Connect(kInL, l.data());
      plugin.Connect(kInR, r.data());
      plugin.Connect(kOutL, Blocks.InPlace ? l.data() : ol.data());
      plugin.Connect(kOutR, Blocks.InPlace ? r.data() : orr.data());
      plugin.D->run(plugin.Handle, static_cast<std::uint32_t>(n));
      std::copy_n(Blocks.InPlace ? l.begin() : ol.begin(), n, outL.begin() + done);
      std::copy_n(Blocks.InPlace ? r.begin() : orr.begin(), n, outR.begin() + done);
      done += n;
    }
    plugin.D->deactivate(plugin.Handle);
    outL.insert(outL.end(), outR.begin(), outR.end());
    return outL;
  };
  const std::vector<float> whole = render({"Whole", {kFrames}, false});
  const std::vector<float> blocks = render(GetParam());
  ASSERT_EQ(whole.size(), blocks.size());
  EXPECT_EQ(std::memcmp(whole.data(), blocks.data(), whole.size() * sizeof(float)), 0);
  EXPECT_NE(whole, std::vector<float>(whole.size(), 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Lv2Blocks,
                         ::testing::Values(TBlocks{"OneFrame", {1}, false}, TBlocks{"OneFrameInPlace", {1}, true},
                                           TBlocks{"Mixed", {7, 64, 1, 500, 129}, false},
                                           TBlocks{"MixedInPlace", {7, 64, 1, 500, 129}, true},
                                           TBlocks{"WholeInPlace", {3000}, true}),
                         [](const auto& param) { return std::string(param.param.Name); });

// Control values a host may send: enabled at 0 passes the input through,
// NaN keeps the previous setting, values beyond the ends are clamped.
TEST(Lv2Entries, ControlValuesAreMadeSafeAndBypassPassesThrough) {
  constexpr std::size_t kFrames = 256;
  const std::vector<float> in = Signal(kFrames, 0);
  auto run = [&](std::array<float, 5> Controls, std::array<float, 5> Before) {
    TPlugin plugin(96000.0);
    std::copy(Before.begin(), Before.end(), plugin.Controls);
    plugin.ConnectControls();
    std::vector<float> l = in, r = in, ol(kFrames), orr(kFrames);
    plugin.Connect(kInL, l.data());
    plugin.Connect(kInR, r.data());
    plugin.Connect(kOutL, ol.data());
    plugin.Connect(kOutR, orr.data());
    plugin.D->run(plugin.Handle, 0);  // the settings before take effect
    std::copy(Controls.begin(), Controls.end(), plugin.Controls);
    plugin.D->run(plugin.Handle, kFrames);
    return ol;
  };
  const float nan = std::nanf("");
  EXPECT_EQ(run({0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}), in);
  EXPECT_EQ(run({0, 0, 0.25f, 0, 0}, {0, 0, 1, 0, 0}), in);  // Bypass 0.75, made 1
  EXPECT_NE(run({0, 0, 0.5f, 0, 0}, {0, 0, 1, 0, 0}), in);   // Bypass 0.5, made 0
  EXPECT_EQ(run({nan, nan, nan, nan, nan}, {120, -30, 1, 5, 1}), run({120, -30, 1, 5, 1}, {0, 0, 1, 0, 0}));
  EXPECT_EQ(run({900, -1e30f, 7, 99, 3}, {0, 0, 1, 0, 0}), run({200, -100, 1, 15, 1}, {0, 0, 1, 0, 0}));
}

}  // namespace
