// Compile-time checks of the CLAP declarations beyond the layout checks in
// the header: that every record is a plain C struct, that flag sets and
// enumerations hold no duplicates, that the id strings are told apart, the
// version rule, and that the exported records can be filled with constants
// only. Nothing here runs; compiling this file is the test.
#include "formats/clap/ClapAbi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace grimlift::clap {
namespace {

// --- every record is a C struct ---------------------------------------------
// Standard layout: offsetof is defined and nothing hidden (no vtable) sits
// in front. Trivial: no constructor runs, so the records can be static
// constants and copied as bytes.

template <class T>
constexpr bool IsCStruct() {
  static_assert(std::is_standard_layout_v<T>, "not standard layout");
  static_assert(std::is_trivially_default_constructible_v<T>, "has a constructor");
  static_assert(std::is_trivially_copyable_v<T>, "not copyable as bytes");
  static_assert(std::is_aggregate_v<T>, "not an aggregate");
  return true;
}

template <class... T>
constexpr bool AreCStructs() {
  return (IsCStruct<T>() && ...);
}

static_assert(AreCStructs<TVersion, TPluginEntry, TEventHeader, TEventParamValue, TEventParamMod,
                          TEventParamGesture, TEventTransport, TInputEvents, TOutputEvents, TAudioBuffer,
                          TProcess, TPluginDescriptor, THost, TPlugin, TPluginFactory, TAudioPortInfo,
                          TPluginAudioPorts, THostAudioPorts, TParamInfo, TPluginParams, THostParams,
                          TInputStream, TOutputStream, TPluginState, THostState, TPluginLatency,
                          THostLatency, TWindow, TGuiResizeHints, TPluginGui, THostGui,
                          TPluginTimerSupport, THostTimerSupport, TPluginPosixFdSupport,
                          THostPosixFdSupport, THostLog, THostThreadCheck>());

// --- flag sets: each flag one bit, no bit used twice --------------------------

template <std::size_t N>
constexpr bool AreSeparateBits(const std::array<std::uint32_t, N>& Flags) {
  std::uint32_t seen = 0;
  for (std::uint32_t f : Flags) {
    if (f == 0 || (f & (f - 1)) != 0 || (seen & f) != 0) return false;
    seen |= f;
  }
  return true;
}

static_assert(AreSeparateBits(std::array{kEventIsLive, kEventDontRecord}));
static_assert(AreSeparateBits(std::array{kAudioPortIsMain, kAudioPortSupports64Bits,
                                         kAudioPortPrefers64Bits, kAudioPortRequiresCommonSampleSize}));
static_assert(AreSeparateBits(std::array{kAudioPortsRescanNames, kAudioPortsRescanFlags,
                                         kAudioPortsRescanChannelCount, kAudioPortsRescanPortType,
                                         kAudioPortsRescanInPlacePair, kAudioPortsRescanList}));
static_assert(AreSeparateBits(std::array{
    kParamIsStepped, kParamIsPeriodic, kParamIsHidden, kParamIsReadonly, kParamIsBypass,
    kParamIsAutomatable, kParamIsAutomatablePerNoteId, kParamIsAutomatablePerKey,
    kParamIsAutomatablePerChannel, kParamIsAutomatablePerPort, kParamIsModulatable,
    kParamIsModulatablePerNoteId, kParamIsModulatablePerKey, kParamIsModulatablePerChannel,
    kParamIsModulatablePerPort, kParamRequiresProcess, kParamIsEnum}));
static_assert(AreSeparateBits(std::array{kParamRescanValues, kParamRescanText, kParamRescanInfo, kParamRescanAll}));
static_assert(AreSeparateBits(std::array{kParamClearAll, kParamClearAutomations, kParamClearModulations}));
static_assert(AreSeparateBits(std::array{kPosixFdRead, kPosixFdWrite, kPosixFdError}));

// --- enumerations and id strings: no value twice ------------------------------

template <class T, std::size_t N>
constexpr bool AreDistinct(const std::array<T, N>& Values) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (Values[i] == Values[j]) return false;
  return true;
}

