// Loading the plug-in as a host does: the exported entry points, the fresh
// record, creation failures, two instances and closing.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/vst2/PluginHost.h"

namespace plugin_test {
namespace {

// Checks the library and resets the host; each test makes its own instances. Reset also restores
// the version answer that NoModuleForAMissingOrSilentHost sets to 0.
class PluginEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    TRecordingHost::Instance().Reset();
  }
};

// A record straight from creation, before effOpen, with fixed program, parameter and channel
// counts. It has the expected magic, flags, ID and version, a null object but a non-null user
// pointer, all-zero reserved bytes and all four entry functions.
TEST_F(PluginEntry, FreshRecordHoldsTheIdentity) {
  TInstance plugin;
  const vst2::AEffect* e = plugin.Effect();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, 0x56737450);
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 5);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->flags, 0x1019);
  EXPECT_EQ(static_cast<std::uint32_t>(e->uniqueID), 0x474C0000u);
  EXPECT_EQ(e->version, 200);
  EXPECT_EQ(e->ioRatio, 1.0f);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_EQ(e->realQualities, 0);
  EXPECT_EQ(e->offQualities, 0);
  EXPECT_EQ(e->resvd1, 0);
  EXPECT_EQ(e->resvd2, 0);
  EXPECT_EQ(e->object, nullptr);
  EXPECT_NE(e->user, nullptr);
  for (char byte : e->future) EXPECT_EQ(byte, 0);
  EXPECT_NE(e->dispatcher, nullptr);
  EXPECT_NE(e->process, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->processDoubleReplacing, nullptr);
}

// Creation makes exactly two host calls, version then product string. The host saw the product
// buffer's first and last bytes (of 256) as zero. Defaults are 0.5 for the levels and Tone and 0
// for switches 2 and 4.
TEST_F(PluginEntry, CreationAsksVersionThenProductAndSendsNoAutomation) {
  TInstance plugin;
  const auto calls = TRecordingHost::Instance().Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Opcode, vst2::audioMasterVersion);
  EXPECT_EQ(calls[0].Index, 0);
  EXPECT_EQ(calls[0].Value, 0);
  EXPECT_EQ(calls[1].Opcode, vst2::audioMasterGetProductString);
  EXPECT_TRUE(TRecordingHost::Instance().ProductBufferWasZeroed());
  for (int i = 0; i < 5; ++i) {
    const float expected = (i == 2 || i == 4) ? 0.0f : 0.5f;
    EXPECT_EQ(plugin.Get(i), expected) << "parameter " << i;
  }
}

// The main export also returns a record. No TInstance owns it, so the test closes it directly, and
// effClose answers 1.
TEST_F(PluginEntry, MainIsTheSameEntry) {
  ASSERT_NE(TPluginLibrary::Instance().MainEntry(), nullptr);
  vst2::AEffect* e = TPluginLibrary::Instance().MainEntry()(&TRecordingHost::Callback);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, vst2::kEffectMagic);
  EXPECT_EQ(e->dispatcher(e, vst2::effClose, 0, 0, nullptr, 0.0f), 1);
}

// Answers 0 to every call, the version query included.
std::intptr_t RefusingHost(vst2::AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) {
  return 0;
}

// No record is made for a null callback, for a host that answers 0 to everything, or for the
// recording host with its version answer set to 0.
TEST_F(PluginEntry, NoModuleForAMissingOrSilentHost) {
  EXPECT_EQ(TPluginLibrary::Instance().Entry()(nullptr), nullptr);
  EXPECT_EQ(TPluginLibrary::Instance().Entry()(&RefusingHost), nullptr);
  TRecordingHost::Instance().Reset(0);
  EXPECT_EQ(TPluginLibrary::Instance().Entry()(&TRecordingHost::Callback), nullptr);
}

