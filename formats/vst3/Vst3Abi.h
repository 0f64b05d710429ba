// Declarations of the VST 3 binary interface for 64-bit Linux (x86-64) and
// 64-bit Windows (mingw), written from the published numbers, record layouts
// and method tables; no vendor header is used. Shared by the VST 3 binding
// and by whatever test host loads it.
//
// How the declarations keep the binary layout:
// - An interface is a class with pure virtual methods only and no data, so
//   an interface pointer is a pointer to an object whose first 8 bytes point
//   at the C++ vtable, which is exactly the method table of the format. The
//   Itanium C++ ABI (g++ on Linux, mingw g++ and clang on Windows) puts the
//   slots in declaration order after those of the single base.
// - No interface has a virtual destructor: under the Itanium ABI it would
//   add two slots and shift every method after it. The destructors are
//   protected and non-virtual instead: an object is freed by release(),
//   never deleted through an interface pointer.
// - No interface overloads a virtual method (MSVC orders overloads
//   differently), and each extends exactly one other interface.
// - Arguments that the reference signatures take by C++ reference (T&) are
//   declared as pointers here; the two are the same in the ABI.
// - x86-64 has one calling convention per system, so no calling-convention
//   attribute is needed (a __stdcall on Win64 would be ignored anyway).
// - The methods are noexcept: an exception must never travel into a host,
//   and an override that lets one escape ends the process at the boundary
//   instead.
//
// The static_asserts at the end check every record size and field offset,
// the interface id byte order and the result codes; Vst3AbiChecks.cpp calls
// every method through its table slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(_WIN32) && !defined(_WIN64)
#error "The VST 3 declarations are for 64-bit targets only (32-bit Windows would need __stdcall)."
#endif

namespace grimlift::vst3 {

// ---------------------------------------------------------------------------
// Basic types

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;  // one UTF-16 code unit
using TChar = char16;
using FIDString = const char8*;  // a C string; createInstance passes 16 id bytes through it
using String128 = char16[128];   // zero-terminated; passed as char16*
using TUID = uint8[16];          // 16 id bytes, in the platform's order (see Uid)

using ParamID = uint32;
using ParamValue = double;  // always normalised, 0 ... 1
using SampleRate = double;
using TQuarterNotes = double;
using TSamples = int64;
using Sample32 = float;
using Sample64 = double;
using Speaker = uint64;
using SpeakerArrangement = uint64;  // a set of Speaker bits
using UnitID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using AttrID = const char8*;
using MessageID = const char8*;

// ---------------------------------------------------------------------------
// Result codes. They are COM HRESULTs on Windows and small numbers elsewhere;
// only kResultOk (= kResultTrue) and kResultFalse agree, so a failure is never
// told by sign or by comparing with 1.

struct ResultCodes {
  tresult ok;  // = resultTrue
  tresult resultTrue;
  tresult resultFalse;
  tresult noInterface;
  tresult invalidArgument;
  tresult notImplemented;
  tresult internalError;
  tresult notInitialized;
  tresult outOfMemory;
};

inline constexpr ResultCodes kPosixResultCodes{0, 0, 1, -1, 2, 3, 4, 5, 6};
inline constexpr ResultCodes kWindowsResultCodes{
    0,
    0,
    1,
    static_cast<tresult>(0x80004002u),  // E_NOINTERFACE
    static_cast<tresult>(0x80070057u),  // E_INVALIDARG
    static_cast<tresult>(0x80004001u),  // E_NOTIMPL
    static_cast<tresult>(0x80004005u),  // E_FAIL
    static_cast<tresult>(0x8000FFFFu),  // E_UNEXPECTED
    static_cast<tresult>(0x8007000Eu),  // E_OUTOFMEMORY
};

#ifdef _WIN32
inline constexpr const ResultCodes& kResultCodes = kWindowsResultCodes;
#else
inline constexpr const ResultCodes& kResultCodes = kPosixResultCodes;
#endif

inline constexpr tresult kResultOk = kResultCodes.ok;
inline constexpr tresult kResultTrue = kResultCodes.resultTrue;
inline constexpr tresult kResultFalse = kResultCodes.resultFalse;
inline constexpr tresult kNoInterface = kResultCodes.noInterface;
inline constexpr tresult kInvalidArgument = kResultCodes.invalidArgument;
inline constexpr tresult kNotImplemented = kResultCodes.notImplemented;
inline constexpr tresult kInternalError = kResultCodes.internalError;
inline constexpr tresult kNotInitialized = kResultCodes.notInitialized;
inline constexpr tresult kOutOfMemory = kResultCodes.outOfMemory;

// ---------------------------------------------------------------------------
// Interface and class ids.
//
// An id is written as four 32-bit words w1 w2 w3 w4. Its 16 bytes in memory
// depend on the platform: Windows uses the COM GUID order (w1 and the two
// halves of w2 little-endian, w3 and w4 big-endian), Linux and macOS put all
// four words big-endian. The text form of an id (32 hex digits, %08X of each
// word) is the same everywhere; the bytes are not. Build every id, the
// plug-in's own class ids too, with MakeUid so that both builds agree with
// their hosts.

enum class UidByteOrder { kCom, kBigEndian };

#ifdef _WIN32
inline constexpr UidByteOrder kNativeUidByteOrder = UidByteOrder::kCom;
#else
inline constexpr UidByteOrder kNativeUidByteOrder = UidByteOrder::kBigEndian;
#endif

struct Uid {
  TUID bytes;

