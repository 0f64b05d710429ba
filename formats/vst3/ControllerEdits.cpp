// TController: edits on their way out, to the host (component handler) and
// to the processor (a value message over the host's connection), and
// every change to the open views.
#include <algorithm>

#include "formats/common/EntryFpGuard.h"
#include "formats/vst3/Controller.h"
#include "formats/vst3/PlugView.h"
#include "formats/vst3/ValueMessage.h"

namespace grimlift::vst3 {

tresult TController::connect(IConnectionPoint* Other) noexcept {
  if (Other == nullptr) return kInvalidArgument;
  FProcessor.Reset(Other);
  return kResultOk;
}

tresult TController::disconnect(IConnectionPoint* Other) noexcept {
  if (Other == nullptr) return kInvalidArgument;
  if (Other == FProcessor.Get()) FProcessor.Reset();
  return kResultOk;
}

// The processor sends nothing.
tresult TController::notify(IMessage* Message) noexcept {
  return Message != nullptr ? kResultFalse : kInvalidArgument;
}

void TController::SendValue(int Index, double Normalized) noexcept {
  if (!FProcessor) return;
  IHostApplication* host = QueryHost<IHostApplication>(FContext.Get());
  if (host == nullptr) return;
  // The host's method takes the id bytes as writable.
  Uid classId = IMessage::iid;
  Uid interfaceId = IMessage::iid;
  void* object = nullptr;
  if (host->createInstance(classId.bytes, interfaceId.bytes, &object) == kResultOk && object != nullptr) {
    auto* message = static_cast<IMessage*>(object);
    message->setMessageID(kValueMessageId);
    // The list belongs to the message: no reference of its own.
    if (IAttributeList* attributes = message->getAttributes();
        attributes != nullptr && attributes->setInt(kValueIndexKey, Index) == kResultOk &&
        attributes->setFloat(kValueKey, Normalized) == kResultOk) {
      FProcessor.Get()->notify(message);
    }
    message->release();
  }
  host->release();
}

float TController::ParameterValue(int Index) const {
  if (Index < 0 || Index >= kParameterCount) return 0.0f;
  const fpu::TEntryFpGuard fp;
  return NormalizedToPlain(Index, FValues[static_cast<std::size_t>(Index)]);
}

bool TController::Bypassed() const { return ParameterValue(kParamBypass) > 0.5f; }

void TController::BeginEdit(int Index) {
  if (Index >= 0 && Index < kParameterCount && FHandler) FHandler.Get()->beginEdit(ParameterId(Index));
}

void TController::WriteParameter(int Index, float Value) {
  if (Index < 0 || Index >= kParameterCount) return;
  double normalized = 0.0;
  {
    const fpu::TEntryFpGuard fp;
    normalized = PlainToNormalized(Index, Value);
  }
  FValues[static_cast<std::size_t>(Index)] = normalized;
  if (FHandler) FHandler.Get()->performEdit(ParameterId(Index), normalized);
  SendValue(Index, normalized);
  // As the other formats' modules do: the form shows what it wrote (the LED).
  NotifyViews(Index);
}

void TController::EndEdit(int Index) {
  if (Index >= 0 && Index < kParameterCount && FHandler) FHandler.Get()->endEdit(ParameterId(Index));
}

void TController::ViewOpened(TPlugView* View) noexcept {
  try {
    if (std::find(FOpenViews.begin(), FOpenViews.end(), View) == FOpenViews.end()) FOpenViews.push_back(View);
  } catch (...) {
    // Without memory for the entry the view shows the values of its opening.
  }
}

void TController::ViewClosed(TPlugView* View) noexcept {
  FOpenViews.erase(std::remove(FOpenViews.begin(), FOpenViews.end(), View), FOpenViews.end());
}

void TController::NotifyViews(int Index) noexcept {
  // By index: a view closed during an update leaves the list.
  for (std::size_t i = 0; i < FOpenViews.size(); ++i) FOpenViews[i]->ParameterChanged(Index);
}

}  // namespace grimlift::vst3
