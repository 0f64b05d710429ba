#pragma once
// Test helpers for exact interleavings: a gate that holds one chosen thread
// at one of the binding's test points (VstTestHooks.h) until the test lets
// it go, and a worker thread that runs the test's steps one at a time.
// Nothing here waits for a time: every wait is for a step of another thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "formats/vst2/VstTestHooks.h"

namespace plugin_test {

class THookGate {
 public:
  using TPoint = vst2binding::testhooks::TPoint;
  // The next time Thread reaches Point, it stops there until Release().
  static void Arm(TPoint Point, std::thread::id Thread) {
    State().Point = Point;
    State().Thread = Thread;
    State().Arrived = false;
    State().Released = false;
    State().Armed = true;
    vst2binding::testhooks::SetHook(&Reached);
  }
  static void WaitArrived() {
    while (!State().Arrived.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  static void Release() { State().Released = true; }
  static void Disarm() {
    State().Armed = false;
    vst2binding::testhooks::SetHook(nullptr);
  }

 private:
  struct TState {
    std::atomic<bool> Armed{false}, Arrived{false}, Released{false};
    std::atomic<TPoint> Point{TPoint::DispatchReturned};
    std::atomic<std::thread::id> Thread{};
  };
  static TState& State() {
    static TState state;
    return state;
  }
  static void Reached(TPoint Point, const void*) {
    TState& s = State();
    if (!s.Armed.load() || Point != s.Point.load() || std::this_thread::get_id() != s.Thread.load()) return;
    if (!s.Armed.exchange(false)) return;  // held once
    // Relaxed: the gate itself orders nothing the held thread did before
    // what the test does next, so ThreadSanitizer sees only the binding's
    // own ordering between the two threads' calls.
    s.Arrived.store(true, std::memory_order_relaxed);
    while (!s.Released.load()) std::this_thread::yield();
  }
};

// A thread that runs the steps handed to it in order: Run waits for the
// step, Post does not (Wait then waits for every step posted).
class TWorker {
 public:
  TWorker() : FThread([this] { Loop(); }) {}
  ~TWorker() {
    Post({});
    FThread.join();
  }
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;
  std::thread::id Id() const { return FThread.get_id(); }
  void Post(std::function<void()> Step) {
    const std::lock_guard<std::mutex> lock(FMutex);
    FSteps.push_back(std::move(Step));
    ++FPosted;
    FChanged.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FDone == FPosted; });
  }
  void Run(std::function<void()> Step) {
    Post(std::move(Step));
    Wait();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> step;
      {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return !FSteps.empty(); });
        step = std::move(FSteps.front());
        FSteps.pop_front();
      }
      if (!step) return;
      step();
      const std::lock_guard<std::mutex> lock(FMutex);
      ++FDone;
      FChanged.notify_all();
    }
  }
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<std::function<void()>> FSteps;
  long FPosted = 0, FDone = 0;
  std::thread FThread;
};

}  // namespace plugin_test