  const uint8* data() const noexcept { return bytes; }
  // Whether the 16 bytes at `other` are this id (ids arrive as raw bytes,
  // typed const char* by createInstance, so never compare them as strings).
  bool matches(const void* other) const noexcept {
    return other != nullptr && std::memcmp(bytes, other, sizeof bytes) == 0;
  }
  friend constexpr bool operator==(const Uid&, const Uid&) = default;
};

constexpr Uid MakeUid(uint32 w1, uint32 w2, uint32 w3, uint32 w4,
                      UidByteOrder order = kNativeUidByteOrder) {
  const auto byte = [](uint32 word, int shift) { return static_cast<uint8>(word >> shift); };
  Uid id{};
  if (order == UidByteOrder::kCom) {
    id.bytes[0] = byte(w1, 0);
    id.bytes[1] = byte(w1, 8);
    id.bytes[2] = byte(w1, 16);
    id.bytes[3] = byte(w1, 24);
    id.bytes[4] = byte(w2, 16);  // the high half of w2 first, little-endian
    id.bytes[5] = byte(w2, 24);
    id.bytes[6] = byte(w2, 0);
    id.bytes[7] = byte(w2, 8);
  } else {
    for (int i = 0; i < 4; ++i) {
      id.bytes[i] = byte(w1, 24 - 8 * i);
      id.bytes[4 + i] = byte(w2, 24 - 8 * i);
    }
  }
  for (int i = 0; i < 4; ++i) {
    id.bytes[8 + i] = byte(w3, 24 - 8 * i);
    id.bytes[12 + i] = byte(w4, 24 - 8 * i);
  }
  return id;
}

// ---------------------------------------------------------------------------
// Constants

// Speakers (bits of a SpeakerArrangement) and the arrangements Grimlift uses.
enum Speakers : uint64 {
  kSpeakerL = uint64{1} << 0,
  kSpeakerR = uint64{1} << 1,
  kSpeakerM = uint64{1} << 19,
};
enum SpeakerArrangements : uint64 {
  kArrMono = kSpeakerM,
  kArrStereo = kSpeakerL | kSpeakerR,
};

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum BusFlags : uint32 { kDefaultActive = 1u << 0, kIsControlVoltage = 1u << 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SeekModes : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

// getTailSamples() answers.
inline constexpr uint32 kNoTail = 0;
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// Units: every Grimlift parameter sits in the root unit.
inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;

// Parameter ids 0 ... 0x7FFFFFFF belong to the plug-in, higher ones to the host.
inline constexpr ParamID kNoParamId = 0xFFFFFFFFu;

// PFactoryInfo::flags.
enum FactoryFlags : int32 {
  kNoFlags = 0,
  kClassesDiscardable = 1 << 0,
  kLicenseCheck = 1 << 1,  // deprecated
  kComponentNonDiscardable = 1 << 3,
  kUnicode = 1 << 4,  // every VST 3 plug-in sets it
};

// PClassInfo::cardinality.
enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };

// PClassInfo2 / PClassInfoW ::classFlags of the processor class.
enum ComponentFlags : uint32 {
  kDistributable = 1u << 0,  // processor and controller may run apart (split plug-ins only)
  kSimpleModeSupported = 1u << 1,
};

// ParameterInfo::flags; other bits are reserved.
enum ParameterFlags : int32 {
  kNoParameterFlags = 0,
  kCanAutomate = 1 << 0,
  kIsReadOnly = 1 << 1,
  kIsWrapAround = 1 << 2,
  kIsList = 1 << 3,
  kIsHidden = 1 << 4,
  kIsProgramChange = 1 << 15,
  kIsBypass = 1 << 16,
};

// ProcessContext::state: which fields are valid, and the transport state.
enum ProcessContextStates : uint32 {
  kPlaying = 1u << 1,
  kCycleActive = 1u << 2,
  kRecording = 1u << 3,
  kSystemTimeValid = 1u << 8,
  kProjectTimeMusicValid = 1u << 9,
  kTempoValid = 1u << 10,
  kBarPositionValid = 1u << 11,
  kCycleValid = 1u << 12,
  kTimeSigValid = 1u << 13,
  kSmpteValid = 1u << 14,
  kClockValid = 1u << 15,
  kContTimeValid = 1u << 17,
  kChordValid = 1u << 18,
};

// IProcessContextRequirements::getProcessContextRequirements() bits.
enum ProcessContextRequirementFlags : uint32 {
  kNeedSystemTime = 1u << 0,
  kNeedContinuousTimeSamples = 1u << 1,
  kNeedProjectTimeMusic = 1u << 2,
  kNeedBarPositionMusic = 1u << 3,
  kNeedCycleMusic = 1u << 4,
  kNeedSamplesToNextClock = 1u << 5,
  kNeedTempo = 1u << 6,
  kNeedTimeSignature = 1u << 7,
  kNeedChord = 1u << 8,
  kNeedFrameRate = 1u << 9,
  kNeedTransportState = 1u << 10,
};

// IComponentHandler::restartComponent() flags (the ones Grimlift may use;
// hosts know more).
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
};

