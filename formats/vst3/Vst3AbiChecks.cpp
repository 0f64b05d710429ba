// Checks of the VST 3 declarations that a static_assert cannot make (the
// sizes, offsets, id byte order and result codes are asserted in Vst3Abi.h
// itself, which this file includes).
//
// Table slots: every interface is implemented by a probe class whose methods
// record their name and arguments. Each method is then called the way a host
// written in C calls it: the function pointer is read from the object's table
// at the slot the format gives, and called with the object pointer first and
// the arguments in their C types. The call must land in the method of that
// name, with every argument intact, and its result must come back intact, so
// a method in the wrong place, a missing or extra method, a wrong argument
// type (float for double, int32 for int64 ...) or a wrong result type shows.
// The slot after the last method must be the probe's own first virtual, so
// an interface with an extra method at its end shows too.
//
// Interface ids: each id's bytes are read back into the 32-digit text form
// using this platform's byte order and compared with the published text, and
// no two ids may be equal.
//
// A standalone program: prints each mismatch, then "N passed, N failed", and
// exits non-zero on any failure. Build it for Linux and for Win64 (run under
// wine there).
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "formats/vst3/Vst3Abi.h"

namespace {

using namespace grimlift::vst3;

// ---------------------------------------------------------------------------
// Recording calls

std::string gLastCall;  // what the most recent probe method received

// Appends one argument or result as text so that two calls can be compared as strings. Pointers
// become "0x" plus the lowercase hex of the address. Floating values are widened to double and
// written in the shortest form that reads back exactly. Integers are widened to long long or
// unsigned long long according to their own signedness. Because the text follows the value's type,
// the same bits print differently under another type: 0xFFFFFFF0u prints as 4294967280, but the
// same bits read as int32 would print as -16.
template <class T>
void AppendValue(std::string& out, T value) {
  // 64 characters hold every form produced here; the longest, a 64-bit integer in decimal or a
  // shortest double, is about two dozen.
  char text[64];
  std::to_chars_result result{};
  if constexpr (std::is_pointer_v<T>) {
    const auto address = reinterpret_cast<std::uintptr_t>(value);
    out += "0x";
    result = std::to_chars(text, text + sizeof text, address, 16);
  } else if constexpr (std::is_floating_point_v<T>) {
    result = std::to_chars(text, text + sizeof text, static_cast<double>(value));
  } else if constexpr (std::is_signed_v<T>) {
    result = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
  } else {
    result = std::to_chars(text, text + sizeof text, static_cast<unsigned long long>(value));
  }
  // result.ptr marks the end of what to_chars wrote; to_chars adds no terminator, so the text is
  // appended by range.
  out.append(text, result.ptr);
}

// Builds "method(arg, arg)". For example, DescribeCall("getBusCount", 1, 0) gives "getBusCount(1,
// 0)", and a method with no arguments gives "addRef()". Both sides of each check use this. The
// probe describes the values in its C++ parameter types, and the caller describes them in the C
// types it passed, so any difference in value or type shows as different text.
template <class... A>
std::string DescribeCall(const char* method, A... args) {
  std::string out = method;
  out += '(';
  ((AppendValue(out, args), out += ", "), ...);
  // Drops the ", " left after the last argument; with no arguments nothing was added, so nothing
  // is dropped.
  if (sizeof...(args) > 0) out.resize(out.size() - 2);
  out += ')';
  return out;
}

// Addresses that are passed and returned but never dereferenced; the high
// bits are set so that a pointer cut to 32 bits shows.
void* FakePointer(unsigned n) {
  // Different n gives addresses 16 apart: FakePointer(9) ends in 0x90 and FakePointer(10) ends in
  // 0xa0. Two pointer arguments that arrive swapped therefore print differently.
  return reinterpret_cast<void*>(std::uintptr_t{0x7E57000000000000u} + 16u * n);
}

// What every probe method of a result type answers.
template <class R>
R ProbeResult() {
  // A pointer result comes back as FakePointer(999), whose high bits must survive the return. The
  // other kinds get one fixed value of their own type. The caller rebuilds the same value from its
  // C result type and compares it with what the slot returned. The signed value is negative, so a
  // result read with the wrong signedness prints as another number.
  if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<R>(FakePointer(999));
  } else if constexpr (std::is_floating_point_v<R>) {
    return static_cast<R>(-1234.0625);
  } else if constexpr (std::is_signed_v<R>) {
    return static_cast<R>(-0x2468ACE);
  } else {
    return static_cast<R>(0xC0DEFEEDu);
  }
}

// Body of every probe method. It stores the description of what the method received in gLastCall
// and answers ProbeResult for the method's declared result type. The parameter and result types
// here are the ones the interface declares in C++, so this is the C++ side of each comparison.
template <class R, class... A>
R Hit(const char* method, A... args) {
  gLastCall = DescribeCall(method, args...);
  // A void method only records its call; if constexpr lets one template serve both void and
  // non-void methods.
  if constexpr (!std::is_void_v<R>) return ProbeResult<R>();
}

// ---------------------------------------------------------------------------
// Probes: one per interface that ends a chain of bases, each base's methods
// implemented once in a template layer that adds no virtual of its own.

template <class I>
class UnknownProbe : public I {
 public:
  // These are slots 0 to 2 of every table. Each probe gets them once through this layer instead of
  // repeating them.
  tresult queryInterface(const uint8* interfaceId, void** object) noexcept override {
    return Hit<tresult>("queryInterface", interfaceId, object);
  }
  uint32 addRef() noexcept override { return Hit<uint32>("addRef"); }
  uint32 release() noexcept override { return Hit<uint32>("release"); }

 protected:
  // Protected, so this layer can only be destroyed as part of a derived probe.
  ~UnknownProbe() = default;
};

// Adds initialize and terminate (slots 3 and 4). Only ComponentProbe and EditControllerProbe are
// built on it, and their own methods then start at slot 5.
template <class I>
class PluginBaseProbe : public UnknownProbe<I> {
 public:
  tresult initialize(FUnknown* context) noexcept override {
    return Hit<tresult>("initialize", context);
  }
  tresult terminate() noexcept override { return Hit<tresult>("terminate"); }

 protected:
  ~PluginBaseProbe() = default;
};

// The slot after the interface's last one.
#define GRIMLIFT_PROBE_END_OF_TABLE \
  virtual void EndOfTable() noexcept { Hit<void>("EndOfTable"); }

