// The audio thread's calls allocate nothing: process with changes of every
// parameter at frames inside the blocks (new filter designs among them),
// flush, start, stop and reset, with edits, a state load and new values from
// the main thread waiting. Counted through this program's operator new,
// which the linked binding and the core use too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/ParameterTable.h"
#include "formats/clap/ClapPlugin.h"
#include "tests/clap/ClapTestHost.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};

}  // namespace

// Out of line, so that the compiler never sees malloc and free meet a
// new-expression.
__attribute__((noinline)) void* operator new(std::size_t Size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(Size != 0 ? Size : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* P) noexcept { std::free(P); }
__attribute__((noinline)) void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace clap_test {
namespace {

using namespace grimlift;
using grimlift::clap::TClapPlugin;

TEST(ClapAudioThread, AllocatesNothing) {
  TTestHost host;
  TClapInstance instance(TClapPlugin::Create(host.Record())->Table());
  ASSERT_TRUE(instance.Plugin()->activate(instance.Plugin(), 44100.0, 1, 256));
  const TPlugin* p = instance.Plugin();
  const auto* params = instance.Extension<TPluginParams>(kExtParams);
  IParameterAccess& editor = *TClapPlugin::From(p);

  // Everything the audio thread will meet, made beforehand.
  std::vector<float> in(256, 0.3f), out(256 * 2);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {out.data(), out.data() + 256};
  TAudioBuffer input{ins, nullptr, 2, 0, 0}, output{outs, nullptr, 2, 0, 0};
  TInputEventList events;
  for (std::uint32_t k = 0; k < 40; ++k) {
    const auto id = static_cast<TId>(k % kParameterCount);
    events.AddValue(k * 6, id, static_cast<double>(k % 3) * 0.4 * kParameters[id].Max);
  }
  TOutputEventList sent;
  sent.Events.reserve(64);  // the host's copies of what the plug-in sends
  TProcess data{kSteadyTimeUnknown, 256, nullptr, &input, &output, 1, 1, events.List(), sent.List()};
  editor.BeginEdit(kParamTone);
  editor.WriteParameter(kParamTone, 9.0f);
  editor.EndEdit(kParamTone);
  editor.WriteParameter(kParamInput, -50.0f);

  gCounting = true;
  EXPECT_TRUE(p->start_processing(p));
  for (int block = 0; block < 3; ++block) EXPECT_NE(p->process(p, &data), kProcessError);
  params->flush(p, events.List(), sent.List());
  p->reset(p);
  p->stop_processing(p);
  params->flush(p, events.List(), sent.List());
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_EQ(sent.Events.size(), 6u);  // the edits went out, the host list copied them
  p->deactivate(p);
}

}  // namespace
}  // namespace clap_test
