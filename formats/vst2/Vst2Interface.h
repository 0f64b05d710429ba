// Declarations of the VST 2.4 binary interface, 64-bit layout, written from
// the published numbers and record layouts. Shared by the plug-in binding and
// by the command-line host in tools/.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst2 {

// Declared ahead because the callback types below take AEffect* before the record is defined.
struct AEffect;

using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index,
                                    intptr_t value, void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                             int32_t sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                   int32_t sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);
using EntryProc = AEffect* (*)(HostCallback host);

// A plug-in's record carries this value in its first field.
inline constexpr int32_t kEffectMagic = 0x56737450;  // 'VstP'

// The record the entry point returns to the host; its layout is the binary interface itself, so no
// field may be added, removed, resized or moved, and the asserts below check every offset.
struct AEffect {
  int32_t magic;
  DispatcherProc dispatcher;
  ProcessProc process;  // accumulating, deprecated
  SetParameterProc setParameter;
  GetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  // Pointer-sized fields; flags ends at 60, so 4 bytes of padding put resvd1 at 64.
  intptr_t resvd1;
  intptr_t resvd2;
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  // A 4-byte float at 92 ends at 96, where the next pointer starts already aligned.
  float ioRatio;
  void* object;
  void* user;
  int32_t uniqueID;
  int32_t version;
  ProcessProc processReplacing;
  ProcessDoubleProc processDoubleReplacing;
  // Padding up to the full size: 136 + 56 = 192 bytes.
  char future[56];
};

// Every offset below assumes 8-byte pointers, so a 32-bit build stops here.
static_assert(sizeof(void*) == 8, "the interface is declared for 64-bit targets");
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
// Flags at 56 followed by resvd1 at 64 confirms the 4 bytes of padding after it.
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);