// Each instance has its own record and user pointer but the same ID and flags. After the first
// closes, the second is opened, set and run: Tone host 1.0 shows 15, and a nonzero left input
// gives a nonzero output.
TEST_F(PluginEntry, TwoInstancesAreIndependent) {
  auto first = std::make_unique<TInstance>();
  TInstance second;
  ASSERT_NE(first->Effect(), nullptr);
  ASSERT_NE(second.Effect(), nullptr);
  EXPECT_NE(first->Effect(), second.Effect());
  EXPECT_NE(first->Effect()->user, second.Effect()->user);
  EXPECT_EQ(first->Effect()->uniqueID, second.Effect()->uniqueID);
  EXPECT_EQ(first->Effect()->flags, second.Effect()->flags);

  first->Set(0, 0.75f);
  EXPECT_EQ(second.Get(0), 0.5f);  // values are per instance
  // Close answers 1 and nulls the wrapper's pointer, so reset() does not close the instance a
  // second time.
  EXPECT_EQ(first->Close(), 1);
  first.reset();

  second.Open();
  second.Set(3, 1.0f);
  EXPECT_EQ(second.Get(3), 1.0f);
  EXPECT_EQ(second.Text(vst2::effGetParamDisplay, 3), "15");
  float in[2][4] = {{0.1f, 0.2f, 0.3f, 0.4f}, {0.0f}};
  float out[2][4] = {};
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  second.Effect()->processReplacing(second.Effect(), ins, outs, 4);
  EXPECT_NE(out[0][0], 0.0f);
}

