// The parameter bank with several threads: writers setting values and the
// sample rate while another locks the handlers now and then (as an editor's
// teardown does). Handlers never overlap (the record they write is plain
// memory, so ThreadSanitizer also sees any overlap), every last value is
// applied once the writers are done, a writer never waits for the handler
// at work, which applies its change before it lets go, and a lock waits for
// a running handler.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "core/ParameterBank.h"

namespace core_test {
namespace {

using grimlift::kParameterCount;
using grimlift::TParameterBank;

bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Keeps the last value each handler applied, in plain memory.
class TLastApplied final : public TParameterBank::IHandlers {
 public:
  std::array<float, kParameterCount> Values{};
  std::array<long, kParameterCount> Runs{};
  double Rate = 0.0;
  std::atomic<int> Inside{0};
  std::atomic<bool> Overlapped{false};

  void ApplySampleRate(double SampleRate) override {
    Enter();
    Rate = SampleRate;
    Leave();
  }
  void ApplyParameter(int Index, float& Value) override {
    Enter();
    Values[static_cast<std::size_t>(Index)] = Value;
    ++Runs[static_cast<std::size_t>(Index)];
    Leave();
  }

 private:
  void Enter() {
    if (Inside.fetch_add(1) != 0) Overlapped = true;
  }
  void Leave() { Inside.fetch_sub(1); }
};

TEST(ParameterBankThreads, WritersNeverOverlapTheHandlersAndTheLastValuesAreApplied) {
  TLastApplied handlers;
  TParameterBank bank(handlers);
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    writers.emplace_back([&bank, seed] {
      std::mt19937 random(seed);
      std::uniform_real_distribution<float> value(-300.0f, 300.0f);
      for (int i = 0; i < 20000; ++i) bank.Set(static_cast<int>(random() % kParameterCount), value(random));
    });
  }
  writers.emplace_back([&bank] {
    for (int i = 0; i < 5000; ++i) bank.SetSampleRate(4000.0 + i);
  });
  std::thread locker([&] {
    while (!stop.load()) {
      bank.LockHandlers();
      std::this_thread::yield();
      bank.UnlockHandlers();
    }
  });
  for (std::thread& writer : writers) writer.join();
  stop = true;
  locker.join();

  EXPECT_FALSE(handlers.Overlapped.load());
  for (int index = 0; index < kParameterCount; ++index) {
    EXPECT_GT(handlers.Runs[static_cast<std::size_t>(index)], 0) << index;
    EXPECT_TRUE(SameBits(handlers.Values[static_cast<std::size_t>(index)], bank.Value(index)))
        << "parameter " << index << ": applied " << handlers.Values[static_cast<std::size_t>(index)] << ", stored "
        << bank.Value(index);
  }
  EXPECT_EQ(handlers.Rate, 8999.0);
  EXPECT_EQ(bank.SampleRate(), 8999.0);
}

// A handler for parameter 0 that holds on until told to go.
class THeldHandler final : public TParameterBank::IHandlers {
 public:
  std::atomic<bool> Holding{false};
  std::atomic<bool> Go{false};
  std::atomic<int> Applied[kParameterCount] = {};
  std::atomic<std::thread::id> AppliedOn[kParameterCount] = {};

  void ApplySampleRate(double) override {}
  void ApplyParameter(int Index, float&) override {
    if (Index == 0) {
      Holding = true;
      while (!Go.load()) std::this_thread::yield();
    }
    AppliedOn[Index] = std::this_thread::get_id();
    Applied[Index].fetch_add(1);
  }
};

TEST(ParameterBankThreads, AWriterLeavesItsChangeToTheHandlerAtWork) {
  THeldHandler handlers;
  TParameterBank bank(handlers);
  std::thread holder([&] { bank.Set(0, 1.0f); });
  while (!handlers.Holding.load()) std::this_thread::yield();

  bank.Set(3, 5.0f);  // returns at once, though a handler is at work
  EXPECT_EQ(handlers.Applied[3].load(), 0);
  EXPECT_EQ(bank.Value(3), 5.0f);

  const std::thread::id holderId = holder.get_id();
  handlers.Go = true;
  holder.join();
  EXPECT_EQ(handlers.Applied[0].load(), 1);
  EXPECT_EQ(handlers.Applied[3].load(), 1);
  EXPECT_EQ(handlers.AppliedOn[3].load(), holderId) << "the thread at work applies the change it found";
}

TEST(ParameterBankThreads, ALockWaitsForTheHandlerAtWork) {
  THeldHandler handlers;
  TParameterBank bank(handlers);
  std::thread holder([&] { bank.Set(0, 1.0f); });
  while (!handlers.Holding.load()) std::this_thread::yield();
  std::atomic<bool> locked{false};
  std::thread locker([&] {
    bank.LockHandlers();
    locked = true;
    bank.UnlockHandlers();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(locked.load()) << "the lock was taken while a handler ran";
  handlers.Go = true;
  holder.join();
  locker.join();
  EXPECT_TRUE(locked.load());
  EXPECT_EQ(handlers.Applied[0].load(), 1);
}

}  // namespace
}  // namespace core_test