// Effect flag bits.
enum EffFlag : int32_t {
  // Single bits, to be combined with |; bits 6 and 7 are not declared here.
  effFlagsHasEditor = 1 << 0,
  effFlagsHasClip = 1 << 1,
  effFlagsHasVu = 1 << 2,
  effFlagsCanMono = 1 << 3,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsExtIsAsync = 1 << 10,
  effFlagsExtHasBuffer = 1 << 11,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes, host to plug-in.
enum Opcode : int32_t {
  // The values come from counting up from effOpen = 0, so inserting or removing any name shifts
  // every later opcode; the asserts after the list catch such a shift.
  effOpen = 0, effClose, effSetProgram, effGetProgram, effSetProgramName, effGetProgramName,
  effGetParamLabel, effGetParamDisplay, effGetParamName, effGetVu, effSetSampleRate,
  effSetBlockSize, effMainsChanged, effEditGetRect, effEditOpen, effEditClose, effEditDraw,
  effEditMouse, effEditKey, effEditIdle, effEditTop, effEditSleep, effIdentify, effGetChunk,
  effSetChunk, effProcessEvents, effCanBeAutomated, effString2Parameter,
  effGetNumProgramCategories, effGetProgramNameIndexed, effCopyProgram, effConnectInput,
  effConnectOutput, effGetInputProperties, effGetOutputProperties, effGetPlugCategory,
  effGetCurrentPosition, effGetDestinationBuffer, effOfflineNotify, effOfflinePrepare,
  effOfflineRun, effProcessVarIo, effSetSpeakerArrangement, effSetBlockSizeAndSampleRate,
  effSetBypass, effGetEffectName, effGetErrorText, effGetVendorString, effGetProductString,
  effGetVendorVersion, effVendorSpecific, effCanDo, effGetTailSize, effIdle, effGetIcon,
  effSetViewPosition, effGetParameterProperties, effKeysRequired, effGetVstVersion,
  effEditKeyDown, effEditKeyUp, effSetEditKnobMode, effGetMidiProgramName,
  effGetCurrentMidiProgram, effGetMidiProgramCategory, effHasMidiProgramsChanged,
  effGetMidiKeyName, effBeginSetProgram, effEndSetProgram, effGetSpeakerArrangement,
  effShellGetNextPlugin, effStartProcess, effStopProcess, effSetTotalSampleToProcess,
  effSetPanLaw, effBeginLoadBank, effBeginLoadProgram, effSetProcessPrecision,
  effGetNumMidiInputChannels, effGetNumMidiOutputChannels,
};
// Checks the last value and three values spread through the list, so a shift anywhere before them
// shows.
static_assert(effGetNumMidiOutputChannels == 79);
static_assert(effSetBlockSizeAndSampleRate == 43 && effCanDo == 51 && effEditKeyDown == 59);

// Host callback opcodes, plug-in to host.
enum HostOpcode : int32_t {
  // audioMasterUnused5 holds position 5 so that the names after it keep their numbers.
  audioMasterAutomate = 0, audioMasterVersion, audioMasterCurrentId, audioMasterIdle,
  audioMasterPinConnected, audioMasterUnused5, audioMasterWantMidi, audioMasterGetTime,
  audioMasterProcessEvents, audioMasterSetTime, audioMasterTempoAt,
  audioMasterGetNumAutomatableParameters, audioMasterGetParameterQuantization,
  audioMasterIOChanged, audioMasterNeedIdle, audioMasterSizeWindow,
  audioMasterGetSampleRate, audioMasterGetBlockSize, audioMasterGetInputLatency,
  audioMasterGetOutputLatency, audioMasterGetPreviousPlug, audioMasterGetNextPlug,
  audioMasterWillReplaceOrAccumulate, audioMasterGetCurrentProcessLevel,
  audioMasterGetAutomationState, audioMasterOfflineStart, audioMasterOfflineRead,
  audioMasterOfflineWrite, audioMasterOfflineGetCurrentPass,
  audioMasterOfflineGetCurrentMetaPass, audioMasterSetOutputSampleRate,
  audioMasterGetOutputSpeakerArrangement, audioMasterGetVendorString,
  audioMasterGetProductString, audioMasterGetVendorVersion, audioMasterVendorSpecific,
  audioMasterSetIcon, audioMasterCanDo, audioMasterGetLanguage, audioMasterOpenWindow,
  audioMasterCloseWindow, audioMasterGetDirectory, audioMasterUpdateDisplay,
  audioMasterBeginEdit, audioMasterEndEdit, audioMasterOpenFileSelector,
  audioMasterCloseFileSelector, audioMasterEditFile, audioMasterGetChunkFile,
  audioMasterGetInputSpeakerArrangement,
};
// A single check on the last name covers a shift anywhere in the list.
static_assert(audioMasterGetInputSpeakerArrangement == 49);

// Edges, not a size: the width is right - left and the height is bottom - top, so left 0 and right
// 400 give 400; int16 limits each edge to 32767.
struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(ERect) == 8);

// Bits for the flags field of VstPinProperties.
enum PinFlag : int32_t {
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

// 64 label + 4 flags + 4 arrangementType + 8 shortLabel + 48 future = 128 bytes, which the asserts
// hold.
struct VstPinProperties {
  char label[64];
  int32_t flags;
  int32_t arrangementType;
  char shortLabel[8];
  char future[48];
};
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);

// Text buffer sizes hosts are promised, terminating zero included.
inline constexpr size_t kMaxParamStrLen = 8;
// Each size counts the zero, so passed as Size to CopyHostText it allows one character less: a
// program name gets 23.
inline constexpr size_t kMaxProgNameLen = 24;
inline constexpr size_t kMaxEffectNameLen = 32;
inline constexpr size_t kMaxVendorStrLen = 64;
inline constexpr size_t kMaxProductStrLen = 64;
// The pin sizes equal the label and shortLabel arrays in VstPinProperties.
inline constexpr size_t kMaxPinLabelLen = 64;
inline constexpr size_t kMaxPinShortLabelLen = 8;

// The Cockos extension: parameter display query through effVendorSpecific,
// into a buffer of 256 bytes (what REAPER's published host code passes).
inline constexpr int32_t kCockosParamDisplayIndex = static_cast<int32_t>(0xDEADBEF0u);
// Counts the terminating zero like the sizes above it.
inline constexpr size_t kCockosParamDisplayLen = 256;
// Going through int32_t sign-extends: the 32-bit pattern has its top bit set, so the intptr_t is
// negative with that pattern in its low 32 bits.
inline constexpr intptr_t kCockosCanDoAnswer = static_cast<int32_t>(0xBEEF0000u);

}  // namespace vst2