// The copy keeps the real entry functions, but its user points at zeroed bytes. The plug-in must
// answer 0 rather than take them for its module, and a null record also answers 0. The real
// instance still closes with 1.
TEST_F(PluginEntry, CloseAnswersOneAndForeignRecordsAnswerZero) {
  TInstance plugin;
  vst2::AEffect foreign = *plugin.Effect();
  alignas(16) unsigned char notAModule[256] = {};
  foreign.user = notAModule;
  EXPECT_EQ(foreign.dispatcher(&foreign, vst2::effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(foreign.getParameter(&foreign, 0), 0.0f);
  EXPECT_EQ(plugin.Effect()->dispatcher(nullptr, vst2::effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(plugin.Close(), 1);
}

// Two pages, the second unreadable: Readable(n) is n bytes that end where
// the unreadable page begins.
class TGuardedBytes {
 public:
#if defined(_WIN32)
  // Reserves and commits two read/write pages, then makes the second inaccessible; FBase stays
  // null if the allocation fails, which Ok() reports.
  TGuardedBytes() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    FPage = info.dwPageSize;
    FBase = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * FPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (FBase) VirtualProtect(FBase + FPage, FPage, PAGE_NOACCESS, &old);
  }
  ~TGuardedBytes() {
    if (FBase) VirtualFree(FBase, 0, MEM_RELEASE);
  }
#else
  // Same layout from an anonymous private mapping; MAP_FAILED leaves FBase null.
  TGuardedBytes() {
    FPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* base = mmap(nullptr, 2 * FPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) {
      FBase = static_cast<unsigned char*>(base);
      mprotect(FBase + FPage, FPage, PROT_NONE);
    }
  }
  ~TGuardedBytes() {
    if (FBase) munmap(FBase, 2 * FPage);
  }
#endif
  bool Ok() const { return FBase != nullptr; }
  // Meaningful for n up to one page; any read past these n bytes touches the protected page and
  // faults.
  unsigned char* Readable(std::size_t n) { return FBase + FPage - n; }

 private:
  std::size_t FPage = 0;
  unsigned char* FBase = nullptr;
};

// The plug-in must reject these user pointers without reading through them. With only 16 or 1
// readable bytes before the guard page, a longer read would crash the test. The third pointer lies
// 8 bytes inside the real module, not at its start. Each dispatcher call and getParameter answers
// 0, the checked output samples keep their 7s, and the text stays empty.
TEST_F(PluginEntry, ARecordWhoseUserIsNotOursIsToldApartWithoutReadingThroughIt) {
  TInstance plugin;
  plugin.Open();
  TGuardedBytes guarded;
  ASSERT_TRUE(guarded.Ok());
  float in[2][4] = {}, out[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
  double din[2][4] = {}, dout[2][4] = {{7, 7, 7, 7}, {7, 7, 7, 7}};
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  double* dins[2] = {din[0], din[1]};
  double* douts[2] = {dout[0], dout[1]};
  // User points at a few readable bytes before an unmapped page, at the
  // last byte of them, or into the middle of the real module.
  for (void* user : {static_cast<void*>(guarded.Readable(16)), static_cast<void*>(guarded.Readable(1)),
                     static_cast<void*>(static_cast<char*>(plugin.Effect()->user) + 8)}) {
    vst2::AEffect foreign = *plugin.Effect();
    foreign.user = user;
    char text[64] = {};
    EXPECT_EQ(foreign.dispatcher(&foreign, vst2::effGetVendorVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(foreign.dispatcher(&foreign, vst2::effGetParamName, 0, 0, text, 0.0f), 0);
    EXPECT_EQ(foreign.dispatcher(&foreign, vst2::effClose, 0, 0, nullptr, 0.0f), 0);
    foreign.setParameter(&foreign, 0, 1.0f);
    EXPECT_EQ(foreign.getParameter(&foreign, 0), 0.0f);
    foreign.processReplacing(&foreign, ins, outs, 4);
    foreign.process(&foreign, ins, outs, 4);
    foreign.processDoubleReplacing(&foreign, dins, douts, 4);
    EXPECT_EQ(out[0][3], 7.0f);
    EXPECT_EQ(dout[1][3], 7.0);
    EXPECT_STREQ(text, "");
  }
  // The real record was not touched by any of it.
  EXPECT_EQ(plugin.Get(0), 0.5f);
  EXPECT_EQ(plugin.Close(), 1);
}

// 1100 instances each get Tone host value i%64/64. After every even one is closed, the odd ones
// must still return their own values. An instance made afterwards must still answer vendor version
// 200.
TEST_F(PluginEntry, MoreInstancesThanOneBlockOfTheLiveListAreEachTheirOwn) {
  std::vector<std::unique_ptr<TInstance>> instances;
  for (int i = 0; i < 1100; ++i) {
    instances.push_back(std::make_unique<TInstance>());
    ASSERT_NE(instances.back()->Effect(), nullptr);
    instances.back()->Set(3, static_cast<float>(i % 64) / 64.0f);
  }
  // Every second one goes; the rest still answer, each with its own value.
  for (std::size_t i = 0; i < instances.size(); i += 2) EXPECT_EQ(instances[i]->Close(), 1);
  for (std::size_t i = 1; i < instances.size(); i += 2) {
    EXPECT_EQ(instances[i]->Get(3), static_cast<float>(i % 64) / 64.0f) << i;
  }
  TInstance late;  // takes a place that was given back
  EXPECT_EQ(late.Dispatch(vst2::effGetVendorVersion), 200);
}

// Without effOpen, all three audio entries leave the float and double outputs at 7.
TEST_F(PluginEntry, AudioBeforeOpenLeavesBuffersUntouched) {
  TInstance plugin;
  float in[2][8], out[2][8];
  double din[2][8], dout[2][8];
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 8; ++i) {
      in[c][i] = 0.5f;
      out[c][i] = 7.0f;
      din[c][i] = 0.5;
      dout[c][i] = 7.0;
    }
  }
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  double* dins[2] = {din[0], din[1]};
  double* douts[2] = {dout[0], dout[1]};
  vst2::AEffect* e = plugin.Effect();
  e->processReplacing(e, ins, outs, 8);
  e->processDoubleReplacing(e, dins, douts, 8);
  e->process(e, ins, outs, 8);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(out[c][i], 7.0f);
      EXPECT_EQ(dout[c][i], 7.0);
    }
  }
}

// A null input or output array, a null channel, or a zero or negative frame count each leave every
// output at 7. Both input channels share one buffer. The last call shows that a valid call does
// write.
TEST_F(PluginEntry, AudioEntriesCheckTheirBuffers) {
  TInstance plugin;
  plugin.Open();
  vst2::AEffect* e = plugin.Effect();
  float in[8], out0[8], out1[8];
  for (int i = 0; i < 8; ++i) {
    in[i] = 0.5f;
    out0[i] = out1[i] = 7.0f;
  }
  float* ins[2] = {in, in};
  float* missing[2] = {in, nullptr};
  float* outs[2] = {out0, out1};
  e->processReplacing(e, nullptr, outs, 8);
  e->processReplacing(e, missing, outs, 8);
  e->processReplacing(e, ins, nullptr, 8);
  e->processReplacing(e, ins, outs, 0);
  e->processReplacing(e, ins, outs, -5);
  e->process(e, missing, outs, 8);
  e->processDoubleReplacing(e, nullptr, nullptr, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out0[i], 7.0f);
    EXPECT_EQ(out1[i], 7.0f);
  }
  e->processReplacing(e, ins, outs, 8);  // and a proper call does write
  EXPECT_NE(out0[0], 7.0f);
}

}  // namespace
}  // namespace plugin_test
