// TController: creation, interfaces, the life cycle, parameters and state.
#include "formats/vst3/Controller.h"

#include <cmath>
#include <cstring>
#include <new>

#include "formats/common/EntryFpGuard.h"
#include "formats/vst3/PlugView.h"
#include "formats/vst3/StateStream.h"
#include "formats/vst3/Utf16Text.h"

namespace grimlift::vst3 {

tresult TController::Create(const uint8* Iid, void** Object) noexcept {
  return CreateInstance<TController>(Iid, Object);
}

tresult TController::queryInterface(const uint8* Iid, void** Object) noexcept {
  if (Object == nullptr) return kInvalidArgument;
  // FUnknown and IPluginBase are answered through the IEditController base. IConnectionPoint is a
  // separate base, so it gets its own pointer.
  if (FUnknown::iid.matches(Iid) || IPluginBase::iid.matches(Iid) || IEditController::iid.matches(Iid)) {
    return Answer(this, static_cast<IEditController*>(this), Object);
  }
  if (IConnectionPoint::iid.matches(Iid)) return Answer(this, static_cast<IConnectionPoint*>(this), Object);
  *Object = nullptr;
  return kNoInterface;
}

uint32 TController::release() noexcept {
  const uint32 count = FRefs.Release();
  // The count is taken before the delete, so the return never reads the freed object. After the
  // last release the object must not be touched.
  if (count == 0) delete this;
  return count;
}

tresult TController::initialize(FUnknown* Context) noexcept {
  // A second initialize before terminate is refused, and the first context is kept.
  if (FInitialized) return kResultFalse;
  FContext.Reset(Context);
  FInitialized = true;
  return kResultOk;
}

tresult TController::terminate() noexcept {
  // Dropping the handler, the processor and the context stops edits and value messages from
  // leaving. Clearing FInitialized lets a later initialize succeed.
  FHandler.Reset();
  FProcessor.Reset();
  FContext.Reset();
  FInitialized = false;
  return kResultOk;
}

tresult TController::setComponentState(IBStream* State) noexcept {
  if (State == nullptr) return kInvalidArgument;
  if (!ReadState(*State, FValues)) return kResultFalse;
  // Views hear only after a successful read, and of every parameter, since any of them may have
  // changed.
  for (int index = 0; index < kParameterCount; ++index) NotifyViews(index);
  return kResultOk;
}

// The controller has no data of its own: its state is empty.
tresult TController::setState(IBStream* State) noexcept { return State != nullptr ? kResultOk : kInvalidArgument; }
tresult TController::getState(IBStream* State) noexcept { return State != nullptr ? kResultOk : kInvalidArgument; }

tresult TController::getParameterInfo(int32 Index, ParameterInfo* Info) noexcept {
  if (Info == nullptr || Index < 0 || Index >= kParameterCount) return kInvalidArgument;
  *Info = ParameterInfo{};
  const fpu::TEntryFpGuard fp;
  FillParameterInfo(Index, *Info);
  return kResultOk;
}

tresult TController::getParamStringByValue(ParamID Id, ParamValue Normalized, char16* Text) noexcept {
  const int index = ParameterIndex(Id);
  // An unknown id gives an index below 0. NaN is refused before any conversion.
  if (index < 0 || Text == nullptr || std::isnan(Normalized)) return kInvalidArgument;
  try {
    const fpu::TEntryFpGuard fp;
    // The host's buffer is taken as 128 UTF-16 units.
    CopyUtf16(Text, 128, DisplayText(index, Normalized));
    return kResultOk;
  } catch (...) {
    // After a throw the text is emptied, so the host never reads stale or partial text.
    Text[0] = 0;
    return kInternalError;
  }
}

tresult TController::getParamValueByString(ParamID Id, TChar* Text, ParamValue* Normalized) noexcept {
  const int index = ParameterIndex(Id);
  if (index < 0 || Text == nullptr || Normalized == nullptr) return kInvalidArgument;
  try {
    const fpu::TEntryFpGuard fp;
    double value = 0.0;
    // Text that does not parse returns kResultFalse and leaves *Normalized unchanged.
    if (!ParseDisplayText(index, ReadUtf16(Text, 128), value)) return kResultFalse;
    *Normalized = value;
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

ParamValue TController::normalizedParamToPlain(ParamID Id, ParamValue Normalized) noexcept {
  const int index = ParameterIndex(Id);
  // An unknown id passes the value through unchanged, and the same holds in
  // plainParamToNormalized.
  if (index < 0) return Normalized;
  const fpu::TEntryFpGuard fp;
  return NormalizedToPlain(index, Normalized);
}

ParamValue TController::plainParamToNormalized(ParamID Id, ParamValue Plain) noexcept {
  const int index = ParameterIndex(Id);
  if (index < 0) return Plain;
  const fpu::TEntryFpGuard fp;
  return PlainToNormalized(index, Plain);
}

ParamValue TController::getParamNormalized(ParamID Id) noexcept {
  const int index = ParameterIndex(Id);
  // An unknown id reads as 0.0.
  return index < 0 ? 0.0 : FValues[static_cast<std::size_t>(index)];
}

tresult TController::setParamNormalized(ParamID Id, ParamValue Normalized) noexcept {
  const int index = ParameterIndex(Id);
  if (index < 0 || std::isnan(Normalized)) return kInvalidArgument;
  // Clamped to 0..1: 1.5 stores 1.0 and -0.2 stores 0.0. NaN was refused above, because both
  // comparisons would let it through unchanged.
  const double value = Normalized < 0.0 ? 0.0 : (Normalized > 1.0 ? 1.0 : Normalized);
  FValues[static_cast<std::size_t>(index)] = value;
  // Stored before sending and notifying, so a view that reads ParameterValue in ParameterChanged
  // sees the new value.
  SendValue(index, value);
  NotifyViews(index);
  return kResultOk;
}

tresult TController::setComponentHandler(IComponentHandler* Handler) noexcept {
  FHandler.Reset(Handler);
  return kResultOk;
}

IPlugView* TController::createView(FIDString Name) noexcept {
  // Only the named editor view is made. Any other name, or a failed allocation, returns null
  // without throwing.
  if (Name == nullptr || std::strcmp(Name, kEditorViewName) != 0) return nullptr;
  return new (std::nothrow) TPlugView(*this);
}

}  // namespace grimlift::vst3
