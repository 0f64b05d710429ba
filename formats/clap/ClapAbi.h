// Declarations of the CLAP 1.2 binary interface for a stereo effect, 64-bit
// layout (x86-64 Linux .so, Win64 .dll): entry, plug-in factory, descriptor,
// plug-in and host tables, process data, events, and the extensions the
// plug-in offers or asks the host for. Plain C records: natural alignment,
// bool is one byte, pointers are 8 bytes. The C names live on in the field
// names; every size and offset is checked at the end, so any includer
// checks them. The calling convention is the platform default (on Win64
// there is only one, so no __cdecl is written).
//
// Every callback gets its owning table first. Threads in the comments:
// "main" is the one thread the host creates and drives the instance on,
// "audio" is whichever thread processes (never two at once per instance;
// no allocation, locks or I/O there), "any" means any thread, concurrently.
//
// clap_entry is not declared here. The format binding defines it once, at
// global scope, as a const data object (not a function) with C linkage:
//
//   extern "C" __attribute__((visibility("default"))) constinit const
//       grimlift::clap::TPluginEntry clap_entry{grimlift::clap::kVersion, &Init, &Deinit, &GetFactory};
//
// `extern "C"` gives the plain name and, acting as `extern`, keeps the
// namespace-scope const from internal linkage. The binary's recipe exports
// it and nothing else: a version script on Linux, a .def file on Windows
// (where the visibility attribute means nothing). Only constants go into
// it, so it is filled before any constructor runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace grimlift::clap {

// ---------------------------------------------------------------------------
// Ids, strings, version

using TId = std::uint32_t;
inline constexpr TId kInvalidId = 0xFFFFFFFFu;

// Capacities of the fixed string fields, terminator included. Strings are
// null-terminated UTF-8.
inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kPathSize = 1024;

struct TVersion {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};

inline constexpr TVersion kVersion{1, 2, 10};

// 0.x was pre-release; any 1.x or later host or plug-in is compatible.
constexpr bool IsVersionCompatible(TVersion Version) { return Version.major >= 1; }

// ---------------------------------------------------------------------------
// Entry

// Exported as the data object clap_entry (see the top of this file).
struct TPluginEntry {
  TVersion clap_version;
  // Any thread, never concurrent with another call into the library. Gets
  // the path of the .so/.dll; must be quick and open no GUI; false: the host
  // calls nothing else. May be called again after deinit (count the calls).
  bool (*init)(const char* plugin_path);
  // After this only init may be called.
  void (*deinit)();
  // Any. Null for an unknown id.
  const void* (*get_factory)(const char* factory_id);
};

// ---------------------------------------------------------------------------
// Events

inline constexpr std::uint16_t kCoreEventSpaceId = 0;

// TEventHeader::flags
inline constexpr std::uint32_t kEventIsLive = 1u << 0;
inline constexpr std::uint32_t kEventDontRecord = 1u << 1;

// TEventHeader::type in the core space
inline constexpr std::uint16_t kEventNoteOn = 0;
inline constexpr std::uint16_t kEventNoteOff = 1;
inline constexpr std::uint16_t kEventNoteChoke = 2;
inline constexpr std::uint16_t kEventNoteEnd = 3;
inline constexpr std::uint16_t kEventNoteExpression = 4;
inline constexpr std::uint16_t kEventParamValue = 5;
inline constexpr std::uint16_t kEventParamMod = 6;
inline constexpr std::uint16_t kEventParamGestureBegin = 7;
inline constexpr std::uint16_t kEventParamGestureEnd = 8;
inline constexpr std::uint16_t kEventTransport = 9;
inline constexpr std::uint16_t kEventMidi = 10;
inline constexpr std::uint16_t kEventMidiSysex = 11;
inline constexpr std::uint16_t kEventMidi2 = 12;

// -1 in key addresses every key: a global parameter event. Grimlift's own
// events carry -1 in note_id, port_index and channel as well.
inline constexpr int kWildcard = -1;

struct TEventHeader {
  std::uint32_t size;  // of the whole event, header included
  std::uint32_t time;  // frame within the block
  std::uint16_t space_id;
  std::uint16_t type;
  std::uint32_t flags;
};

struct TEventParamValue {
  TEventHeader header;
  TId param_id;
  void* cookie;  // the parameter's cookie from TParamInfo, or null
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double value;  // plain value in [min_value, max_value], not normalised
};

// Same addressing as TEventParamValue; what is heard is value + amount.
struct TEventParamMod {
  TEventHeader header;
  TId param_id;
  void* cookie;
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double amount;
};

