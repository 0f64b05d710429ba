// The dispatcher's answers: fixed answers, names, capabilities, pins, the
// editor rectangle, programs, chunks, sample rate and block size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/vst2/PluginHost.h"

namespace plugin_test {
namespace {

using namespace vst2;

// Each test gets a freshly loaded instance and a recording host with no calls from earlier tests.
// SetUp stops with the library's error text if the entry point could not be found.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TPluginLibrary::Instance().Entry(), nullptr) << TPluginLibrary::Instance().Error();
    TRecordingHost::Instance().Reset();
    plugin = std::make_unique<TInstance>();
    ASSERT_NE(plugin->Effect(), nullptr);
  }
  std::unique_ptr<TInstance> plugin;
};

// One row: an opcode with its index and value, the expected return, and a name that labels a
// failing row.
struct TFixedAnswer {
  const char* Name;
  std::int32_t Opcode;
  std::int32_t Index;
  std::intptr_t Value;
  std::intptr_t Expected;
};

// The rows include edge cases. Index 4 is automatable and 5 is not, which fits parameters 0 to 4.
// Opcodes whose pointer argument is missing answer 0 instead of faulting. Unknown opcodes such as
// 80, -1 and 1000 answer 0. The total sample count is echoed back.
const TFixedAnswer kFixedAnswers[] = {
    {"open", effOpen, 0, 0, 0},
    {"vendor version", effGetVendorVersion, 0, 0, 200},
    {"category", effGetPlugCategory, 0, 0, 1},
    {"vst version", effGetVstVersion, 0, 0, 2400},
    {"tail size", effGetTailSize, 0, 0, 0},
    {"program categories", effGetNumProgramCategories, 0, 0, 1},
    {"precision 32", effSetProcessPrecision, 0, 0, 1},
    {"precision 64", effSetProcessPrecision, 0, 1, 1},
    {"keys required", effKeysRequired, 0, 0, 1},
    {"identify", effIdentify, 0, 0, 0x4E764566},
    {"midi program", effGetCurrentMidiProgram, 0, 0, -1},
    {"key down", effEditKeyDown, 0, 0, -1},
    {"key up", effEditKeyUp, 0, 0, -1},
    {"connect input", effConnectInput, 0, 1, 1},
    {"connect output", effConnectOutput, 0, 1, 1},
    {"events", effProcessEvents, 0, 0, 1},
    {"total samples", effSetTotalSampleToProcess, 0, 123456, 123456},
    {"current program", effGetProgram, 0, 0, 0},
    {"set program", effSetProgram, 0, 0, 0},
    {"automatable", effCanBeAutomated, 4, 0, 1},
    {"automatable, bad index", effCanBeAutomated, 5, 0, 0},
    {"parameter properties", effGetParameterProperties, 0, 0, 0},
    {"block size", effSetBlockSize, 0, 512, 0},
    {"mains off", effMainsChanged, 0, 0, 0},
    {"mains on", effMainsChanged, 0, 1, 0},
    {"bypass", effSetBypass, 0, 0, 1},
    {"edit close", effEditClose, 0, 0, 0},
    {"edit idle", effEditIdle, 0, 0, 0},
    {"edit open without window", effEditOpen, 0, 0, 0},
    {"vu", effGetVu, 0, 0, 0},
    {"start process", effStartProcess, 0, 0, 0},
    {"midi outputs (79)", effGetNumMidiOutputChannels, 0, 0, 0},
    {"unknown opcode 80", 80, 0, 0, 0},
    {"unknown opcode -1", -1, 0, 0, 0},
    {"unknown opcode 1000", 1000, 0, 0, 0},
    {"speaker arrangement without pointers", effSetSpeakerArrangement, 0, 0, 0},
    {"string to parameter without text", effString2Parameter, 0, 0, 0},
    {"can do without text", effCanDo, 0, 0, 0},
    {"effect name without buffer", effGetEffectName, 0, 0, 0},
    {"vendor without buffer", effGetVendorString, 0, 0, 0},
    {"product without buffer", effGetProductString, 0, 0, 0},
    {"edit rect without pointer", effEditGetRect, 0, 0, 0},
    {"chunk without pointer", effGetChunk, 0, 0, 0},
    {"input pin without description", effGetInputProperties, 0, 0, 0},
};

TEST_F(Dispatcher, FixedAnswers) {
  for (const TFixedAnswer& row : kFixedAnswers) {
    EXPECT_EQ(plugin->Dispatch(row.Opcode, row.Index, row.Value), row.Expected) << row.Name;
  }
  // A host that sends every opcode of the range with empty arguments gets answers, not faults.
  for (std::int32_t opcode = 2; opcode <= 79; ++opcode) plugin->Dispatch(opcode);
}

// One pointer travels in value and the other in ptr; the answer is 1 only when both are non-null.
TEST_F(Dispatcher, SpeakerArrangementNeedsBothPointers) {
  char a[16] = {}, b[16] = {};
  EXPECT_EQ(plugin->Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(a), b), 1);
  EXPECT_EQ(plugin->Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t>(a), nullptr), 0);
  EXPECT_EQ(plugin->Dispatch(effSetSpeakerArrangement, 0, 0, b), 0);
}