// One final class implements the whole factory chain, since IPluginFactory3 ends it.
// CheckFactoryTable expects getFactoryInfo at slot 3 through setHostContext at slot 9, then
// EndOfTable at slot 10.
class FactoryProbe final : public UnknownProbe<IPluginFactory3> {
 public:
  tresult getFactoryInfo(PFactoryInfo* info) noexcept override {
    return Hit<tresult>("getFactoryInfo", info);
  }
  int32 countClasses() noexcept override { return Hit<int32>("countClasses"); }
  tresult getClassInfo(int32 index, PClassInfo* info) noexcept override {
    return Hit<tresult>("getClassInfo", index, info);
  }
  tresult createInstance(FIDString cid, FIDString interfaceId, void** object) noexcept override {
    return Hit<tresult>("createInstance", cid, interfaceId, object);
  }
  tresult getClassInfo2(int32 index, PClassInfo2* info) noexcept override {
    return Hit<tresult>("getClassInfo2", index, info);
  }
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept override {
    return Hit<tresult>("getClassInfoUnicode", index, info);
  }
  tresult setHostContext(FUnknown* context) noexcept override {
    return Hit<tresult>("setHostContext", context);
  }
  // The probe's own first virtual lands in the slot after the interface's last method, which is
  // where EndsAt calls.
  GRIMLIFT_PROBE_END_OF_TABLE
};