// kEventParamGestureBegin / kEventParamGestureEnd
struct TEventParamGesture {
  TEventHeader header;
  TId param_id;
};

// Transport at frame 0 of the block. Grimlift reads none of it: only the
// header is spelled out, the rest is kept at its full size.
struct TEventTransport {
  TEventHeader header;
  alignas(8) unsigned char opaque[88];
};

// Host-owned, sorted by time.
struct TInputEvents {
  void* ctx;
  std::uint32_t (*size)(const TInputEvents* list);
  const TEventHeader* (*get)(const TInputEvents* list, std::uint32_t index);
};

// Host-owned; push in time order. The host copies the event.
struct TOutputEvents {
  void* ctx;
  bool (*try_push)(const TOutputEvents* list, const TEventHeader* event);
};

// ---------------------------------------------------------------------------
// Process

using TProcessStatus = std::int32_t;
inline constexpr TProcessStatus kProcessError = 0;  // the host discards the output
inline constexpr TProcessStatus kProcessContinue = 1;
inline constexpr TProcessStatus kProcessContinueIfNotQuiet = 2;
inline constexpr TProcessStatus kProcessTail = 3;
inline constexpr TProcessStatus kProcessSleep = 4;

inline constexpr std::int64_t kSteadyTimeUnknown = -1;

// One port's channels. Exactly one of data32/data64 is set; 32-bit is
// always offered, 64-bit only on ports flagged for it. Inputs are read-only.
struct TAudioBuffer {
  float** data32;
  double** data64;
  std::uint32_t channel_count;
  std::uint32_t latency;
  // Bit i: channel i holds one value throughout. A hint; the data is filled.
  std::uint64_t constant_mask;
};

struct TProcess {
  std::int64_t steady_time;  // kSteadyTimeUnknown, else grows by >= frames_count per call
  std::uint32_t frames_count;
  const TEventTransport* transport;  // at frame 0; null when free running
  const TAudioBuffer* audio_inputs;  // one per input port, by port index
  TAudioBuffer* audio_outputs;       // one per output port, by port index
  std::uint32_t inputs_count;
  std::uint32_t outputs_count;
  const TInputEvents* in_events;
  const TOutputEvents* out_events;
};

// ---------------------------------------------------------------------------
// Descriptor, host, plug-in, factory

// Features: one main category, any sub-categories and a channel layout;
// custom ones as "namespace:feature". Grimlift: audio-effect, distortion,
// stereo.
inline constexpr const char* kFeatureInstrument = "instrument";
inline constexpr const char* kFeatureAudioEffect = "audio-effect";
inline constexpr const char* kFeatureNoteEffect = "note-effect";
inline constexpr const char* kFeatureNoteDetector = "note-detector";
inline constexpr const char* kFeatureAnalyzer = "analyzer";
inline constexpr const char* kFeatureDistortion = "distortion";
inline constexpr const char* kFeatureFilter = "filter";
inline constexpr const char* kFeatureEqualizer = "equalizer";
inline constexpr const char* kFeatureCompressor = "compressor";
inline constexpr const char* kFeatureLimiter = "limiter";
inline constexpr const char* kFeatureGate = "gate";
inline constexpr const char* kFeatureDelay = "delay";
inline constexpr const char* kFeatureReverb = "reverb";
inline constexpr const char* kFeatureUtility = "utility";
inline constexpr const char* kFeatureMixing = "mixing";
inline constexpr const char* kFeatureMastering = "mastering";
inline constexpr const char* kFeatureMono = "mono";
inline constexpr const char* kFeatureStereo = "stereo";
inline constexpr const char* kFeatureSurround = "surround";
inline constexpr const char* kFeatureAmbisonic = "ambisonic";

// Valid until deinit. id and name are required; the other strings may be
// null, "" is safer.
struct TPluginDescriptor {
  TVersion clap_version;
  const char* id;  // reverse URI, "com.vendor.product"
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;  // "MAJOR(.MINOR(.REVISION)?)?( (Alpha|Beta) XREV)?"
  const char* description;
  const char* const* features;  // null-terminated list
};

// Lives until after the plug-in is destroyed. The four functions are "any".
struct THost {
  TVersion clap_version;
  void* host_data;
  const char* name;  // required
  const char* vendor;
  const char* url;
  const char* version;  // required
  const void* (*get_extension)(const THost* host, const char* extension_id);
  void (*request_restart)(const THost* host);  // deactivate and activate again, later
  void (*request_process)(const THost* host);
  void (*request_callback)(const THost* host);  // leads to on_main_thread
};