// IEditController2::setKnobMode() modes.
enum KnobModes : int32 {
  kCircularMode = 0,
  kRelativeCircularMode = 1,
  kLinearMode = 2,
};

// Window types a host offers to IPlugView::attached().
inline constexpr FIDString kPlatformTypeHWND = "HWND";
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// The view name IEditController::createView() is asked for.
inline constexpr FIDString kEditorViewName = "editor";

// PClassInfo::category.
inline constexpr const char8* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char8* kVstComponentControllerClass = "Component Controller Class";

// PClassInfo2::subCategories: '|'-separated words from these.
namespace PlugType {
inline constexpr const char8* kFx = "Fx";
inline constexpr const char8* kFxAnalyzer = "Fx|Analyzer";
inline constexpr const char8* kFxBass = "Fx|Bass";
inline constexpr const char8* kFxChannelStrip = "Fx|Channel Strip";
inline constexpr const char8* kFxDelay = "Fx|Delay";
inline constexpr const char8* kFxDistortion = "Fx|Distortion";
inline constexpr const char8* kFxDrums = "Fx|Drums";
inline constexpr const char8* kFxDynamics = "Fx|Dynamics";
inline constexpr const char8* kFxEQ = "Fx|EQ";
inline constexpr const char8* kFxFilter = "Fx|Filter";
inline constexpr const char8* kFxGenerator = "Fx|Generator";
inline constexpr const char8* kFxGuitar = "Fx|Guitar";
inline constexpr const char8* kFxInstrument = "Fx|Instrument";
inline constexpr const char8* kFxMastering = "Fx|Mastering";
inline constexpr const char8* kFxMicrophone = "Fx|Microphone";
inline constexpr const char8* kFxModulation = "Fx|Modulation";
inline constexpr const char8* kFxNetwork = "Fx|Network";
inline constexpr const char8* kFxPitchShift = "Fx|Pitch Shift";
inline constexpr const char8* kFxRestoration = "Fx|Restoration";
inline constexpr const char8* kFxReverb = "Fx|Reverb";
inline constexpr const char8* kFxSpatial = "Fx|Spatial";
inline constexpr const char8* kFxSurround = "Fx|Surround";
inline constexpr const char8* kFxTools = "Fx|Tools";
inline constexpr const char8* kFxVocals = "Fx|Vocals";
// Qualifiers appended with another '|'.
inline constexpr const char8* kMono = "Mono";
inline constexpr const char8* kStereo = "Stereo";
inline constexpr const char8* kSurround = "Surround";
inline constexpr const char8* kOnlyRealTime = "OnlyRT";
inline constexpr const char8* kNoOfflineProcess = "NoOfflineProcess";
inline constexpr const char8* kOnlyOfflineProcess = "OnlyOfflineProcess";
}  // namespace PlugType

