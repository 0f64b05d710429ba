// A host that writes every parameter from a thread of its own while the
// editor is open, its user-interface thread idles the editor and a third
// thread processes audio. Once the writes are over, the next idle shows
// the last values, and the only reports the host receives are the lever's
// (the switch writes Stereo when a host change moves it).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/editor_host/EditorHost.h"

namespace editor_host_test {
namespace {

using EditorConcurrencyTest = EditorHostTest;

TEST_F(EditorConcurrencyTest, HostWritesFromAnotherThreadShowAtTheNextIdle) {
  OpenAndSettle();
  const vst2::AEffect* effect = plugin->Effect();
  std::atomic<bool> writing{true}, processing{true};

  std::thread audio([&] {
    float left[64] = {}, right[64] = {}, outLeft[64], outRight[64];
    for (int i = 0; i < 64; ++i) left[i] = right[i] = 0.25f * static_cast<float>(i % 8 - 4);
    float* inputs[] = {left, right};
    float* outputs[] = {outLeft, outRight};
    while (processing.load()) plugin->Effect()->processReplacing(plugin->Effect(), inputs, outputs, 64);
  });

  const std::array<float, 5> last{HostValueFor(kInput, 105.0f), 0.3f, 1.0f, 0.75f, 1.0f};
  std::thread writer([&] {
    unsigned seed = 12345;
    for (int round = 0; round < 400; ++round) {
      for (int i = 0; i < 5; ++i) {
        seed = seed * 1103515245u + 12345u;
        plugin->Set(i, static_cast<float>((seed >> 8) % 1001) / 1000.0f);
      }
      if (round % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 5; ++i) plugin->Set(i, last[static_cast<std::size_t>(i)]);
    writing = false;
  });

  // The user-interface thread idles at a brisk host's rate meanwhile.
  while (writing.load()) {
    plugin->Dispatch(vst2::effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  writer.join();
  EXPECT_EQ(plugin->Dispatch(vst2::effEditIdle), 0);
  const TEditorParameters shown{105.0f, ToUnits(kOutput, last[1]), 1.0f, ToUnits(kTone, last[3]), 1.0f};
  EXPECT_EQ(EditorDifferences(shown), 0);
  processing = false;
  audio.join();

  EXPECT_EQ(HostValues(), last);
  for (const auto& call : plugin_test::TRecordingHost::Instance().Calls()) {
    if (call.Effect != effect) continue;
    EXPECT_EQ(call.Opcode, vst2::audioMasterAutomate);
    EXPECT_EQ(call.Index, kStereo);
    EXPECT_TRUE(call.Opt == 0.0f || call.Opt == 1.0f) << call.Opt;
  }
}

// Opened on a thread of its own, closed on the host's main thread: the
// window is unmapped at once (through a connection of the closing thread)
// and destroyed by the thread that made it, at its next call.
TEST_F(EditorConcurrencyTest, OpenedOnOneThreadClosedOnAnother) {
  std::mutex mutex;
  std::condition_variable changed;
  int step = 0;
  const auto waitFor = [&](int Step) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return step >= Step; });
  };
  const auto advance = [&](int Step) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      step = Step;
    }
    changed.notify_all();
  };
  std::intptr_t opened = 0;
  std::thread editorThread([&] {
    opened = plugin->Dispatch(vst2::effEditOpen, 0, 0, AsParent(parent));
    plugin->Dispatch(vst2::effEditIdle);
    advance(1);
    if (!waitFor(2)) return;
    plugin->Dispatch(vst2::effEditIdle);  // its next call
    advance(3);
  });
  ASSERT_TRUE(waitFor(1));
  ASSERT_EQ(opened, 1);
  const Window editor = EditorWindow(parent);
  ASSERT_NE(editor, 0u);
  EXPECT_EQ(plugin->Dispatch(vst2::effEditClose), 0);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, editor, &a)) << "destroyed by a thread that did not make it";
  EXPECT_EQ(a.map_state, IsUnmapped);
  advance(2);
  ASSERT_TRUE(waitFor(3));
  editorThread.join();
  EXPECT_TRUE(Children(parent).empty());
}

}  // namespace
}  // namespace editor_host_test