struct TPlugin {
  const TPluginDescriptor* desc;
  void* plugin_data;
  // main, once after creation; false: the host destroys it. Host extensions
  // may be queried from here on.
  bool (*init)(const TPlugin* plugin);
  void (*destroy)(const TPlugin* plugin);  // main, inactive
  // main, inactive. Allocate here; every block has between min and max
  // frames (within [1, INT32_MAX]). Latency and ports stay fixed while active.
  bool (*activate)(const TPlugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                   std::uint32_t max_frames_count);
  void (*deactivate)(const TPlugin* plugin);           // main, active
  bool (*start_processing)(const TPlugin* plugin);     // audio, active, not processing
  void (*stop_processing)(const TPlugin* plugin);      // audio, processing
  void (*reset)(const TPlugin* plugin);                // audio, active; clears DSP state, keeps values
  TProcessStatus (*process)(const TPlugin* plugin, const TProcess* process);  // audio, processing
  const void* (*get_extension)(const TPlugin* plugin, const char* extension_id);  // any, from init on
  void (*on_main_thread)(const TPlugin* plugin);       // main, after THost::request_callback
};

inline constexpr const char* kPluginFactoryId = "clap.plugin-factory";

// All three are "any". The plug-in must not call the host inside create_plugin.
struct TPluginFactory {
  std::uint32_t (*get_plugin_count)(const TPluginFactory* factory);
  const TPluginDescriptor* (*get_plugin_descriptor)(const TPluginFactory* factory, std::uint32_t index);
  const TPlugin* (*create_plugin)(const TPluginFactory* factory, const THost* host, const char* plugin_id);
};

// ---------------------------------------------------------------------------
// Extensions. One id names both the plug-in table and the host table.

inline constexpr const char* kExtAudioPorts = "clap.audio-ports";
inline constexpr const char* kExtParams = "clap.params";
inline constexpr const char* kExtState = "clap.state";
inline constexpr const char* kExtLatency = "clap.latency";
inline constexpr const char* kExtGui = "clap.gui";
inline constexpr const char* kExtTimerSupport = "clap.timer-support";
inline constexpr const char* kExtPosixFdSupport = "clap.posix-fd-support";
inline constexpr const char* kExtLog = "clap.log";
inline constexpr const char* kExtThreadCheck = "clap.thread-check";

// --- audio ports -----------------------------------------------------------

inline constexpr const char* kPortMono = "mono";
inline constexpr const char* kPortStereo = "stereo";

// TAudioPortInfo::flags
inline constexpr std::uint32_t kAudioPortIsMain = 1u << 0;  // only on port index 0
inline constexpr std::uint32_t kAudioPortSupports64Bits = 1u << 1;
inline constexpr std::uint32_t kAudioPortPrefers64Bits = 1u << 2;
inline constexpr std::uint32_t kAudioPortRequiresCommonSampleSize = 1u << 3;

// THostAudioPorts::rescan; all but names only while inactive
inline constexpr std::uint32_t kAudioPortsRescanNames = 1u << 0;
inline constexpr std::uint32_t kAudioPortsRescanFlags = 1u << 1;
inline constexpr std::uint32_t kAudioPortsRescanChannelCount = 1u << 2;
inline constexpr std::uint32_t kAudioPortsRescanPortType = 1u << 3;
inline constexpr std::uint32_t kAudioPortsRescanInPlacePair = 1u << 4;
inline constexpr std::uint32_t kAudioPortsRescanList = 1u << 5;

struct TAudioPortInfo {
  TId id;  // stable
  char name[kNameSize];
  std::uint32_t flags;
  std::uint32_t channel_count;
  const char* port_type;  // kPortMono, kPortStereo, or null for none given
  TId in_place_pair;      // id of the port sharing this buffer, or kInvalidId
};

// main; the host scans while inactive. Without it the plug-in has no ports.
struct TPluginAudioPorts {
  std::uint32_t (*count)(const TPlugin* plugin, bool is_input);
  bool (*get)(const TPlugin* plugin, std::uint32_t index, bool is_input, TAudioPortInfo* info);
};

struct THostAudioPorts {
  bool (*is_rescan_flag_supported)(const THost* host, std::uint32_t flag);
  void (*rescan)(const THost* host, std::uint32_t flags);
};

// --- params ----------------------------------------------------------------