TEST_F(Dispatcher, Names) {
  struct {
    std::int32_t Opcode;
    const char* Expected;
  } const rows[] = {{effGetEffectName, "Velmo Grimlift v0.2"},
                    {effGetVendorString, "Velmo"},
                    {effGetProductString, "Velmo Grimlift v0.2"}};
  for (const auto& row : rows) {
    // The buffer is filled with 'x', so STREQ fails unless the plugin writes its own terminating
    // zero.
    char buffer[65];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(plugin->Dispatch(row.Opcode, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, row.Expected);
  }
}

// Matching is exact. Every listed string answers 1, while a changed case, a trailing space or
// newline, a missing letter or an empty string answers 0.
TEST_F(Dispatcher, CanDo) {
  const char* listed[] = {
      "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
      "receiveVstMidiEvent", "receiveVstTimeInfo", "offline", "plugAsChannelInsert",
      "plugAsSend", "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out",
      "1in2out", "2in1out", "2in2out", "2in4out", "4in2out", "4in4out", "4in8out",
      "8in4out", "8in8out", "midiProgramNames", "LiveWithoutToolbar",
      "conformsToWindowRules", "bypass", "ChainPluginAPI"};
  for (const char* text : listed) {
    EXPECT_EQ(plugin->Dispatch(effCanDo, 0, 0, const_cast<char*>(text)), 1) << text;
  }
  char cockos[] = "hasCockosExtensions";
  // The return is compared as unsigned 64-bit so that the whole pointer-width value is checked,
  // not a truncated int.
  EXPECT_EQ(static_cast<std::uint64_t>(plugin->Dispatch(effCanDo, 0, 0, cockos)), 0xFFFFFFFFBEEF0000ull);
  for (const char* text : {"Bypass", "", "bypass ", "hasCockosExtension", "2in2out\n"}) {
    EXPECT_EQ(plugin->Dispatch(effCanDo, 0, 0, const_cast<char*>(text)), 0) << '"' << text << '"';
  }
}

struct TPinRow {
  bool Input;
  std::int32_t Index;
  const char* Caption;
  const char* ShortLabel;
};

TEST_F(Dispatcher, PinProperties) {
  const TPinRow rows[] = {{true, 0, "Input #1", "In1"},
                          {true, 1, "Input #2", "In2"},
                          {false, 0, "Output #1", "Out1"},
                          {false, 1, "Output #2", "Out2"}};
  for (const TPinRow& row : rows) {
    VstPinProperties pin;
    // The 0x55 fill and the preset flags reveal exactly what is written. The flags are ORed with
    // active and stereo, not replaced, and the future bytes stay untouched.
    std::memset(&pin, 0x55, sizeof pin);
    pin.flags = 0x12345600;
    const std::int32_t opcode = row.Input ? effGetInputProperties : effGetOutputProperties;
    EXPECT_EQ(plugin->Dispatch(opcode, row.Index, 0, &pin), 1);
    EXPECT_STREQ(pin.label, row.Caption);
    EXPECT_STREQ(pin.shortLabel, row.ShortLabel);
    EXPECT_EQ(pin.flags, 0x12345600 | kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, 1);
    EXPECT_EQ(static_cast<unsigned char>(pin.future[0]), 0x55);  // the rest is not touched
  }
  for (std::int32_t opcode : {effGetInputProperties, effGetOutputProperties}) {
    // Indices past the two pins, and negative ones, answer 0 and leave every byte of the struct as
    // it was.
    for (std::int32_t index : {2, -1}) {
      VstPinProperties pin, before;
      std::memset(&pin, 0x55, sizeof pin);
      before = pin;
      EXPECT_EQ(plugin->Dispatch(opcode, index, 0, &pin), 0);
      EXPECT_EQ(std::memcmp(&pin, &before, sizeof pin), 0);
    }
  }
}

TEST_F(Dispatcher, EditorRectFollowsTheEditor) {
  ERect* rect = nullptr;
  // With no editor the answer is 0, yet a default 64 by 32 rectangle is still handed out. A null
  // pointer, or effEditOpen with no parent, also answers 0.
  EXPECT_EQ(plugin->Dispatch(effEditGetRect, 0, 0, &rect), 0);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 32);
  EXPECT_EQ(rect->right, 64);
  EXPECT_EQ(plugin->Dispatch(effEditGetRect, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin->Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin->Dispatch(effEditGetRect, 0, 0, &rect), 0);

  // With no display to open a window on (on Windows: with a parent handle
  // that is no window), placing the editor fails; the editor exists all the
  // same and the host is told so.
#ifndef _WIN32
  ::setenv("DISPLAY", ":-1", 1);
#endif
  // 0x1234 is only a non-null parent, so placing the window fails. The open still answers 1, and
  // the rectangle takes the editor's 222 by 294 size.
  EXPECT_EQ(plugin->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{0x1234})), 1);
  EXPECT_EQ(plugin->Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 294);
  EXPECT_EQ(rect->right, 222);
  EXPECT_EQ(plugin->Dispatch(effEditIdle, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin->Dispatch(effEditClose, 0, 0, nullptr), 0);
  // A second close on a closed editor is harmless. After it the rectangle answer goes back to 0.
  EXPECT_EQ(plugin->Dispatch(effEditClose, 0, 0, nullptr), 0);
  EXPECT_EQ(plugin->Dispatch(effEditGetRect, 0, 0, &rect), 0);
}