// ---------------------------------------------------------------------------
// Records. Natural alignment gives the layout on both targets.

struct PFactoryInfo {
  static constexpr int32 kURLSize = 256;
  static constexpr int32 kEmailSize = 128;
  static constexpr int32 kNameSize = 64;

  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;  // FactoryFlags
};

struct PClassInfo {
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;

  TUID cid;
  int32 cardinality;  // kManyInstances
  char8 category[kCategorySize];
  char8 name[kNameSize];
};

struct PClassInfo2 {
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;
  static constexpr int32 kSubCategoriesSize = 128;
  static constexpr int32 kVendorSize = 64;
  static constexpr int32 kVersionSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
  uint32 classFlags;  // ComponentFlags
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];  // free text that hosts display
};

struct PClassInfoW {
  static constexpr int32 kCategorySize = 32;
  static constexpr int32 kNameSize = 64;
  static constexpr int32 kSubCategoriesSize = 128;
  static constexpr int32 kVendorSize = 64;
  static constexpr int32 kVersionSize = 64;

  TUID cid;
  int32 cardinality;
  char8 category[kCategorySize];
  char16 name[kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char16 vendor[kVendorSize];
  char16 version[kVersionSize];
  char16 sdkVersion[kVersionSize];
};

struct BusInfo {
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;  // BusFlags
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

struct ParameterInfo {
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount;  // 0 = continuous, n = n + 1 discrete values
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;  // ParameterFlags
};

struct ProcessSetup {
  int32 processMode;         // ProcessModes
  int32 symbolicSampleSize;  // SymbolicSampleSizes
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;  // bit c: channel c is all zero
  union {
    Sample32** channelBuffers32;  // when symbolicSampleSize is kSample32
    Sample64** channelBuffers64;  // when symbolicSampleSize is kSample64
  };
};

class IParameterChanges;
class IEventList;  // note events; Grimlift takes none, so only the pointer is declared
struct ProcessContext;

struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;  // may be null
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;  // may be null
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

// Only the fields that `state` marks valid may be read.
struct ProcessContext {
  uint32 state;  // ProcessContextStates
  SampleRate sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;  // nanoseconds
  TSamples continousTimeSamples;  // sic: the field name hosts and plug-ins share
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;

  int32 getWidth() const noexcept { return right - left; }
  int32 getHeight() const noexcept { return bottom - top; }
};

// ---------------------------------------------------------------------------
// Interfaces. Each lists its methods in table order; the slot of the first
// new method is noted. "Host" interfaces are implemented by the host and
// called by the plug-in.

class FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

  // Slot 0. On success stores the interface and adds a reference; on failure
  // stores null and answers kNoInterface.
  virtual tresult queryInterface(const uint8* interfaceId, void** object) noexcept = 0;
  virtual uint32 addRef() noexcept = 0;   // the new count
  virtual uint32 release() noexcept = 0;  // the new count; frees the object at 0

 protected:
  ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

  virtual tresult initialize(FUnknown* context) noexcept = 0;  // slot 3
  virtual tresult terminate() noexcept = 0;

 protected:
  ~IPluginBase() = default;
};

class IPluginFactory : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

  virtual tresult getFactoryInfo(PFactoryInfo* info) noexcept = 0;  // slot 3
  virtual int32 countClasses() noexcept = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) noexcept = 0;
  // Both ids point at 16 id bytes.
  virtual tresult createInstance(FIDString cid, FIDString interfaceId, void** object) noexcept = 0;

 protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
 public:
  static constexpr Uid iid = MakeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) noexcept = 0;  // slot 7

 protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  static constexpr Uid iid = MakeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept = 0;  // slot 8
  virtual tresult setHostContext(FUnknown* context) noexcept = 0;

 protected:
  ~IPluginFactory3() = default;
};

class IBStream;

class IComponent : public IPluginBase {
 public:
  static constexpr Uid iid = MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

  // Slot 5. Writes 16 bytes; may come before initialize().
  virtual tresult getControllerClassId(uint8* classId) noexcept = 0;
  virtual tresult setIoMode(IoMode mode) noexcept = 0;
  virtual int32 getBusCount(MediaType type, BusDirection dir) noexcept = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index,
                             BusInfo* bus) noexcept = 0;
  virtual tresult getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) noexcept = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index,
                              TBool state) noexcept = 0;
  virtual tresult setActive(TBool state) noexcept = 0;
  virtual tresult setState(IBStream* state) noexcept = 0;
  virtual tresult getState(IBStream* state) noexcept = 0;

 protected:
  ~IComponent() = default;
};