// TParamInfo::flags
inline constexpr std::uint32_t kParamIsStepped = 1u << 0;  // values truncated to integers
inline constexpr std::uint32_t kParamIsPeriodic = 1u << 1;
inline constexpr std::uint32_t kParamIsHidden = 1u << 2;
inline constexpr std::uint32_t kParamIsReadonly = 1u << 3;
inline constexpr std::uint32_t kParamIsBypass = 1u << 4;  // stepped, 0 off / 1 on, at most one
inline constexpr std::uint32_t kParamIsAutomatable = 1u << 5;
inline constexpr std::uint32_t kParamIsAutomatablePerNoteId = 1u << 6;
inline constexpr std::uint32_t kParamIsAutomatablePerKey = 1u << 7;
inline constexpr std::uint32_t kParamIsAutomatablePerChannel = 1u << 8;
inline constexpr std::uint32_t kParamIsAutomatablePerPort = 1u << 9;
inline constexpr std::uint32_t kParamIsModulatable = 1u << 10;
inline constexpr std::uint32_t kParamIsModulatablePerNoteId = 1u << 11;
inline constexpr std::uint32_t kParamIsModulatablePerKey = 1u << 12;
inline constexpr std::uint32_t kParamIsModulatablePerChannel = 1u << 13;
inline constexpr std::uint32_t kParamIsModulatablePerPort = 1u << 14;
inline constexpr std::uint32_t kParamRequiresProcess = 1u << 15;
inline constexpr std::uint32_t kParamIsEnum = 1u << 16;  // needs kParamIsStepped

// THostParams::rescan; kParamRescanAll only while inactive
inline constexpr std::uint32_t kParamRescanValues = 1u << 0;
inline constexpr std::uint32_t kParamRescanText = 1u << 1;
inline constexpr std::uint32_t kParamRescanInfo = 1u << 2;
inline constexpr std::uint32_t kParamRescanAll = 1u << 3;

// THostParams::clear
inline constexpr std::uint32_t kParamClearAll = 1u << 0;
inline constexpr std::uint32_t kParamClearAutomations = 1u << 1;
inline constexpr std::uint32_t kParamClearModulations = 1u << 2;

struct TParamInfo {
  TId id;  // stable for good
  std::uint32_t flags;
  void* cookie;
  char name[kNameSize];
  char module[kPathSize];  // "/"-separated
  double min_value;
  double max_value;
  double default_value;  // finite, min_value <= default_value <= max_value
};

// main, except flush. The host learns of changes made in the editor only as
// kEventParamValue output events, between gesture begin and end, from
// process() or flush().
struct TPluginParams {
  std::uint32_t (*count)(const TPlugin* plugin);
  bool (*get_info)(const TPlugin* plugin, std::uint32_t param_index, TParamInfo* param_info);
  bool (*get_value)(const TPlugin* plugin, TId param_id, double* out_value);
  bool (*value_to_text)(const TPlugin* plugin, TId param_id, double value, char* out_buffer,
                        std::uint32_t out_buffer_capacity);
  bool (*text_to_value)(const TPlugin* plugin, TId param_id, const char* param_value_text,
                        double* out_value);
  // audio while active, else main; never concurrent with process.
  void (*flush)(const TPlugin* plugin, const TInputEvents* in, const TOutputEvents* out);
};

struct THostParams {
  void (*rescan)(const THost* host, std::uint32_t flags);              // main
  void (*clear)(const THost* host, TId param_id, std::uint32_t flags);  // main
  void (*request_flush)(const THost* host);                           // any thread but audio
};

// --- state -----------------------------------------------------------------

// Transfers may be short: loop until done.
struct TInputStream {
  void* ctx;
  // Bytes read, 0 at the end, -1 on error.
  std::int64_t (*read)(const TInputStream* stream, void* buffer, std::uint64_t size);
};

struct TOutputStream {
  void* ctx;
  // Bytes written, -1 on error.
  std::int64_t (*write)(const TOutputStream* stream, const void* buffer, std::uint64_t size);
};

struct TPluginState {
  bool (*save)(const TPlugin* plugin, const TOutputStream* stream);  // main
  bool (*load)(const TPlugin* plugin, const TInputStream* stream);   // main
};

struct THostState {
  void (*mark_dirty)(const THost* host);
};

// --- latency ---------------------------------------------------------------

struct TPluginLatency {
  std::uint32_t (*get)(const TPlugin* plugin);  // main, during or after activate
};

struct THostLatency {
  // Only inside activate; while active use THost::request_restart instead.
  void (*changed)(const THost* host);
};

// --- gui -------------------------------------------------------------------