TEST_F(Dispatcher, ProgramNameStaysWithinTheHostBuffer) {
  char name[64];
  std::memset(name, 'x', sizeof name);
  // A fresh instance has an empty program name, and the 'x' fill shows that the zero is written.
  EXPECT_EQ(plugin->Dispatch(effGetProgramName, 0, 0, name), 1);
  EXPECT_STREQ(name, "");

  char lead[] = "Lead";
  EXPECT_EQ(plugin->Dispatch(effSetProgramName, 0, 0, lead), 1);
  EXPECT_EQ(plugin->Text(effGetProgramName, 0), "Lead");
  EXPECT_EQ(plugin->Text(effGetProgramNameIndexed, 0), "Lead");
  // Only program 0 exists, so the indexed name of program 1 answers 0.
  EXPECT_EQ(plugin->Dispatch(effGetProgramNameIndexed, 1, 0, name), 0);

  const std::string longName(60, 'n');
  EXPECT_EQ(plugin->Dispatch(effSetProgramName, 0, 0, const_cast<char*>(longName.c_str())), 1);
  std::memset(name, 'x', sizeof name);
  plugin->Dispatch(effGetProgramName, 0, 0, name);
  // A 60-character name is kept as 23 characters plus the zero. name[24] still being 'x' shows
  // nothing is written past those 24 bytes.
  EXPECT_EQ(std::string(name), std::string(23, 'n'));  // 24 bytes with the zero
  EXPECT_EQ(name[24], 'x');
  EXPECT_EQ(plugin->Dispatch(effGetProgramName, 0, 0, nullptr), 0);
}

TEST_F(Dispatcher, ChunksAreAnsweredButChangeNothing) {
  void* data = nullptr;
  // Index 1 asks for a single program and gets an empty chunk. Index 0 asks for the bank and gets
  // 4 bytes, read with memcpy as one length of 0.
  EXPECT_EQ(plugin->Dispatch(effGetChunk, 1, 0, &data), 0);  // one program: empty
  EXPECT_EQ(plugin->Dispatch(effGetChunk, 0, 0, &data), 4);  // bank: one length of 0
  ASSERT_NE(data, nullptr);
  std::uint32_t length = 1;
  std::memcpy(&length, data, 4);
  EXPECT_EQ(length, 0u);

  plugin->Set(0, 0.75f);
  unsigned char chunk[100];
  std::memset(chunk, 0xFF, sizeof chunk);
  // A chunk of 100 0xFF bytes is accepted but changes nothing: parameter 0 still reads 0.75
  // afterwards. A null chunk answers 0.
  EXPECT_EQ(plugin->Dispatch(effSetChunk, 0, sizeof chunk, chunk), 1);
  EXPECT_EQ(plugin->Dispatch(effSetChunk, 1, 10, nullptr), 0);
  EXPECT_EQ(plugin->Get(0), 0.75f);
}

TEST_F(Dispatcher, MainsOnAsksForMidi) {
  TRecordingHost::Instance().ClearCalls();
  // Mains off asks the host for nothing. Each mains on asks for MIDI once with value 1 and this
  // instance as the effect, so two ons give exactly two calls.
  plugin->Dispatch(effMainsChanged, 0, 0);
  EXPECT_TRUE(TRecordingHost::Instance().CallsWith(audioMasterWantMidi).empty());
  plugin->Dispatch(effMainsChanged, 0, 1);
  plugin->Dispatch(effMainsChanged, 0, 0);  // off and on again, as a panic flush
  plugin->Dispatch(effMainsChanged, 0, 1);
  const auto calls = TRecordingHost::Instance().CallsWith(audioMasterWantMidi);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Value, 1);
  EXPECT_EQ(calls[0].Effect, plugin->Effect());
}

TEST_F(Dispatcher, SampleRateAnswers) {
  EXPECT_EQ(plugin->Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f), 1);
  EXPECT_EQ(plugin->Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f), 1);
  // Here the block size travels in value (256) and the rate in opt (96000).
  EXPECT_EQ(plugin->Dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, 96000.0f), 1);
  // Refused: a rate the filters cannot run at.
  EXPECT_EQ(plugin->Dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f), 0);
  // Negative zero, NaN and infinity are refused like zero: each answers 0.
  EXPECT_EQ(plugin->Dispatch(effSetSampleRate, 0, 0, nullptr, -0.0f), 0);
  EXPECT_EQ(plugin->Dispatch(effSetSampleRate, 0, 0, nullptr, std::nanf("")), 0);
  EXPECT_EQ(plugin->Dispatch(effSetSampleRate, 0, 0, nullptr, INFINITY), 0);
}

}  // namespace
}  // namespace plugin_test