class IAudioProcessor : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

  // Slot 3. kResultTrue when accepted, else kResultFalse.
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                     SpeakerArrangement* outputs, int32 numOuts) noexcept = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32 index,
                                    SpeakerArrangement* arr) noexcept = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) noexcept = 0;
  virtual uint32 getLatencySamples() noexcept = 0;
  virtual tresult setupProcessing(ProcessSetup* setup) noexcept = 0;
  virtual tresult setProcessing(TBool state) noexcept = 0;
  virtual tresult process(ProcessData* data) noexcept = 0;
  virtual uint32 getTailSamples() noexcept = 0;

 protected:
  ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

  virtual uint32 getProcessContextRequirements() noexcept = 0;  // slot 3

 protected:
  ~IProcessContextRequirements() = default;
};

class IComponentHandler;
class IPlugView;

class IEditController : public IPluginBase {
 public:
  static constexpr Uid iid = MakeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

  virtual tresult setComponentState(IBStream* state) noexcept = 0;  // slot 5
  virtual tresult setState(IBStream* state) noexcept = 0;
  virtual tresult getState(IBStream* state) noexcept = 0;
  virtual int32 getParameterCount() noexcept = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo* info) noexcept = 0;
  // `string` is a String128.
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                        char16* string) noexcept = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string,
                                        ParamValue* valueNormalized) noexcept = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) noexcept = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept = 0;
  virtual ParamValue getParamNormalized(ParamID id) noexcept = 0;
  // Updates the editor only; never calls back into the component handler.
  virtual tresult setParamNormalized(ParamID id, ParamValue value) noexcept = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) noexcept = 0;
  virtual IPlugView* createView(FIDString name) noexcept = 0;  // null: no editor

 protected:
  ~IEditController() = default;
};

class IEditController2 : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

  virtual tresult setKnobMode(int32 mode) noexcept = 0;  // slot 3, KnobModes
  virtual tresult openHelp(TBool onlyCheck) noexcept = 0;
  virtual tresult openAboutBox(TBool onlyCheck) noexcept = 0;

 protected:
  ~IEditController2() = default;
};

// Host.
class IComponentHandler : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

  virtual tresult beginEdit(ParamID id) noexcept = 0;  // slot 3
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) noexcept = 0;
  virtual tresult endEdit(ParamID id) noexcept = 0;
  virtual tresult restartComponent(int32 flags) noexcept = 0;  // RestartFlags

 protected:
  ~IComponentHandler() = default;
};

// Host, optional.
class IComponentHandler2 : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

  virtual tresult setDirty(TBool state) noexcept = 0;  // slot 3
  virtual tresult requestOpenEditor(FIDString name) noexcept = 0;
  virtual tresult startGroupEdit() noexcept = 0;
  virtual tresult finishGroupEdit() noexcept = 0;

 protected:
  ~IComponentHandler2() = default;
};

class IMessage;

// Both sides; the host may put a proxy in between.
class IConnectionPoint : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

  virtual tresult connect(IConnectionPoint* other) noexcept = 0;  // slot 3
  virtual tresult disconnect(IConnectionPoint* other) noexcept = 0;
  virtual tresult notify(IMessage* message) noexcept = 0;

 protected:
  ~IConnectionPoint() = default;
};

// Host.
class IAttributeList : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

  virtual tresult setInt(AttrID id, int64 value) noexcept = 0;  // slot 3
  virtual tresult getInt(AttrID id, int64* value) noexcept = 0;
  virtual tresult setFloat(AttrID id, double value) noexcept = 0;
  virtual tresult getFloat(AttrID id, double* value) noexcept = 0;
  virtual tresult setString(AttrID id, const TChar* string) noexcept = 0;
  virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) noexcept = 0;
  virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) noexcept = 0;
  virtual tresult getBinary(AttrID id, const void** data, uint32* sizeInBytes) noexcept = 0;

 protected:
  ~IAttributeList() = default;
};

// Host.
class IMessage : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

  virtual FIDString getMessageID() noexcept = 0;  // slot 3
  virtual void setMessageID(FIDString id) noexcept = 0;
  virtual IAttributeList* getAttributes() noexcept = 0;

 protected:
  ~IMessage() = default;
};