inline constexpr const char* kWindowApiX11 = "x11";      // physical pixels, XEmbed
inline constexpr const char* kWindowApiWin32 = "win32";  // physical pixels, SetParent
inline constexpr const char* kWindowApiCocoa = "cocoa";  // logical pixels, no set_scale
inline constexpr const char* kWindowApiUikit = "uikit";  // logical pixels, no set_scale
inline constexpr const char* kWindowApiWayland = "wayland";  // floating only

struct TWindow {
  const char* api;
  union {
    unsigned long x11;  // X11 Window: 8 bytes on Linux, 4 on Win64
    void* win32;        // HWND
    void* cocoa;        // NSView*
    void* uikit;        // UIView*
    void* ptr;
  };
};

struct TGuiResizeHints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  std::uint32_t aspect_ratio_width;
  std::uint32_t aspect_ratio_height;
};

// All main. Embedding runs is_api_supported, create(api, false), set_scale,
// can_resize, get_size, set_parent, show; destroy comes last.
struct TPluginGui {
  bool (*is_api_supported)(const TPlugin* plugin, const char* api, bool is_floating);
  bool (*get_preferred_api)(const TPlugin* plugin, const char** api, bool* is_floating);
  bool (*create)(const TPlugin* plugin, const char* api, bool is_floating);
  void (*destroy)(const TPlugin* plugin);
  bool (*set_scale)(const TPlugin* plugin, double scale);  // 2 = 200%; false: ignored
  bool (*get_size)(const TPlugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool (*can_resize)(const TPlugin* plugin);
  bool (*get_resize_hints)(const TPlugin* plugin, TGuiResizeHints* hints);
  bool (*adjust_size)(const TPlugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool (*set_size)(const TPlugin* plugin, std::uint32_t width, std::uint32_t height);
  bool (*set_parent)(const TPlugin* plugin, const TWindow* window);
  bool (*set_transient)(const TPlugin* plugin, const TWindow* window);
  void (*suggest_title)(const TPlugin* plugin, const char* title);
  bool (*show)(const TPlugin* plugin);
  bool (*hide)(const TPlugin* plugin);
};

struct THostGui {
  void (*resize_hints_changed)(const THost* host);
  // true: accepted, and no set_size follows.
  bool (*request_resize)(const THost* host, std::uint32_t width, std::uint32_t height);
  bool (*request_show)(const THost* host);
  bool (*request_hide)(const THost* host);
  void (*closed)(const THost* host, bool was_destroyed);
};

// --- timer support ---------------------------------------------------------

struct TPluginTimerSupport {
  void (*on_timer)(const TPlugin* plugin, TId timer_id);  // main
};

// main. The host may lengthen very short periods; 30 Hz should be granted.
struct THostTimerSupport {
  bool (*register_timer)(const THost* host, std::uint32_t period_ms, TId* timer_id);
  bool (*unregister_timer)(const THost* host, TId timer_id);
};

// --- posix fd support ------------------------------------------------------

inline constexpr std::uint32_t kPosixFdRead = 1u << 0;
inline constexpr std::uint32_t kPosixFdWrite = 1u << 1;
inline constexpr std::uint32_t kPosixFdError = 1u << 2;

struct TPluginPosixFdSupport {
  void (*on_fd)(const TPlugin* plugin, int fd, std::uint32_t flags);  // main, level-triggered
};

// main
struct THostPosixFdSupport {
  bool (*register_fd)(const THost* host, int fd, std::uint32_t flags);
  bool (*modify_fd)(const THost* host, int fd, std::uint32_t flags);
  bool (*unregister_fd)(const THost* host, int fd);
};

// --- log -------------------------------------------------------------------

using TLogSeverity = std::int32_t;
inline constexpr TLogSeverity kLogDebug = 0;
inline constexpr TLogSeverity kLogInfo = 1;
inline constexpr TLogSeverity kLogWarning = 2;
inline constexpr TLogSeverity kLogError = 3;
inline constexpr TLogSeverity kLogFatal = 4;

struct THostLog {
  void (*log)(const THost* host, TLogSeverity severity, const char* msg);
};

// --- thread check ----------------------------------------------------------

struct THostThreadCheck {
  bool (*is_main_thread)(const THost* host);
  bool (*is_audio_thread)(const THost* host);
};

// ---------------------------------------------------------------------------
// Layout. The numbers are the measured ones; where only the member order is
// known, the offsets follow from it (marked "by order").

static_assert(sizeof(void*) == 8, "the interface is declared for 64-bit targets");
static_assert(sizeof(bool) == 1);
static_assert(sizeof(int) == 4);
#ifdef _WIN32
static_assert(sizeof(unsigned long) == 4);
#else
static_assert(sizeof(unsigned long) == 8);
#endif

// 12 bytes, 4-aligned; 4 bytes of padding follow it in every record below.
static_assert(sizeof(TVersion) == 12);
static_assert(offsetof(TVersion, major) == 0);
static_assert(offsetof(TVersion, minor) == 4);
static_assert(offsetof(TVersion, revision) == 8);

static_assert(sizeof(TPluginEntry) == 40);
static_assert(offsetof(TPluginEntry, clap_version) == 0);
static_assert(offsetof(TPluginEntry, init) == 16);
static_assert(offsetof(TPluginEntry, deinit) == 24);
static_assert(offsetof(TPluginEntry, get_factory) == 32);

static_assert(sizeof(TPluginFactory) == 24);
static_assert(offsetof(TPluginFactory, get_plugin_count) == 0);
static_assert(offsetof(TPluginFactory, get_plugin_descriptor) == 8);
static_assert(offsetof(TPluginFactory, create_plugin) == 16);

static_assert(sizeof(TPluginDescriptor) == 88);
static_assert(offsetof(TPluginDescriptor, clap_version) == 0);
static_assert(offsetof(TPluginDescriptor, id) == 16);
static_assert(offsetof(TPluginDescriptor, name) == 24);
static_assert(offsetof(TPluginDescriptor, vendor) == 32);
static_assert(offsetof(TPluginDescriptor, url) == 40);
static_assert(offsetof(TPluginDescriptor, manual_url) == 48);
static_assert(offsetof(TPluginDescriptor, support_url) == 56);
static_assert(offsetof(TPluginDescriptor, version) == 64);
static_assert(offsetof(TPluginDescriptor, description) == 72);
static_assert(offsetof(TPluginDescriptor, features) == 80);

static_assert(sizeof(TPlugin) == 96);
static_assert(offsetof(TPlugin, desc) == 0);
static_assert(offsetof(TPlugin, plugin_data) == 8);
static_assert(offsetof(TPlugin, init) == 16);
static_assert(offsetof(TPlugin, destroy) == 24);
static_assert(offsetof(TPlugin, activate) == 32);
static_assert(offsetof(TPlugin, deactivate) == 40);
static_assert(offsetof(TPlugin, start_processing) == 48);
static_assert(offsetof(TPlugin, stop_processing) == 56);
static_assert(offsetof(TPlugin, reset) == 64);
static_assert(offsetof(TPlugin, process) == 72);
static_assert(offsetof(TPlugin, get_extension) == 80);
static_assert(offsetof(TPlugin, on_main_thread) == 88);

static_assert(sizeof(THost) == 88);
static_assert(offsetof(THost, clap_version) == 0);
static_assert(offsetof(THost, host_data) == 16);
static_assert(offsetof(THost, name) == 24);
static_assert(offsetof(THost, vendor) == 32);
static_assert(offsetof(THost, url) == 40);
static_assert(offsetof(THost, version) == 48);
static_assert(offsetof(THost, get_extension) == 56);
static_assert(offsetof(THost, request_restart) == 64);
static_assert(offsetof(THost, request_process) == 72);
static_assert(offsetof(THost, request_callback) == 80);

static_assert(sizeof(TProcess) == 64);
static_assert(offsetof(TProcess, steady_time) == 0);
static_assert(offsetof(TProcess, frames_count) == 8);
static_assert(offsetof(TProcess, transport) == 16);
static_assert(offsetof(TProcess, audio_inputs) == 24);
static_assert(offsetof(TProcess, audio_outputs) == 32);
static_assert(offsetof(TProcess, inputs_count) == 40);
static_assert(offsetof(TProcess, outputs_count) == 44);
static_assert(offsetof(TProcess, in_events) == 48);
static_assert(offsetof(TProcess, out_events) == 56);

static_assert(sizeof(TAudioBuffer) == 32);
static_assert(offsetof(TAudioBuffer, data32) == 0);
static_assert(offsetof(TAudioBuffer, data64) == 8);
static_assert(offsetof(TAudioBuffer, channel_count) == 16);
static_assert(offsetof(TAudioBuffer, latency) == 20);
static_assert(offsetof(TAudioBuffer, constant_mask) == 24);

static_assert(sizeof(TEventHeader) == 16);
static_assert(offsetof(TEventHeader, size) == 0);
static_assert(offsetof(TEventHeader, time) == 4);
static_assert(offsetof(TEventHeader, space_id) == 8);
static_assert(offsetof(TEventHeader, type) == 10);
static_assert(offsetof(TEventHeader, flags) == 12);

static_assert(sizeof(TEventParamValue) == 56);
static_assert(offsetof(TEventParamValue, header) == 0);
static_assert(offsetof(TEventParamValue, param_id) == 16);
static_assert(offsetof(TEventParamValue, cookie) == 24);
static_assert(offsetof(TEventParamValue, note_id) == 32);
static_assert(offsetof(TEventParamValue, port_index) == 36);
static_assert(offsetof(TEventParamValue, channel) == 38);
static_assert(offsetof(TEventParamValue, key) == 40);
static_assert(offsetof(TEventParamValue, value) == 48);

static_assert(sizeof(TEventParamMod) == 56);
static_assert(offsetof(TEventParamMod, header) == 0);
static_assert(offsetof(TEventParamMod, param_id) == 16);
static_assert(offsetof(TEventParamMod, cookie) == 24);
static_assert(offsetof(TEventParamMod, note_id) == 32);
static_assert(offsetof(TEventParamMod, port_index) == 36);
static_assert(offsetof(TEventParamMod, channel) == 38);
static_assert(offsetof(TEventParamMod, key) == 40);
static_assert(offsetof(TEventParamMod, amount) == 48);

static_assert(sizeof(TEventParamGesture) == 20);
static_assert(offsetof(TEventParamGesture, header) == 0);
static_assert(offsetof(TEventParamGesture, param_id) == 16);

static_assert(sizeof(TEventTransport) == 104);
static_assert(offsetof(TEventTransport, header) == 0);

static_assert(sizeof(TInputEvents) == 24);
static_assert(offsetof(TInputEvents, ctx) == 0);
static_assert(offsetof(TInputEvents, size) == 8);
static_assert(offsetof(TInputEvents, get) == 16);

static_assert(sizeof(TOutputEvents) == 16);
static_assert(offsetof(TOutputEvents, ctx) == 0);
static_assert(offsetof(TOutputEvents, try_push) == 8);

static_assert(sizeof(TAudioPortInfo) == 288);
static_assert(offsetof(TAudioPortInfo, id) == 0);
static_assert(offsetof(TAudioPortInfo, name) == 4);
static_assert(offsetof(TAudioPortInfo, flags) == 260);
static_assert(offsetof(TAudioPortInfo, channel_count) == 264);
static_assert(offsetof(TAudioPortInfo, port_type) == 272);
static_assert(offsetof(TAudioPortInfo, in_place_pair) == 280);

// by order
static_assert(sizeof(TPluginAudioPorts) == 16);
static_assert(offsetof(TPluginAudioPorts, count) == 0);
static_assert(offsetof(TPluginAudioPorts, get) == 8);
static_assert(sizeof(THostAudioPorts) == 16);
static_assert(offsetof(THostAudioPorts, is_rescan_flag_supported) == 0);
static_assert(offsetof(THostAudioPorts, rescan) == 8);

static_assert(sizeof(TParamInfo) == 1320);
static_assert(offsetof(TParamInfo, id) == 0);
static_assert(offsetof(TParamInfo, flags) == 4);
static_assert(offsetof(TParamInfo, cookie) == 8);
static_assert(offsetof(TParamInfo, name) == 16);
static_assert(offsetof(TParamInfo, module) == 272);
static_assert(offsetof(TParamInfo, min_value) == 1296);
static_assert(offsetof(TParamInfo, max_value) == 1304);
static_assert(offsetof(TParamInfo, default_value) == 1312);

static_assert(sizeof(TPluginParams) == 48);
// by order
static_assert(offsetof(TPluginParams, count) == 0);
static_assert(offsetof(TPluginParams, get_info) == 8);
static_assert(offsetof(TPluginParams, get_value) == 16);
static_assert(offsetof(TPluginParams, value_to_text) == 24);
static_assert(offsetof(TPluginParams, text_to_value) == 32);
static_assert(offsetof(TPluginParams, flush) == 40);

static_assert(sizeof(THostParams) == 24);
// by order
static_assert(offsetof(THostParams, rescan) == 0);
static_assert(offsetof(THostParams, clear) == 8);
static_assert(offsetof(THostParams, request_flush) == 16);

static_assert(sizeof(TInputStream) == 16);
static_assert(offsetof(TInputStream, ctx) == 0);
static_assert(offsetof(TInputStream, read) == 8);
static_assert(sizeof(TOutputStream) == 16);
static_assert(offsetof(TOutputStream, ctx) == 0);
static_assert(offsetof(TOutputStream, write) == 8);

// by order
static_assert(sizeof(TPluginState) == 16);
static_assert(offsetof(TPluginState, save) == 0);
static_assert(offsetof(TPluginState, load) == 8);
static_assert(sizeof(THostState) == 8);
static_assert(sizeof(TPluginLatency) == 8);
static_assert(sizeof(THostLatency) == 8);

static_assert(sizeof(TWindow) == 16);
static_assert(offsetof(TWindow, api) == 0);
static_assert(offsetof(TWindow, x11) == 8);
static_assert(offsetof(TWindow, win32) == 8);
static_assert(offsetof(TWindow, cocoa) == 8);
static_assert(offsetof(TWindow, uikit) == 8);
static_assert(offsetof(TWindow, ptr) == 8);
#ifdef _WIN32
static_assert(sizeof(TWindow::x11) == 4);
#else
static_assert(sizeof(TWindow::x11) == 8);
#endif

static_assert(sizeof(TGuiResizeHints) == 12);
// The three flags by order.
static_assert(offsetof(TGuiResizeHints, can_resize_horizontally) == 0);
static_assert(offsetof(TGuiResizeHints, can_resize_vertically) == 1);
static_assert(offsetof(TGuiResizeHints, preserve_aspect_ratio) == 2);
static_assert(offsetof(TGuiResizeHints, aspect_ratio_width) == 4);
static_assert(offsetof(TGuiResizeHints, aspect_ratio_height) == 8);

static_assert(sizeof(TPluginGui) == 120);
// by order
static_assert(offsetof(TPluginGui, is_api_supported) == 0);
static_assert(offsetof(TPluginGui, get_preferred_api) == 8);
static_assert(offsetof(TPluginGui, create) == 16);
static_assert(offsetof(TPluginGui, destroy) == 24);
static_assert(offsetof(TPluginGui, set_scale) == 32);
static_assert(offsetof(TPluginGui, get_size) == 40);
static_assert(offsetof(TPluginGui, can_resize) == 48);
static_assert(offsetof(TPluginGui, get_resize_hints) == 56);
static_assert(offsetof(TPluginGui, adjust_size) == 64);
static_assert(offsetof(TPluginGui, set_size) == 72);
static_assert(offsetof(TPluginGui, set_parent) == 80);
static_assert(offsetof(TPluginGui, set_transient) == 88);
static_assert(offsetof(TPluginGui, suggest_title) == 96);
static_assert(offsetof(TPluginGui, show) == 104);
static_assert(offsetof(TPluginGui, hide) == 112);

static_assert(sizeof(THostGui) == 40);
// by order
static_assert(offsetof(THostGui, resize_hints_changed) == 0);
static_assert(offsetof(THostGui, request_resize) == 8);
static_assert(offsetof(THostGui, request_show) == 16);
static_assert(offsetof(THostGui, request_hide) == 24);
static_assert(offsetof(THostGui, closed) == 32);

static_assert(sizeof(TPluginTimerSupport) == 8);
static_assert(sizeof(THostTimerSupport) == 16);
// by order
static_assert(offsetof(THostTimerSupport, register_timer) == 0);
static_assert(offsetof(THostTimerSupport, unregister_timer) == 8);

static_assert(sizeof(TPluginPosixFdSupport) == 8);
static_assert(sizeof(THostPosixFdSupport) == 24);
// by order
static_assert(offsetof(THostPosixFdSupport, register_fd) == 0);
static_assert(offsetof(THostPosixFdSupport, modify_fd) == 8);
static_assert(offsetof(THostPosixFdSupport, unregister_fd) == 16);

// by order
static_assert(sizeof(THostLog) == 8);
static_assert(sizeof(THostThreadCheck) == 16);
static_assert(offsetof(THostThreadCheck, is_main_thread) == 0);
static_assert(offsetof(THostThreadCheck, is_audio_thread) == 8);

// Widths of fields that padding follows, which the offsets alone don't pin.
static_assert(sizeof(TProcess::frames_count) == 4);
static_assert(sizeof(TEventParamValue::param_id) == 4 && sizeof(TEventParamMod::param_id) == 4);
static_assert(sizeof(TEventParamValue::key) == 2 && sizeof(TEventParamMod::key) == 2);
static_assert(sizeof(TAudioPortInfo::channel_count) == 4);
static_assert(sizeof(TAudioPortInfo::in_place_pair) == 4);

}  // namespace grimlift::clap