static_assert(AreDistinct(std::array{kEventNoteOn, kEventNoteOff, kEventNoteChoke, kEventNoteEnd,
                                     kEventNoteExpression, kEventParamValue, kEventParamMod,
                                     kEventParamGestureBegin, kEventParamGestureEnd, kEventTransport,
                                     kEventMidi, kEventMidiSysex, kEventMidi2}));
static_assert(AreDistinct(std::array{kProcessError, kProcessContinue, kProcessContinueIfNotQuiet,
                                     kProcessTail, kProcessSleep}));
static_assert(AreDistinct(std::array{kLogDebug, kLogInfo, kLogWarning, kLogError, kLogFatal}));

using S = std::string_view;

// A host asks for tables by these; two equal ids would hand one table out
// as another. All are in CLAP's own "clap." namespace.
constexpr std::array kTableIds{S(kPluginFactoryId), S(kExtAudioPorts),   S(kExtParams),
                               S(kExtState),        S(kExtLatency),      S(kExtGui),
                               S(kExtTimerSupport), S(kExtPosixFdSupport), S(kExtLog),
                               S(kExtThreadCheck)};
static_assert(AreDistinct(kTableIds));
constexpr bool AllInClapNamespace() {
  for (S id : kTableIds)
    if (!id.starts_with("clap.") || id.size() == S("clap.").size()) return false;
  return true;
}
static_assert(AllInClapNamespace());

static_assert(AreDistinct(std::array{S(kWindowApiX11), S(kWindowApiWin32), S(kWindowApiCocoa),
                                     S(kWindowApiUikit), S(kWindowApiWayland)}));
static_assert(AreDistinct(std::array{
    S(kFeatureInstrument), S(kFeatureAudioEffect), S(kFeatureNoteEffect), S(kFeatureNoteDetector),
    S(kFeatureAnalyzer), S(kFeatureDistortion), S(kFeatureFilter), S(kFeatureEqualizer),
    S(kFeatureCompressor), S(kFeatureLimiter), S(kFeatureGate), S(kFeatureDelay), S(kFeatureReverb),
    S(kFeatureUtility), S(kFeatureMixing), S(kFeatureMastering), S(kFeatureMono), S(kFeatureStereo),
    S(kFeatureSurround), S(kFeatureAmbisonic)}));
// An audio port of type "stereo" and the "stereo" feature are the same word.
static_assert(S(kPortStereo) == S(kFeatureStereo) && S(kPortMono) == S(kFeatureMono));

// --- version rule ----------------------------------------------------------------

struct TVersionCase {
  TVersion Version;
  bool Compatible;
};
constexpr TVersionCase kVersionCases[] = {
    {{0, 0, 0}, false},    // pre-release
    {{0, 99, 99}, false},  // pre-release, however late
    {{1, 0, 0}, true},
    {{1, 2, 10}, true},
    {{2, 0, 0}, true},     // later majors are accepted
};
constexpr bool VersionCasesHold() {
  for (const TVersionCase& c : kVersionCases)
    if (IsVersionCompatible(c.Version) != c.Compatible) return false;
  return true;
}
static_assert(VersionCasesHold());
static_assert(IsVersionCompatible(kVersion));

// --- records filled with constants only --------------------------------------
// clap_entry, the descriptor and the factory are static data that the host
// reads before, or without, any constructor of the library running. These
// are written the way the format binding writes them; constinit is the
// check: it refuses anything that would need code at load time.

constexpr const char* kFeatures[] = {kFeatureAudioEffect, kFeatureDistortion, kFeatureStereo, nullptr};

constinit const TPluginDescriptor kDescriptorShape{
    kVersion, "com.example.grimlift-check", "Check", "", "", "", "", "1.0", "", kFeatures};

constinit const TPluginFactory kFactoryShape{
    [](const TPluginFactory*) -> std::uint32_t { return 1; },
    [](const TPluginFactory*, std::uint32_t Index) -> const TPluginDescriptor* {
      return Index == 0 ? &kDescriptorShape : nullptr;
    },
    [](const TPluginFactory*, const THost*, const char*) -> const TPlugin* { return nullptr; }};

[[maybe_unused]] constinit const TPluginEntry kEntryShape{
    kVersion, [](const char*) { return true; }, [] {},
    [](const char* Id) -> const void* { return S(Id) == kPluginFactoryId ? &kFactoryShape : nullptr; }};

}  // namespace
}  // namespace grimlift::clap
