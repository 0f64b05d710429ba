// TClapPlugin: the parameter values, the editor's access to them, and the
// params extension the host calls.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "formats/clap/ClapParamText.h"
#include "formats/clap/ClapParamValues.h"
#include "formats/clap/ClapPlugin.h"
#include "formats/common/EntryFpGuard.h"

namespace grimlift::clap {

// A relaxed atomic load, so any thread may read. The index is not checked: callers pass one below
// kParameterCount.
float TClapPlugin::Value(int Index) const noexcept {
  return FValues[static_cast<std::size_t>(Index)].load(std::memory_order_relaxed);
}

TParameterValues TClapPlugin::Values() const noexcept {
  TParameterValues values;
  for (int p = 0; p < kParameterCount; ++p) values[static_cast<std::size_t>(p)] = Value(p);
  return values;
}

// Every value is stored, then every bit is set as editor news so the form rereads all of them.
// With five parameters the mask (1 << 5) - 1 is 0b11111. The host is then asked to rescan values.
void TClapPlugin::LoadValues(const TParameterValues& Values) noexcept {
  for (int p = 0; p < kParameterCount; ++p) SetFromMain(p, Values[static_cast<std::size_t>(p)]);
  FEditorNews.fetch_or((1u << kParameterCount) - 1, std::memory_order_release);
  if (FHostParams != nullptr && FHostParams->rescan != nullptr) FHostParams->rescan(FHost, kParamRescanValues);
}

// While inactive the main thread applies the value to the core itself. While active it only flags
// the bit; the release ordering makes the stored value visible to the thread that takes the flag.
void TClapPlugin::SetFromMain(int Index, float Value) noexcept {
  FValues[static_cast<std::size_t>(Index)].store(Value, std::memory_order_relaxed);
  if (!Active()) {
    ApplyToCore(Index, Value);  // no audio thread: the main thread applies
    return;
  }
  FChangedByMain.fetch_or(1u << Index, std::memory_order_release);
}

// --- the editor ---------------------------------------------------------------

float TClapPlugin::ParameterValue(int Index) const {
  // An index that names no parameter reads 0 rather than indexing past the table.
  return ParamIndex(static_cast<TId>(Index)) < 0 ? 0.0f : Value(Index);
}

// Room is kept for a gesture's end and its last value: a gesture the host
// hears of ends with the value the editor wrote last.
void TClapPlugin::BeginEdit(int Index) {
  // A begin for a parameter already in a gesture is ignored. Room 3 covers the begin, a last value
  // and the end. If the begin does not fit, FGestureQueued stays false and the host hears nothing
  // of this gesture. FLastValueQueued starts true, so a gesture with no write ends without a value
  // event.
  if (ParamIndex(static_cast<TId>(Index)) < 0 || FInGesture[static_cast<std::size_t>(Index)]) return;
  const auto at = static_cast<std::size_t>(Index);
  FInGesture[at] = true;
  FGestureQueued[at] = QueueEdit(kEventParamGestureBegin, Index, 0.0, 3);
  FLastValueQueued[at] = true;
  RequestFlush();
}

void TClapPlugin::WriteParameter(int Index, float Value) {
  if (ParamIndex(static_cast<TId>(Index)) < 0) return;
  const fpu::TEntryFpGuard fp;
  float value;
  if (!PlainToParameter(Index, Value, value)) return;
  SetFromMain(Index, value);
  const auto at = static_cast<std::size_t>(Index);
  if (!FInGesture[at]) {
    // Outside a gesture a write is a whole gesture. The begin's room of 3 guarantees that the
    // value (room 2) and the end (room 1) also fit. Example: with 3 free, the three pushes leave
    // 2, 1 and then 0.
    if (QueueEdit(kEventParamGestureBegin, Index, 0.0, 3)) {
      QueueEdit(kEventParamValue, Index, value, 2);
      QueueEdit(kEventParamGestureEnd, Index, 0.0, 1);
    }
  } else if (FGestureQueued[at]) {
    // Room 3 keeps space for EndEdit's fallback value and end. If the value does not fit, the flag
    // goes false and EndEdit sends the held value instead.
    FLastValueQueued[at] = QueueEdit(kEventParamValue, Index, value, 3);
  }
  RequestFlush();
}

void TClapPlugin::EndEdit(int Index) {
  if (ParamIndex(static_cast<TId>(Index)) < 0 || !FInGesture[static_cast<std::size_t>(Index)]) return;
  const auto at = static_cast<std::size_t>(Index);
  FInGesture[at] = false;
  if (!FGestureQueued[at]) return;
  // The held value is the one the editor wrote last, so the gesture still ends with it.
  if (!FLastValueQueued[at]) QueueEdit(kEventParamValue, Index, Value(Index), 2);
  QueueEdit(kEventParamGestureEnd, Index, 0.0, 1);
  RequestFlush();
}

bool TClapPlugin::QueueEdit(std::uint16_t Type, int Index, double Value, std::size_t Room) noexcept {
  // The room is checked before Push, so later, smaller events keep the space that earlier ones
  // reserved.
  return FEdits.Free() >= Room && FEdits.Push({Type, ParamId(Index), Value});
}

void TClapPlugin::RequestFlush() noexcept {
  // While processing, the next block sends the events.
  if (Processing()) return;
  // During an editor delivery the request is only remembered. ReleaseFlushRequests makes it once
  // the delivery ends.
  if (FFlushHeld) {
    FFlushWaiting = true;
    return;
  }
  if (FHostParams != nullptr && FHostParams->request_flush != nullptr) FHostParams->request_flush(FHost);
}

void TClapPlugin::ReleaseFlushRequests() noexcept {
  FFlushHeld = false;
  if (!FFlushWaiting) return;
  FFlushWaiting = false;
  RequestFlush();
}

void TClapPlugin::MarkEditorNews(int Index) noexcept {
  const std::uint32_t bit = 1u << Index;
  // The host is called back only when the news goes from none to some, and only while FWakeForNews
  // is set. That gives one callback per batch until the editor takes the news.
  if (FEditorNews.load(std::memory_order_relaxed) & bit) return;
  const std::uint32_t before = FEditorNews.fetch_or(bit, std::memory_order_release);
  if (before == 0 && FWakeForNews.load(std::memory_order_relaxed) && FHost->request_callback != nullptr)
    FHost->request_callback(FHost);
}

// --- the params extension -------------------------------------------------------

namespace {

// At most Size - 1 bytes of Text, always terminated.
void CopyText(char* Dest, std::size_t Size, std::string_view Text) noexcept {
  // Size must be nonzero. ParamsValueToText refuses a zero Capacity before calling this.
  const std::size_t n = std::min(Text.size(), Size - 1);
  std::memcpy(Dest, Text.data(), n);
  Dest[n] = '\0';
}

std::uint32_t ParamsCount(const TPlugin* Plugin) {
  return TClapPlugin::From(Plugin) != nullptr ? static_cast<std::uint32_t>(kParameterCount) : 0;
}

bool ParamsGetInfo(const TPlugin* Plugin, std::uint32_t Index, TParamInfo* Info) {
  if (TClapPlugin::From(Plugin) == nullptr || Info == nullptr || Index >= static_cast<std::uint32_t>(kParameterCount))
    return false;
  const int index = static_cast<int>(Index);
  const TParameterInfo& info = kParameters[Index];
  // Zeroing first leaves every field that is not set below at zero.
  std::memset(Info, 0, sizeof *Info);
  Info->id = ParamId(index);
  Info->flags = ParamFlags(index);
  Info->cookie = nullptr;
  CopyText(Info->name, sizeof Info->name, info.Name);
  Info->min_value = info.Min;
  Info->max_value = info.Max;
  Info->default_value = info.Default;
  return true;
}

bool ParamsGetValue(const TPlugin* Plugin, TId Id, double* Value) {
  const TClapPlugin* self = TClapPlugin::From(Plugin);
  const int index = ParamIndex(Id);
  if (self == nullptr || index < 0 || Value == nullptr) return false;
  *Value = self->Value(index);
  return true;
}

bool ParamsValueToText(const TPlugin* Plugin, TId Id, double Value, char* Buffer, std::uint32_t Capacity) {
  const fpu::TEntryFpGuard fp;
  const int index = ParamIndex(Id);
  float value;
  // The host's value is clamped and a switch made whole first, so the text shows what the
  // parameter would hold.
  if (TClapPlugin::From(Plugin) == nullptr || index < 0 || Buffer == nullptr || Capacity == 0 ||
      !PlainToParameter(index, Value, value))
    return false;
  try {
    CopyText(Buffer, Capacity, ParamValueText(index, value));
    return true;
  } catch (...) {
    return false;
  }
}

bool ParamsTextToValue(const TPlugin* Plugin, TId Id, const char* Text, double* Value) {
  const fpu::TEntryFpGuard fp;
  const int index = ParamIndex(Id);
  if (TClapPlugin::From(Plugin) == nullptr || index < 0 || Value == nullptr) return false;
  try {
    double plain;
    float value;
    // The parsed value passes through PlainToParameter again, so the answer is a value the
    // parameter can hold.
    if (!ParseParamValueText(index, Text, plain) || !PlainToParameter(index, plain, value)) return false;
    *Value = value;
    return true;
  } catch (...) {
    return false;
  }
}

void ParamsFlush(const TPlugin* Plugin, const TInputEvents* In, const TOutputEvents* Out) {
  const fpu::TEntryFpGuard fp;
  if (TClapPlugin* self = TClapPlugin::From(Plugin)) self->Flush(In, Out);
}

}  // namespace

constinit const TPluginParams kParamsExtension{&ParamsCount,       &ParamsGetInfo,     &ParamsGetValue,
                                               &ParamsValueToText, &ParamsTextToValue, &ParamsFlush};

}  // namespace grimlift::clap