// IComponent's table continues IPluginBase's, so getControllerClassId is expected at slot 5 and
// getState at slot 13.
class ComponentProbe final : public PluginBaseProbe<IComponent> {
 public:
  tresult getControllerClassId(uint8* classId) noexcept override {
    return Hit<tresult>("getControllerClassId", classId);
  }
  // IoMode, MediaType and BusDirection are enums here; the caller passes them as int32_t, so they
  // must arrive as 32-bit integers with the same printed value.
  tresult setIoMode(IoMode mode) noexcept override { return Hit<tresult>("setIoMode", mode); }
  int32 getBusCount(MediaType type, BusDirection dir) noexcept override {
    return Hit<int32>("getBusCount", type, dir);
  }
  tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) noexcept override {
    return Hit<tresult>("getBusInfo", type, dir, index, bus);
  }
  tresult getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) noexcept override {
    return Hit<tresult>("getRoutingInfo", inInfo, outInfo);
  }
  tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) noexcept override {
    return Hit<tresult>("activateBus", type, dir, index, state);
  }
  // TBool is passed by the caller as uint8_t and printed through the unsigned branch, so true must
  // arrive as 1.
  tresult setActive(TBool state) noexcept override { return Hit<tresult>("setActive", state); }
  tresult setState(IBStream* state) noexcept override { return Hit<tresult>("setState", state); }
  tresult getState(IBStream* state) noexcept override { return Hit<tresult>("getState", state); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Built on FUnknown alone, so its eight methods are expected at slots 3 to 10.
class AudioProcessorProbe final : public UnknownProbe<IAudioProcessor> {
 public:
  // SpeakerArrangement pointers are passed by the caller as uint64_t*; only their addresses are
  // recorded, so these two are told apart by their FakePointer numbers.
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) noexcept override {
    return Hit<tresult>("setBusArrangements", inputs, numIns, outputs, numOuts);
  }
  tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) noexcept override {
    return Hit<tresult>("getBusArrangement", dir, index, arr);
  }
  tresult canProcessSampleSize(int32 symbolicSampleSize) noexcept override {
    return Hit<tresult>("canProcessSampleSize", symbolicSampleSize);
  }
  // Two uint32 results in this table; each must come back as ProbeResult's unsigned value, not
  // sign-extended.
  uint32 getLatencySamples() noexcept override { return Hit<uint32>("getLatencySamples"); }
  tresult setupProcessing(ProcessSetup* setup) noexcept override {
    return Hit<tresult>("setupProcessing", setup);
  }
  tresult setProcessing(TBool state) noexcept override {
    return Hit<tresult>("setProcessing", state);
  }
  tresult process(ProcessData* data) noexcept override { return Hit<tresult>("process", data); }
  uint32 getTailSamples() noexcept override { return Hit<uint32>("getTailSamples"); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// One method at slot 3, then EndOfTable at slot 4.
class ContextRequirementsProbe final : public UnknownProbe<IProcessContextRequirements> {
 public:
  uint32 getProcessContextRequirements() noexcept override {
    return Hit<uint32>("getProcessContextRequirements");
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Built on IPluginBase. The caller checks thirteen methods from slot 5 to 17, covering tresult,
// int32, ParamValue and pointer results.
class EditControllerProbe final : public PluginBaseProbe<IEditController> {
 public:
  tresult setComponentState(IBStream* state) noexcept override {
    return Hit<tresult>("setComponentState", state);
  }
  tresult setState(IBStream* state) noexcept override { return Hit<tresult>("setState", state); }
  tresult getState(IBStream* state) noexcept override { return Hit<tresult>("getState", state); }
  int32 getParameterCount() noexcept override { return Hit<int32>("getParameterCount"); }
  tresult getParameterInfo(int32 paramIndex, ParameterInfo* info) noexcept override {
    return Hit<tresult>("getParameterInfo", paramIndex, info);
  }
  // The caller passes ParamID as uint32_t and ParamValue as double. A ParamValue that is narrowed
  // or widened on the way records a value other than the one sent.
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                char16* string) noexcept override {
    return Hit<tresult>("getParamStringByValue", id, valueNormalized, string);
  }
  tresult getParamValueByString(ParamID id, TChar* string,
                                ParamValue* valueNormalized) noexcept override {
    return Hit<tresult>("getParamValueByString", id, string, valueNormalized);
  }
  // The three ParamValue results must come back as ProbeResult<double>, -1234.0625, compared
  // exactly.
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) noexcept override {
    return Hit<ParamValue>("normalizedParamToPlain", id, valueNormalized);
  }
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept override {
    return Hit<ParamValue>("plainParamToNormalized", id, plainValue);
  }
  ParamValue getParamNormalized(ParamID id) noexcept override {
    return Hit<ParamValue>("getParamNormalized", id);
  }
  tresult setParamNormalized(ParamID id, ParamValue value) noexcept override {
    return Hit<tresult>("setParamNormalized", id, value);
  }
  tresult setComponentHandler(IComponentHandler* handler) noexcept override {
    return Hit<tresult>("setComponentHandler", handler);
  }
  // Pointer result: the caller expects the address FakePointer(999), high bits included.
  IPlugView* createView(FIDString name) noexcept override {
    return Hit<IPlugView*>("createView", name);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Built on FUnknown, so its three methods take slots 3 to 5.
class EditController2Probe final : public UnknownProbe<IEditController2> {
 public:
  tresult setKnobMode(int32 mode) noexcept override { return Hit<tresult>("setKnobMode", mode); }
  tresult openHelp(TBool onlyCheck) noexcept override {
    return Hit<tresult>("openHelp", onlyCheck);
  }
  tresult openAboutBox(TBool onlyCheck) noexcept override {
    return Hit<tresult>("openAboutBox", onlyCheck);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// ParamID arguments here carry values with the top bit set, so a signed declaration would print
// negative.
class ComponentHandlerProbe final : public UnknownProbe<IComponentHandler> {
 public:
  tresult beginEdit(ParamID id) noexcept override { return Hit<tresult>("beginEdit", id); }
  tresult performEdit(ParamID id, ParamValue valueNormalized) noexcept override {
    return Hit<tresult>("performEdit", id, valueNormalized);
  }
  tresult endEdit(ParamID id) noexcept override { return Hit<tresult>("endEdit", id); }
  tresult restartComponent(int32 flags) noexcept override {
    return Hit<tresult>("restartComponent", flags);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// requestOpenEditor takes a text id, passed by the caller as const char*.
class ComponentHandler2Probe final : public UnknownProbe<IComponentHandler2> {
 public:
  tresult setDirty(TBool state) noexcept override { return Hit<tresult>("setDirty", state); }
  tresult requestOpenEditor(FIDString name) noexcept override {
    return Hit<tresult>("requestOpenEditor", name);
  }
  tresult startGroupEdit() noexcept override { return Hit<tresult>("startGroupEdit"); }
  tresult finishGroupEdit() noexcept override { return Hit<tresult>("finishGroupEdit"); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Each method takes one pointer; the caller gives each a different FakePointer so a slot mix-up
// shows.
class ConnectionPointProbe final : public UnknownProbe<IConnectionPoint> {
 public:
  tresult connect(IConnectionPoint* other) noexcept override {
    return Hit<tresult>("connect", other);
  }
  tresult disconnect(IConnectionPoint* other) noexcept override {
    return Hit<tresult>("disconnect", other);
  }
  tresult notify(IMessage* message) noexcept override { return Hit<tresult>("notify", message); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// AttrID arrives as const char* from the caller. The values sent (a 64-bit integer, a double, a
// 32-bit size) test the widths of the parameter types.
class AttributeListProbe final : public UnknownProbe<IAttributeList> {
 public:
  tresult setInt(AttrID id, int64 value) noexcept override {
    return Hit<tresult>("setInt", id, value);
  }
  tresult getInt(AttrID id, int64* value) noexcept override {
    return Hit<tresult>("getInt", id, value);
  }
  tresult setFloat(AttrID id, double value) noexcept override {
    return Hit<tresult>("setFloat", id, value);
  }
  tresult getFloat(AttrID id, double* value) noexcept override {
    return Hit<tresult>("getFloat", id, value);
  }
  tresult setString(AttrID id, const TChar* string) noexcept override {
    return Hit<tresult>("setString", id, string);
  }
  tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) noexcept override {
    return Hit<tresult>("getString", id, string, sizeInBytes);
  }
  tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) noexcept override {
    return Hit<tresult>("setBinary", id, data, sizeInBytes);
  }
  tresult getBinary(AttrID id, const void** data, uint32* sizeInBytes) noexcept override {
    return Hit<tresult>("getBinary", id, data, sizeInBytes);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// getMessageID's pointer result is compared as an address. setMessageID returns nothing, so only
// its recorded call is checked.
class MessageProbe final : public UnknownProbe<IMessage> {
 public:
  FIDString getMessageID() noexcept override { return Hit<FIDString>("getMessageID"); }
  void setMessageID(FIDString id) noexcept override { Hit<void>("setMessageID", id); }
  IAttributeList* getAttributes() noexcept override {
    return Hit<IAttributeList*>("getAttributes");
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// seek's position and tell's out-pointer are 64-bit in the caller's view.
class StreamProbe final : public UnknownProbe<IBStream> {
 public:
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) noexcept override {
    return Hit<tresult>("read", buffer, numBytes, numBytesRead);
  }
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) noexcept override {
    return Hit<tresult>("write", buffer, numBytes, numBytesWritten);
  }
  tresult seek(int64 pos, int32 mode, int64* result) noexcept override {
    return Hit<tresult>("seek", pos, mode, result);
  }
  tresult tell(int64* pos) noexcept override { return Hit<tresult>("tell", pos); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Only two methods, so EndOfTable is expected at slot 5.
class HostApplicationProbe final : public UnknownProbe<IHostApplication> {
 public:
  tresult getName(char16* name) noexcept override { return Hit<tresult>("getName", name); }
  tresult createInstance(uint8* cid, uint8* interfaceId, void** object) noexcept override {
    return Hit<tresult>("createInstance", cid, interfaceId, object);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Two of the three methods return a pointer, which must come back as FakePointer(999).
class ParameterChangesProbe final : public UnknownProbe<IParameterChanges> {
 public:
  int32 getParameterCount() noexcept override { return Hit<int32>("getParameterCount"); }
  IParamValueQueue* getParameterData(int32 index) noexcept override {
    return Hit<IParamValueQueue*>("getParameterData", index);
  }
  IParamValueQueue* addParameterData(const ParamID* id, int32* index) noexcept override {
    return Hit<IParamValueQueue*>("addParameterData", id, index);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// getParameterId returns ParamID, which the caller reads as uint32_t.
class ParamValueQueueProbe final : public UnknownProbe<IParamValueQueue> {
 public:
  ParamID getParameterId() noexcept override { return Hit<ParamID>("getParameterId"); }
  int32 getPointCount() noexcept override { return Hit<int32>("getPointCount"); }
  tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) noexcept override {
    return Hit<tresult>("getPoint", index, sampleOffset, value);
  }
  tresult addPoint(int32 sampleOffset, ParamValue value, int32* index) noexcept override {
    return Hit<tresult>("addPoint", sampleOffset, value, index);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// The only interface here with float and 16-bit arguments. The caller passes them as float,
// char16_t and int16_t, so a parameter declared wider or with another sign records a different
// value.
class PlugViewProbe final : public UnknownProbe<IPlugView> {
 public:
  tresult isPlatformTypeSupported(FIDString type) noexcept override {
    return Hit<tresult>("isPlatformTypeSupported", type);
  }
  tresult attached(void* parent, FIDString type) noexcept override {
    return Hit<tresult>("attached", parent, type);
  }
  tresult removed() noexcept override { return Hit<tresult>("removed"); }
  tresult onWheel(float distance) noexcept override { return Hit<tresult>("onWheel", distance); }
  tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) noexcept override {
    return Hit<tresult>("onKeyDown", key, keyCode, modifiers);
  }
  tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) noexcept override {
    return Hit<tresult>("onKeyUp", key, keyCode, modifiers);
  }
  tresult getSize(ViewRect* size) noexcept override { return Hit<tresult>("getSize", size); }
  tresult onSize(ViewRect* newSize) noexcept override { return Hit<tresult>("onSize", newSize); }
  tresult onFocus(TBool state) noexcept override { return Hit<tresult>("onFocus", state); }
  tresult setFrame(IPlugFrame* frame) noexcept override { return Hit<tresult>("setFrame", frame); }
  tresult canResize() noexcept override { return Hit<tresult>("canResize"); }
  tresult checkSizeConstraint(ViewRect* rect) noexcept override {
    return Hit<tresult>("checkSizeConstraint", rect);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// One float argument at slot 3.
class ContentScaleProbe final : public UnknownProbe<IPlugViewContentScaleSupport> {
 public:
  tresult setContentScaleFactor(float factor) noexcept override {
    return Hit<tresult>("setContentScaleFactor", factor);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// Two pointer arguments, told apart by their FakePointer numbers.
class PlugFrameProbe final : public UnknownProbe<IPlugFrame> {
 public:
  tresult resizeView(IPlugView* view, ViewRect* newSize) noexcept override {
    return Hit<tresult>("resizeView", view, newSize);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// FileDescriptor is passed by the caller as int.
class EventHandlerProbe final : public UnknownProbe<Linux::IEventHandler> {
 public:
  void onFDIsSet(Linux::FileDescriptor fd) noexcept override { Hit<void>("onFDIsSet", fd); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

class TimerHandlerProbe final : public UnknownProbe<Linux::ITimerHandler> {
 public:
  void onTimer() noexcept override { Hit<void>("onTimer"); }
  GRIMLIFT_PROBE_END_OF_TABLE
};

// TimerInterval is passed by the caller as uint64_t; handler pointers are passed as void*.
class RunLoopProbe final : public UnknownProbe<Linux::IRunLoop> {
 public:
  tresult registerEventHandler(Linux::IEventHandler* handler,
                               Linux::FileDescriptor fd) noexcept override {
    return Hit<tresult>("registerEventHandler", handler, fd);
  }
  tresult unregisterEventHandler(Linux::IEventHandler* handler) noexcept override {
    return Hit<tresult>("unregisterEventHandler", handler);
  }
  tresult registerTimer(Linux::ITimerHandler* handler,
                        Linux::TimerInterval milliseconds) noexcept override {
    return Hit<tresult>("registerTimer", handler, milliseconds);
  }
  tresult unregisterTimer(Linux::ITimerHandler* handler) noexcept override {
    return Hit<tresult>("unregisterTimer", handler);
  }
  GRIMLIFT_PROBE_END_OF_TABLE
};

#undef GRIMLIFT_PROBE_END_OF_TABLE

// ---------------------------------------------------------------------------
// Calling through the table

int gPassed = 0;
// Any failure makes main exit with status 1.
int gFailed = 0;

// Every check counts once. Only failures print, as "FAIL <what>: <detail>"; passes are seen only
// in the closing total.
void Report(bool ok, const std::string& what, const std::string& detail) {
  if (ok) {
    ++gPassed;
  } else {
    ++gFailed;
    std::printf("FAIL %s: %s\n", what.c_str(), detail.c_str());
  }
}

// Calls slots of one object the C way. Signatures are written with the C
// types a host sees: fixed-size integers, double/float, and void* for every
// object, record and buffer pointer.
class TableCaller {
 public:
  // Callers pass the interface pointer. Converting that pointer to void* keeps the address of the
  // interface subobject, and the slot numbers are counted in that subobject's table.
  template <class I>
  explicit TableCaller(const char* interfaceName, I* object) : name_(interfaceName) {
    // Through a volatile, so that the compiler cannot see which object (and
    // so which table) it is and must read the table at run time.
    static void* volatile opaque;
    opaque = static_cast<void*>(object);
    self_ = opaque;
  }

  // Signature is the C view of the slot, for example int32_t(int32_t, void*). The values are
  // converted to its argument types before the call, so the literal 5 goes in as int32_t and
  // uint8_t{1} as a single byte.
  template <class Signature, class... V>
  void Slot(int slot, const char* method, V... values) {
    Caller<Signature>::Call(*this, slot, method, values...);
  }

  // The interface's table must end just before `slot`.
  void EndsAt(int slot) { Slot<void()>(slot, "EndOfTable"); }

  // The three slots every table begins with. queryInterface gets an id pointer and an out pointer
  // made from different numbers, so swapping them shows.
  void FUnknownSlots() {
    Slot<std::int32_t(const std::uint8_t*, void**)>(0, "queryInterface", Byte(1), Out(2));
    Slot<std::uint32_t()>(1, "addRef");
    Slot<std::uint32_t()>(2, "release");
  }
  // Slots 0 to 4 for tables built on IPluginBase; the check then continues at slot 5.
  void PluginBaseSlots() {
    FUnknownSlots();
    Slot<std::int32_t(void*)>(3, "initialize", Ptr(3));
    Slot<std::int32_t()>(4, "terminate");
  }

  // Typed fake addresses for arguments. Within one call, each check picks a different n for each
  // pointer so the pointers stay distinguishable.
  static void* Ptr(unsigned n) { return FakePointer(n); }
  static void** Out(unsigned n) { return static_cast<void**>(FakePointer(n)); }
  static const char* Text(unsigned n) { return static_cast<const char*>(FakePointer(n)); }
  static const std::uint8_t* Byte(unsigned n) {
    return static_cast<const std::uint8_t*>(FakePointer(n));
  }

 private:
  using SlotFunction = void (*)();

  template <class Signature>
  struct Caller;

  // Splits the function type into result R and arguments A, so Call receives its arguments already
  // in the C types.
  template <class R, class... A>
  struct Caller<R(A...)> {
    static void Call(TableCaller& caller, int slot, const char* method, A... args) {
      // The table pointer is copied out of the object's first bytes instead of being read through
      // a cast of the object.
      const SlotFunction* table = nullptr;
      std::memcpy(&table, caller.self_, sizeof table);  // the first 8 bytes of the object
      // The table entry is the method itself; with the object pointer as
      // the first argument it is an ordinary function of the C view.
      const auto function = reinterpret_cast<R (*)(void*, A...)>(table[slot]);
      // The expected text comes from the C-typed arguments, and the probe writes its own text from
      // its C++ parameter types. For example, uint32 0x80000001 prints as 2147483649, while a
      // probe parameter of type int32 would record -2147483647.
      const std::string expected = DescribeCall(method, args...);
      // Reset before each call, so a slot that reaches no probe method cannot leave the previous
      // call's text to be taken as a match.
      gLastCall = "(nothing)";
      std::string detail;
      bool ok = true;
      // A void slot has no result to compare; only the recorded call is checked.
      if constexpr (std::is_void_v<R>) {
        function(caller.self_, args...);
      } else {
        const R result = function(caller.self_, args...);
        // The probe answers ProbeResult of its own declared type, and the caller expects
        // ProbeResult of its C type. A result of another width, signedness or kind comes back as a
        // different value.
        if (!(result == ProbeResult<R>())) {
          ok = false;
          detail = "result ";
          AppendValue(detail, result);
          detail += " instead of ";
          AppendValue(detail, ProbeResult<R>());
        }
      }
      // The result and the call are both checked, and both problems go into one detail, joined by
      // "; ".
      if (gLastCall != expected) {
        ok = false;
        detail += detail.empty() ? "" : "; ";
        detail += "reached " + gLastCall + " instead of " + expected;
      }
      // Each check is named by interface, slot and method, for example "IComponent slot 7
      // getBusCount".
      Report(ok, std::string(caller.name_) + " slot " + std::to_string(slot) + " " + method,
             detail);
    }
  };

  // Borrowed pointer, used only in report text; every caller passes a string literal.
  const char* name_;
  // Address of the interface subobject, passed as the first argument of every slot call.
  void* self_ = nullptr;
};

using std::int16_t;
using std::int32_t;
using std::int64_t;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

// The factory chain's table: FUnknown's three slots, then seven factory methods from slot 3 to
// slot 9, and EndOfTable at slot 10.
void CheckFactoryTable() {
  FactoryProbe probe;
  TableCaller t("IPluginFactory3", static_cast<IPluginFactory3*>(&probe));
  t.FUnknownSlots();
  t.Slot<int32_t(void*)>(3, "getFactoryInfo", t.Ptr(3));
  t.Slot<int32_t()>(4, "countClasses");
  t.Slot<int32_t(int32_t, void*)>(5, "getClassInfo", 5, t.Ptr(5));
  t.Slot<int32_t(const char*, const char*, void**)>(6, "createInstance", t.Text(6), t.Text(7),
                                                    t.Out(8));
  // A negative index: read as unsigned or widened without sign, it would print as something other
  // than -7.
  t.Slot<int32_t(int32_t, void*)>(7, "getClassInfo2", -7, t.Ptr(7));
  t.Slot<int32_t(int32_t, void*)>(8, "getClassInfoUnicode", 8, t.Ptr(8));
  t.Slot<int32_t(void*)>(9, "setHostContext", t.Ptr(9));
  t.EndsAt(10);
}

void CheckComponentTable() {
  ComponentProbe probe;
  TableCaller t("IComponent", static_cast<IComponent*>(&probe));
  t.PluginBaseSlots();
  t.Slot<int32_t(uint8_t*)>(5, "getControllerClassId", static_cast<uint8_t*>(t.Ptr(5)));
  // Small different values (2, then 1 and 0, then 0, 1 and 3) let arguments swapped between
  // positions show as different text.
  t.Slot<int32_t(int32_t)>(6, "setIoMode", 2);
  t.Slot<int32_t(int32_t, int32_t)>(7, "getBusCount", 1, 0);
  t.Slot<int32_t(int32_t, int32_t, int32_t, void*)>(8, "getBusInfo", 0, 1, 3, t.Ptr(8));
  t.Slot<int32_t(void*, void*)>(9, "getRoutingInfo", t.Ptr(9), t.Ptr(10));
  // TBool goes in as one byte, uint8_t.
  t.Slot<int32_t(int32_t, int32_t, int32_t, uint8_t)>(10, "activateBus", 1, 0, 4, uint8_t{1});
  t.Slot<int32_t(uint8_t)>(11, "setActive", uint8_t{1});
  t.Slot<int32_t(void*)>(12, "setState", t.Ptr(12));
  t.Slot<int32_t(void*)>(13, "getState", t.Ptr(13));
  t.EndsAt(14);
}

void CheckAudioProcessorTable() {
  AudioProcessorProbe probe;
  TableCaller t("IAudioProcessor", static_cast<IAudioProcessor*>(&probe));
  t.FUnknownSlots();
  // Counts 1 and 2 differ so that numIns and numOuts cannot be swapped unseen; the two arrays are
  // told apart by FakePointer 3 and 4.
  t.Slot<int32_t(uint64_t*, int32_t, uint64_t*, int32_t)>(
      3, "setBusArrangements", static_cast<uint64_t*>(t.Ptr(3)), 1,
      static_cast<uint64_t*>(t.Ptr(4)), 2);
  t.Slot<int32_t(int32_t, int32_t, uint64_t*)>(4, "getBusArrangement", 1, 6,
                                               static_cast<uint64_t*>(t.Ptr(4)));
  t.Slot<int32_t(int32_t)>(5, "canProcessSampleSize", 1);
  t.Slot<uint32_t()>(6, "getLatencySamples");
  t.Slot<int32_t(void*)>(7, "setupProcessing", t.Ptr(7));
  t.Slot<int32_t(uint8_t)>(8, "setProcessing", uint8_t{1});
  t.Slot<int32_t(void*)>(9, "process", t.Ptr(9));
  t.Slot<uint32_t()>(10, "getTailSamples");
  t.EndsAt(11);
}

void CheckContextRequirementsTable() {
  ContextRequirementsProbe probe;
  TableCaller t("IProcessContextRequirements", static_cast<IProcessContextRequirements*>(&probe));
  t.FUnknownSlots();
  t.Slot<uint32_t()>(3, "getProcessContextRequirements");
  t.EndsAt(4);
}

void CheckEditControllerTable() {
  EditControllerProbe probe;
  TableCaller t("IEditController", static_cast<IEditController*>(&probe));
  t.PluginBaseSlots();
  t.Slot<int32_t(void*)>(5, "setComponentState", t.Ptr(5));
  t.Slot<int32_t(void*)>(6, "setState", t.Ptr(6));
  t.Slot<int32_t(void*)>(7, "getState", t.Ptr(7));
  t.Slot<int32_t()>(8, "getParameterCount");
  t.Slot<int32_t(int32_t, void*)>(9, "getParameterInfo", 4, t.Ptr(9));
  // 0.1 is not exact in binary. As a double it prints "0.1", but after passing through a float it
  // would print 0.10000000149011612, so a float anywhere on the path shows.
  t.Slot<int32_t(uint32_t, double, char16_t*)>(10, "getParamStringByValue", 0x7FFFFFFEu, 0.1,
                                               static_cast<char16_t*>(t.Ptr(10)));
  t.Slot<int32_t(uint32_t, char16_t*, double*)>(11, "getParamValueByString", 3u,
                                                static_cast<char16_t*>(t.Ptr(11)),
                                                static_cast<double*>(t.Ptr(12)));
  t.Slot<double(uint32_t, double)>(12, "normalizedParamToPlain", 1u, 0.625);
  t.Slot<double(uint32_t, double)>(13, "plainParamToNormalized", 2u, -11.999998092651367);
  // As uint32 this prints 4294967295; a signed ParamID would print -1.
  t.Slot<double(uint32_t)>(14, "getParamNormalized", 0xFFFFFFFFu);
  // One third is not exact in binary, so, as with 0.1 above, any narrowing to float changes its
  // printed digits.
  t.Slot<int32_t(uint32_t, double)>(15, "setParamNormalized", 4u, 1.0 / 3.0);
  t.Slot<int32_t(void*)>(16, "setComponentHandler", t.Ptr(16));
  // Pointer result: it must come back as FakePointer(999) with its high bits intact.
  t.Slot<void*(const char*)>(17, "createView", t.Text(17));
  t.EndsAt(18);
}

void CheckEditController2Table() {
  EditController2Probe probe;
  TableCaller t("IEditController2", static_cast<IEditController2*>(&probe));
  t.FUnknownSlots();
  t.Slot<int32_t(int32_t)>(3, "setKnobMode", 2);
  t.Slot<int32_t(uint8_t)>(4, "openHelp", uint8_t{1});
  t.Slot<int32_t(uint8_t)>(5, "openAboutBox", uint8_t{0});
  t.EndsAt(6);
}

void CheckComponentHandlerTables() {
  {
    ComponentHandlerProbe probe;
    TableCaller t("IComponentHandler", static_cast<IComponentHandler*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(uint32_t)>(3, "beginEdit", 2u);
    // The top bit is set: as uint32 this prints 2147483649, as int32 it would print -2147483647.
    t.Slot<int32_t(uint32_t, double)>(4, "performEdit", 0x80000001u, 0.75);
    t.Slot<int32_t(uint32_t)>(5, "endEdit", 3u);
    // The flags arrive as 12.
    t.Slot<int32_t(int32_t)>(6, "restartComponent", 8 | 4);
    t.EndsAt(7);
  }
  {
    ComponentHandler2Probe probe;
    TableCaller t("IComponentHandler2", static_cast<IComponentHandler2*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(uint8_t)>(3, "setDirty", uint8_t{1});
    t.Slot<int32_t(const char*)>(4, "requestOpenEditor", t.Text(4));
    t.Slot<int32_t()>(5, "startGroupEdit");
    t.Slot<int32_t()>(6, "finishGroupEdit");
    t.EndsAt(7);
  }
}

void CheckMessagingTables() {
  {
    ConnectionPointProbe probe;
    TableCaller t("IConnectionPoint", static_cast<IConnectionPoint*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(void*)>(3, "connect", t.Ptr(3));
    t.Slot<int32_t(void*)>(4, "disconnect", t.Ptr(4));
    t.Slot<int32_t(void*)>(5, "notify", t.Ptr(5));
    t.EndsAt(6);
  }
  {
    MessageProbe probe;
    TableCaller t("IMessage", static_cast<IMessage*>(&probe));
    t.FUnknownSlots();
    t.Slot<const char*()>(3, "getMessageID");
    t.Slot<void(const char*)>(4, "setMessageID", t.Text(4));
    t.Slot<void*()>(5, "getAttributes");
    t.EndsAt(6);
  }
  {
    AttributeListProbe probe;
    TableCaller t("IAttributeList", static_cast<IAttributeList*>(&probe));
    t.FUnknownSlots();
    // This value needs more than 32 bits, so a 32-bit parameter would record only its low part.
    t.Slot<int32_t(const char*, int64_t)>(3, "setInt", t.Text(3), int64_t{-0x123456789ABCDEF});
    t.Slot<int32_t(const char*, int64_t*)>(4, "getInt", t.Text(4),
                                           static_cast<int64_t*>(t.Ptr(4)));
    // This magnitude is far below the smallest float, so any float on the path changes it.
    t.Slot<int32_t(const char*, double)>(5, "setFloat", t.Text(5), -2.5e-300);
    t.Slot<int32_t(const char*, double*)>(6, "getFloat", t.Text(6),
                                          static_cast<double*>(t.Ptr(6)));
    t.Slot<int32_t(const char*, const char16_t*)>(7, "setString", t.Text(7),
                                                  static_cast<const char16_t*>(t.Ptr(7)));
    t.Slot<int32_t(const char*, char16_t*, uint32_t)>(8, "getString", t.Text(8),
                                                      static_cast<char16_t*>(t.Ptr(8)), 256u);
    // As uint32 this prints 4294967280; as int32 it would print -16.
    t.Slot<int32_t(const char*, const void*, uint32_t)>(9, "setBinary", t.Text(9), t.Ptr(9),
                                                        0xFFFFFFF0u);
    t.Slot<int32_t(const char*, const void**, uint32_t*)>(
        10, "getBinary", t.Text(10), static_cast<const void**>(t.Ptr(10)),
        static_cast<uint32_t*>(t.Ptr(11)));
    t.EndsAt(11);
  }
}

void CheckHostObjectTables() {
  {
    StreamProbe probe;
    TableCaller t("IBStream", static_cast<IBStream*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(void*, int32_t, int32_t*)>(3, "read", t.Ptr(3), 44,
                                              static_cast<int32_t*>(t.Ptr(4)));
    t.Slot<int32_t(void*, int32_t, int32_t*)>(4, "write", t.Ptr(4), 45,
                                              static_cast<int32_t*>(t.Ptr(5)));
    // Bit 32 is set, so a position cut to 32 bits would record 4.
    t.Slot<int32_t(int64_t, int32_t, int64_t*)>(5, "seek", int64_t{0x100000004}, 2,
                                                static_cast<int64_t*>(t.Ptr(5)));
    t.Slot<int32_t(int64_t*)>(6, "tell", static_cast<int64_t*>(t.Ptr(6)));
    t.EndsAt(7);
  }
  {
    HostApplicationProbe probe;
    TableCaller t("IHostApplication", static_cast<IHostApplication*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(char16_t*)>(3, "getName", static_cast<char16_t*>(t.Ptr(3)));
    t.Slot<int32_t(uint8_t*, uint8_t*, void**)>(4, "createInstance",
                                                static_cast<uint8_t*>(t.Ptr(4)),
                                                static_cast<uint8_t*>(t.Ptr(5)), t.Out(6));
    // Two methods, at slots 3 and 4.
    t.EndsAt(5);
  }
  {
    ParameterChangesProbe probe;
    TableCaller t("IParameterChanges", static_cast<IParameterChanges*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t()>(3, "getParameterCount");
    // Pointer result from an int32 argument; the result must come back as FakePointer(999).
    t.Slot<void*(int32_t)>(4, "getParameterData", 2);
    t.Slot<void*(const uint32_t*, int32_t*)>(5, "addParameterData",
                                             static_cast<const uint32_t*>(t.Ptr(5)),
                                             static_cast<int32_t*>(t.Ptr(6)));
    t.EndsAt(6);
  }
  {
    ParamValueQueueProbe probe;
    TableCaller t("IParamValueQueue", static_cast<IParamValueQueue*>(&probe));
    t.FUnknownSlots();
    t.Slot<uint32_t()>(3, "getParameterId");
    t.Slot<int32_t()>(4, "getPointCount");
    // Index 1 and the two out-pointers, made from FakePointer 5 and 6, keep each argument
    // distinguishable.
    t.Slot<int32_t(int32_t, int32_t*, double*)>(5, "getPoint", 1, static_cast<int32_t*>(t.Ptr(5)),
                                                static_cast<double*>(t.Ptr(6)));
    t.Slot<int32_t(int32_t, double, int32_t*)>(6, "addPoint", 127, 0.9375,
                                               static_cast<int32_t*>(t.Ptr(6)));
    t.EndsAt(7);
  }
}

void CheckEditorTables() {
  {
    PlugViewProbe probe;
    TableCaller t("IPlugView", static_cast<IPlugView*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(const char*)>(3, "isPlatformTypeSupported", t.Text(3));
    t.Slot<int32_t(void*, const char*)>(4, "attached", t.Ptr(4), t.Text(5));
    t.Slot<int32_t()>(5, "removed");
    // Passed as float, its C type in this view.
    t.Slot<int32_t(float)>(6, "onWheel", -1.5f);
    // The character value is 233 and prints through the unsigned branch. -2 as int16 prints -2,
    // but the same bits read as uint16 would print 65534.
    t.Slot<int32_t(char16_t, int16_t, int16_t)>(7, "onKeyDown", u'\u00E9', int16_t{-2},
                                                int16_t{5});
    // -32768 is the smallest int16. The character value 65533 would print as -3 if it were read as
    // a signed 16-bit value.
    t.Slot<int32_t(char16_t, int16_t, int16_t)>(8, "onKeyUp", u'\uFFFD', int16_t{-32768},
                                                int16_t{7});
    t.Slot<int32_t(void*)>(9, "getSize", t.Ptr(9));
    t.Slot<int32_t(void*)>(10, "onSize", t.Ptr(10));
    t.Slot<int32_t(uint8_t)>(11, "onFocus", uint8_t{1});
    t.Slot<int32_t(void*)>(12, "setFrame", t.Ptr(12));
    t.Slot<int32_t()>(13, "canResize");
    t.Slot<int32_t(void*)>(14, "checkSizeConstraint", t.Ptr(14));
    t.EndsAt(15);
  }
  {
    ContentScaleProbe probe;
    TableCaller t("IPlugViewContentScaleSupport",
                  static_cast<IPlugViewContentScaleSupport*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(float)>(3, "setContentScaleFactor", 1.25f);
    t.EndsAt(4);
  }
  {
    PlugFrameProbe probe;
    TableCaller t("IPlugFrame", static_cast<IPlugFrame*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(void*, void*)>(3, "resizeView", t.Ptr(3), t.Ptr(4));
    t.EndsAt(4);
  }
  {
    EventHandlerProbe probe;
    TableCaller t("Linux::IEventHandler", static_cast<Linux::IEventHandler*>(&probe));
    t.FUnknownSlots();
    // FileDescriptor goes in as int.
    t.Slot<void(int)>(3, "onFDIsSet", 17);
    t.EndsAt(4);
  }
  {
    TimerHandlerProbe probe;
    TableCaller t("Linux::ITimerHandler", static_cast<Linux::ITimerHandler*>(&probe));
    t.FUnknownSlots();
    t.Slot<void()>(3, "onTimer");
    t.EndsAt(4);
  }
  {
    RunLoopProbe probe;
    TableCaller t("Linux::IRunLoop", static_cast<Linux::IRunLoop*>(&probe));
    t.FUnknownSlots();
    t.Slot<int32_t(void*, int)>(3, "registerEventHandler", t.Ptr(3), 23);
    t.Slot<int32_t(void*)>(4, "unregisterEventHandler", t.Ptr(4));
    // Bit 32 is set, so an interval cut to 32 bits would record 16.
    t.Slot<int32_t(void*, uint64_t)>(5, "registerTimer", t.Ptr(5), uint64_t{0x100000010});
    t.Slot<int32_t(void*)>(6, "unregisterTimer", t.Ptr(6));
    t.EndsAt(7);
  }
}

// ---------------------------------------------------------------------------
// Interface ids

// The 32-digit text form of an id read back from its bytes in the given
// order (the inverse of MakeUid, written out byte by byte).
std::string TextForm(const Uid& id, UidByteOrder order) {
  // Position i of the text takes the byte at kComTextOrder[i] in COM order. The first four bytes
  // are reversed and the next two pairs are each swapped, while bytes 8 to 15 stay in text order.
  // For example, text starting "11223344" is stored in COM order as 44 33 22 11.
  static constexpr std::array<int, 16> kComTextOrder{3, 2, 1, 0, 5, 4, 7, 6,
                                                     8, 9, 10, 11, 12, 13, 14, 15};
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // In any other order the bytes are read straight: byte i gives text digits 2i and 2i+1.
    const uint8 byte = id.bytes[order == UidByteOrder::kCom ? kComTextOrder[i] : i];
    // High nibble first, with uppercase digits, to match the published text.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

void CheckInterfaceIds() {
  // id refers to the interface's own id object, so the check reads the bytes this build uses.
  struct IdCase {
    const char* name;
    const char* text;  // the published w1 w2 w3 w4, as %08X each
    const Uid& id;
  };
  const IdCase cases[] = {
      {"FUnknown", "0000000000000000C000000000000046", FUnknown::iid},
      {"IPluginBase", "22888DDB156E45AE8358B34808190625", IPluginBase::iid},
      {"IPluginFactory", "7A4D811C52114A1FAED9D2EE0B43BF9F", IPluginFactory::iid},
      {"IPluginFactory2", "0007B650F24B4C0BA464EDB9F00B2ABB", IPluginFactory2::iid},
      {"IPluginFactory3", "4555A2ABC1234E579B12291036878931", IPluginFactory3::iid},
      {"IComponent", "E831FF31F2D54301928EBBEE25697802", IComponent::iid},
      {"IAudioProcessor", "42043F99B7DA453CA569E79D9AAEC33D", IAudioProcessor::iid},
      {"IProcessContextRequirements", "2A654303EF764E3D95B5FE83730EF6D0",
       IProcessContextRequirements::iid},
      {"IEditController", "DCD7BBE37742448DA874AACC979C759E", IEditController::iid},
      {"IEditController2", "7F4EFE59F3204967AC27A3AEAFB63038", IEditController2::iid},
      {"IConnectionPoint", "70A4156F6E6E4026989148BFAA60D8D1", IConnectionPoint::iid},
      {"IUnitInfo", "3D4BD6B5913A4FD2A886E768A5EB92C1", kUnitInfoIid},
      {"IPlugView", "5BC32507D06049EAA6151B522B755B29", IPlugView::iid},
      {"IPlugViewContentScaleSupport", "65ED96908AC445258AADEF7A72EA703F",
       IPlugViewContentScaleSupport::iid},
      {"Linux::IEventHandler", "561E65C913A0496F813A2C35654D7983", Linux::IEventHandler::iid},
      {"Linux::ITimerHandler", "10BDD94F41424774821FAD8FECA72CA9", Linux::ITimerHandler::iid},
      {"IBStream", "C3BF6EA2309947529B6BF9901EE33E9B", IBStream::iid},
      {"IHostApplication", "58E595CCDB2D49698B6AAF8C36A664E5", IHostApplication::iid},
      {"IComponentHandler", "93A0BEA30BD045DB8E890B0CC1E46AC6", IComponentHandler::iid},
      {"IComponentHandler2", "F040B4B3A36045ECABCDC045B4D5A2CC", IComponentHandler2::iid},
      {"IMessage", "936F033BC6C047DBBB0882F813C1E613", IMessage::iid},
      {"IAttributeList", "1E5F0AEBCC7F4533A254401138AD5EE4", IAttributeList::iid},
      {"IParameterChanges", "A47796630BB64A56B44384A8466FEB9D", IParameterChanges::iid},
      {"IParamValueQueue", "01263A18ED074F6F98C9D3564686F9BA", IParamValueQueue::iid},
      {"IPlugFrame", "367FAF01AFA946938D4DA2A0ED0882A3", IPlugFrame::iid},
      {"Linux::IRunLoop", "18C3536697764F1A9C5B83857A871389", Linux::IRunLoop::iid},
  };
  // Fixes the number of cases, so a case cannot be dropped without changing this line.
  static_assert(std::size(cases) == 26);

  for (const IdCase& c : cases) {
    // The bytes are read back in the order this build uses, so the same published text must match
    // in both the Linux and the Win64 build.
    const std::string text = TextForm(c.id, kNativeUidByteOrder);
    Report(text == c.text, std::string(c.name) + " id",
           "bytes read back as " + text + " instead of " + c.text);
    // Queries compare raw bytes, as a host's id arrives.
    Report(c.id.matches(c.id.bytes) && !c.id.matches(nullptr), std::string(c.name) + " matches",
           "an id does not match its own bytes");
  }
  // Each pair is checked once: &a < &b compares positions in the array, which skips a case paired
  // with itself and the mirror of each pair. Only a match is reported, so this loop adds to
  // gFailed but never to gPassed.
  for (const IdCase& a : cases) {
    for (const IdCase& b : cases) {
      if (&a < &b && a.id.matches(b.id.bytes)) {
        Report(false, std::string(a.name) + " id", std::string("equals the id of ") + b.name);
      }
    }
  }
}

}  // namespace

// Runs the table checks, then the id checks. Every check adds to gPassed or gFailed, and the exit
// status is 1 if any check failed.
int main() {
  CheckFactoryTable();
  CheckComponentTable();
  CheckAudioProcessorTable();
  CheckContextRequirementsTable();
  CheckEditControllerTable();
  CheckEditController2Table();
  CheckComponentHandlerTables();
  CheckMessagingTables();
  CheckHostObjectTables();
  CheckEditorTables();
  CheckInterfaceIds();
  std::printf("%d passed, %d failed\n", gPassed, gFailed);
  return gFailed == 0 ? 0 : 1;
}