// Host. The read and write counts may be null.
class IBStream : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) noexcept = 0;  // slot 3
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) noexcept = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) noexcept = 0;  // SeekModes
  virtual tresult tell(int64* pos) noexcept = 0;

 protected:
  ~IBStream() = default;
};

// Host; the usual context handed to initialize().
class IHostApplication : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

  virtual tresult getName(char16* name) noexcept = 0;  // slot 3; `name` is a String128
  // Both ids are 16 bytes; an IMessage is made with IMessage::iid as both.
  virtual tresult createInstance(uint8* cid, uint8* interfaceId, void** object) noexcept = 0;

 protected:
  ~IHostApplication() = default;
};

// Host.
class IParamValueQueue : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

  virtual ParamID getParameterId() noexcept = 0;  // slot 3
  virtual int32 getPointCount() noexcept = 0;
  virtual tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) noexcept = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32* index) noexcept = 0;

 protected:
  ~IParamValueQueue() = default;
};

// Host.
class IParameterChanges : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

  virtual int32 getParameterCount() noexcept = 0;  // slot 3
  virtual IParamValueQueue* getParameterData(int32 index) noexcept = 0;
  virtual IParamValueQueue* addParameterData(const ParamID* id, int32* index) noexcept = 0;

 protected:
  ~IParameterChanges() = default;
};

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

  virtual tresult isPlatformTypeSupported(FIDString type) noexcept = 0;  // slot 3
  // `parent` is an X11 window id (Linux) or an HWND (Windows).
  virtual tresult attached(void* parent, FIDString type) noexcept = 0;
  virtual tresult removed() noexcept = 0;
  virtual tresult onWheel(float distance) noexcept = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) noexcept = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) noexcept = 0;
  virtual tresult getSize(ViewRect* size) noexcept = 0;
  virtual tresult onSize(ViewRect* newSize) noexcept = 0;
  virtual tresult onFocus(TBool state) noexcept = 0;
  virtual tresult setFrame(IPlugFrame* frame) noexcept = 0;
  virtual tresult canResize() noexcept = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) noexcept = 0;

 protected:
  ~IPlugView() = default;
};

// Optional, on the view.
class IPlugViewContentScaleSupport : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

  virtual tresult setContentScaleFactor(float factor) noexcept = 0;  // slot 3

 protected:
  ~IPlugViewContentScaleSupport() = default;
};

// Host.
class IPlugFrame : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

  // Slot 3; the host answers with IPlugView::onSize().
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) noexcept = 0;

 protected:
  ~IPlugFrame() = default;
};

// The Linux run loop: X11 has no process-wide event loop, so the editor gets
// its events and timers from the host's loop (IRunLoop is reached by
// queryInterface on the IPlugFrame). Declared on every target.
namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;  // milliseconds

class IEventHandler : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

  virtual void onFDIsSet(FileDescriptor fd) noexcept = 0;  // slot 3

 protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

  virtual void onTimer() noexcept = 0;  // slot 3

 protected:
  ~ITimerHandler() = default;
};

// Host.
class IRunLoop : public FUnknown {
 public:
  static constexpr Uid iid = MakeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) noexcept = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) noexcept = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) noexcept = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) noexcept = 0;

 protected:
  ~IRunLoop() = default;
};

}  // namespace Linux

// IUnitInfo is not implemented (all parameters sit in the root unit); its id
// is kept so that a query for it can be recognised and refused.
inline constexpr Uid kUnitInfoIid = MakeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

// ---------------------------------------------------------------------------
// Exported entry points: C linkage, undecorated names.

inline constexpr const char* kGetPluginFactoryName = "GetPluginFactory";
inline constexpr const char* kModuleEntryName = "ModuleEntry";  // Linux, required
inline constexpr const char* kModuleExitName = "ModuleExit";    // Linux, required
inline constexpr const char* kInitDllName = "InitDll";          // Windows, optional
inline constexpr const char* kExitDllName = "ExitDll";          // Windows, optional

using GetPluginFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);  // the dlopen handle
using ModuleExitProc = bool (*)();
using InitDllProc = bool (*)();
using ExitDllProc = bool (*)();

// ---------------------------------------------------------------------------
// Static checks of the binary layout.

static_assert(sizeof(void*) == 8, "the interface is declared for 64-bit targets");
static_assert(sizeof(bool) == 1, "entry points return a one-byte bool");

static_assert(sizeof(tresult) == 4 && std::is_signed_v<tresult>);
static_assert(sizeof(TBool) == 1);
static_assert(sizeof(char16) == 2);
static_assert(sizeof(String128) == 256);
static_assert(sizeof(TUID) == 16 && sizeof(Uid) == 16);
static_assert(sizeof(ParamID) == 4 && sizeof(ParamValue) == 8);
static_assert(sizeof(TSamples) == 8 && sizeof(SpeakerArrangement) == 8);
static_assert(sizeof(Speakers) == 8 && sizeof(BusFlags) == 4 && sizeof(ParameterFlags) == 4);

// Result codes: the numbers of each platform, and which one this build uses.
static_assert(kPosixResultCodes.ok == 0 && kPosixResultCodes.resultTrue == 0 &&
              kPosixResultCodes.resultFalse == 1 && kPosixResultCodes.noInterface == -1 &&
              kPosixResultCodes.invalidArgument == 2 && kPosixResultCodes.notImplemented == 3 &&
              kPosixResultCodes.internalError == 4 && kPosixResultCodes.notInitialized == 5 &&
              kPosixResultCodes.outOfMemory == 6);
static_assert(kWindowsResultCodes.ok == 0 && kWindowsResultCodes.resultTrue == 0 &&
              kWindowsResultCodes.resultFalse == 1 &&
              static_cast<uint32>(kWindowsResultCodes.noInterface) == 0x80004002u &&
              static_cast<uint32>(kWindowsResultCodes.invalidArgument) == 0x80070057u &&
              static_cast<uint32>(kWindowsResultCodes.notImplemented) == 0x80004001u &&
              static_cast<uint32>(kWindowsResultCodes.internalError) == 0x80004005u &&
              static_cast<uint32>(kWindowsResultCodes.notInitialized) == 0x8000FFFFu &&
              static_cast<uint32>(kWindowsResultCodes.outOfMemory) == 0x8007000Eu);
#ifdef _WIN32
static_assert(kNoInterface < 0 && kInvalidArgument < 0 && kNotImplemented < 0 &&
              kInternalError < 0 && kNotInitialized < 0 && kOutOfMemory < 0,
              "Windows failures are HRESULTs with the high bit set");
static_assert(static_cast<uint32>(kNoInterface) == 0x80004002u);
#else
static_assert(kNoInterface == -1 && kInvalidArgument == 2 && kOutOfMemory == 6);
#endif
static_assert(kResultOk == 0 && kResultTrue == 0 && kResultFalse == 1);

// Id byte order, with IComponent as the worked example in both orders.
static_assert(MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, UidByteOrder::kBigEndian) ==
              Uid{{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25,
                   0x69, 0x78, 0x02}});
static_assert(MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, UidByteOrder::kCom) ==
              Uid{{0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43, 0x92, 0x8E, 0xBB, 0xEE, 0x25,
                   0x69, 0x78, 0x02}});
#ifdef _WIN32
static_assert(IComponent::iid == Uid{{0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43, 0x92, 0x8E,
                                      0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}});
#else
static_assert(IComponent::iid == Uid{{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E,
                                      0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}});
#endif
// FUnknown is COM's IUnknown on Windows.
static_assert(FUnknown::iid == Uid{{0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}});

// Records: sizes and offsets.
template <class T>
inline constexpr bool kIsPlainRecord = std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>;

static_assert(kIsPlainRecord<PFactoryInfo> && sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, vendor) == 0);
static_assert(offsetof(PFactoryInfo, url) == 64);
static_assert(offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);

static_assert(kIsPlainRecord<PClassInfo> && sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, cid) == 0);
static_assert(offsetof(PClassInfo, cardinality) == 16);
static_assert(offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);

static_assert(kIsPlainRecord<PClassInfo2> && sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, cid) == 0);
static_assert(offsetof(PClassInfo2, cardinality) == 16);
static_assert(offsetof(PClassInfo2, category) == 20);
static_assert(offsetof(PClassInfo2, name) == 52);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

static_assert(kIsPlainRecord<PClassInfoW> && sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, cid) == 0);
static_assert(offsetof(PClassInfoW, cardinality) == 16);
static_assert(offsetof(PClassInfoW, category) == 20);
static_assert(offsetof(PClassInfoW, name) == 52);
static_assert(offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184);
static_assert(offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440);
static_assert(offsetof(PClassInfoW, sdkVersion) == 568);

static_assert(kIsPlainRecord<BusInfo> && sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, mediaType) == 0);
static_assert(offsetof(BusInfo, direction) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8);
static_assert(offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

static_assert(kIsPlainRecord<RoutingInfo> && sizeof(RoutingInfo) == 12);
static_assert(offsetof(RoutingInfo, mediaType) == 0);
static_assert(offsetof(RoutingInfo, busIndex) == 4);
static_assert(offsetof(RoutingInfo, channel) == 8);

static_assert(kIsPlainRecord<ParameterInfo> && sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, id) == 0);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);

static_assert(kIsPlainRecord<ProcessSetup> && sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, processMode) == 0);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);

static_assert(kIsPlainRecord<AudioBusBuffers> && sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, numChannels) == 0);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16);

static_assert(kIsPlainRecord<ProcessData> && sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, processMode) == 0);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4);
static_assert(offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numInputs) == 12);
static_assert(offsetof(ProcessData, numOutputs) == 16);
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(ProcessData, inputEvents) == 56);
static_assert(offsetof(ProcessData, outputEvents) == 64);
static_assert(offsetof(ProcessData, processContext) == 72);

static_assert(kIsPlainRecord<ProcessContext> && sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, state) == 0);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, systemTime) == 24);
static_assert(offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84);
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(Chord) == 4 && offsetof(Chord, keyNote) == 0 &&
              offsetof(Chord, rootNote) == 1 && offsetof(Chord, chordMask) == 2);
static_assert(sizeof(FrameRate) == 8 && offsetof(FrameRate, framesPerSecond) == 0 &&
              offsetof(FrameRate, flags) == 4);

static_assert(kIsPlainRecord<ViewRect> && sizeof(ViewRect) == 16);
static_assert(offsetof(ViewRect, left) == 0);
static_assert(offsetof(ViewRect, top) == 4);
static_assert(offsetof(ViewRect, right) == 8);
static_assert(offsetof(ViewRect, bottom) == 12);

// Interfaces: a vtable pointer and nothing else, no virtual destructor, and
// the single chain of bases that puts the older table first.
template <class I, class Base>
inline constexpr bool kIsInterfaceOf =
    std::is_base_of_v<Base, I> && std::is_abstract_v<I> && !std::has_virtual_destructor_v<I> &&
    sizeof(I) == sizeof(void*) && std::is_same_v<decltype(I::iid), const Uid>;

static_assert(kIsInterfaceOf<FUnknown, FUnknown>);
static_assert(kIsInterfaceOf<IPluginBase, FUnknown>);
static_assert(kIsInterfaceOf<IPluginFactory, FUnknown>);
static_assert(kIsInterfaceOf<IPluginFactory2, IPluginFactory>);
static_assert(kIsInterfaceOf<IPluginFactory3, IPluginFactory2>);
static_assert(kIsInterfaceOf<IComponent, IPluginBase>);
static_assert(kIsInterfaceOf<IAudioProcessor, FUnknown>);
static_assert(kIsInterfaceOf<IProcessContextRequirements, FUnknown>);
static_assert(kIsInterfaceOf<IEditController, IPluginBase>);
static_assert(kIsInterfaceOf<IEditController2, FUnknown>);
static_assert(kIsInterfaceOf<IComponentHandler, FUnknown>);
static_assert(kIsInterfaceOf<IComponentHandler2, FUnknown>);
static_assert(kIsInterfaceOf<IConnectionPoint, FUnknown>);
static_assert(kIsInterfaceOf<IAttributeList, FUnknown>);
static_assert(kIsInterfaceOf<IMessage, FUnknown>);
static_assert(kIsInterfaceOf<IBStream, FUnknown>);
static_assert(kIsInterfaceOf<IHostApplication, FUnknown>);
static_assert(kIsInterfaceOf<IParamValueQueue, FUnknown>);
static_assert(kIsInterfaceOf<IParameterChanges, FUnknown>);
static_assert(kIsInterfaceOf<IPlugView, FUnknown>);
static_assert(kIsInterfaceOf<IPlugViewContentScaleSupport, FUnknown>);
static_assert(kIsInterfaceOf<IPlugFrame, FUnknown>);
static_assert(kIsInterfaceOf<Linux::IEventHandler, FUnknown>);
static_assert(kIsInterfaceOf<Linux::ITimerHandler, FUnknown>);
static_assert(kIsInterfaceOf<Linux::IRunLoop, FUnknown>);

}  // namespace grimlift::vst3
