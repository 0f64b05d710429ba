// TProcessor: creation, interfaces, the life cycle, state and messages.
#include "formats/vst3/Processor.h"

#include <cstring>
#include <new>

#include "formats/common/EntryFpGuard.h"
#include "formats/vst3/StateStream.h"
#include "formats/vst3/ValueMessage.h"
#include "formats/vst3/Vst3Identity.h"

namespace grimlift::vst3 {

TProcessor::TProcessor() noexcept {
  const TNormalizedValues defaults = DefaultValues();
  // Every value starts at its default, so a getState before any setState saves the defaults.
  for (std::size_t p = 0; p < FValues.size(); ++p) FValues[p].store(defaults[p], std::memory_order_relaxed);
}

tresult TProcessor::Create(const uint8* Iid, void** Object) noexcept {
  // Construction goes through the friend CreateInstance because the constructor and destructor are
  // private.
  return CreateInstance<TProcessor>(Iid, Object);
}

tresult TProcessor::queryInterface(const uint8* Iid, void** Object) noexcept {
  if (Object == nullptr) return kInvalidArgument;
  if (FUnknown::iid.matches(Iid) || IPluginBase::iid.matches(Iid) || IComponent::iid.matches(Iid)) {
    // FUnknown and IPluginBase are answered with the IComponent base, so these ids give one
    // pointer.
    return Answer(this, static_cast<IComponent*>(this), Object);
  }
  if (IAudioProcessor::iid.matches(Iid)) return Answer(this, static_cast<IAudioProcessor*>(this), Object);
  if (IProcessContextRequirements::iid.matches(Iid)) {
    return Answer(this, static_cast<IProcessContextRequirements*>(this), Object);
  }
  if (IConnectionPoint::iid.matches(Iid)) return Answer(this, static_cast<IConnectionPoint*>(this), Object);
  *Object = nullptr;
  return kNoInterface;
}

uint32 TProcessor::release() noexcept {
  const uint32 count = FRefs.Release();
  if (count == 0) delete this;
  return count;
}

tresult TProcessor::initialize(FUnknown*) noexcept {
  // A second initialize without terminate is refused, so the core is never created twice.
  if (FInitialized) return kResultFalse;
  try {
    const fpu::TEntryFpGuard fp;  // the filters are designed here
    FCore.Create();
  } catch (...) {
    // A failed Create leaves the core closed and FInitialized false, so a later initialize may try
    // again.
    FCore.Close();
    return kOutOfMemory;
  }
  FInitialized = true;
  return kResultOk;
}

tresult TProcessor::terminate() noexcept {
  // Processing and activity are switched off before the core is closed; the release store pairs
  // with process()'s acquire load.
  FProcessing.store(false, std::memory_order_relaxed);
  FActive.store(false, std::memory_order_release);
  FCore.Close();
  FInitialized = false;
  return kResultOk;
}

tresult TProcessor::getControllerClassId(uint8* ClassId) noexcept {
  if (ClassId == nullptr) return kInvalidArgument;
  std::memcpy(ClassId, kControllerClassId.bytes, sizeof kControllerClassId.bytes);
  return kResultOk;
}

tresult TProcessor::setIoMode(IoMode) noexcept { return kResultOk; }

tresult TProcessor::setActive(TBool State) noexcept {
  // Deactivation needs no initialisation and always succeeds; activation before initialize is
  // refused, and activation while already active does nothing.
  if (State == 0) {
    FProcessing.store(false, std::memory_order_relaxed);
    FActive.store(false, std::memory_order_release);
    return kResultOk;
  }
  if (!FInitialized) return kNotInitialized;
  if (FActive.load(std::memory_order_relaxed)) return kResultOk;
  // A core that cannot start leaves FActive false, so process() only keeps changes and writes
  // silence.
  if (!StartCore()) return kInternalError;
  // FActive is published with release after StartCore, so a process() that reads it as true with
  // acquire also sees FApplied, FStoresSeen and the prepared core.
  FActive.store(true, std::memory_order_release);
  return kResultOk;
}

bool TProcessor::StartCore() noexcept {
  try {
    const fpu::TEntryFpGuard fp;
    FCore.SetSampleRate(FSampleRate);
    // FStores is read before the values, so a store landing during the loop leaves FStores ahead
    // of FStoresSeen and is applied again at the next block.
    FStoresSeen = FStores.load(std::memory_order_acquire);
    for (int p = 0; p < kParameterCount; ++p) {
      const auto i = static_cast<std::size_t>(p);
      // Every parameter is applied, not only the changed ones, since the core may last have run at
      // other values or another rate.
      FApplied[i] = NormalizedToPlain(p, FValues[i].load(std::memory_order_relaxed));
      FCore.Apply(p, FApplied[i]);
    }
    // Started afresh: the chain takes the current designs and forgets any tail.
    FCore.TakeCurrentCoefficients();
    FCore.ResetStates();
    return true;
  } catch (...) {
    return false;
  }
}

tresult TProcessor::setupProcessing(ProcessSetup* Setup) noexcept {
  if (Setup == nullptr) return kInvalidArgument;
  // The setup may change only while inactive; the core takes the rate at the next activation.
  if (FActive.load(std::memory_order_relaxed)) return kResultFalse;
  if (Setup->symbolicSampleSize != kSample32 && Setup->symbolicSampleSize != kSample64) return kResultFalse;
  const double rate = Setup->sampleRate;
  // The negated range test also refuses NaN, since every comparison with NaN is false.
  if (!(rate >= TGrimliftCore::kMinSampleRate && rate <= TGrimliftCore::kMaxSampleRate)) return kResultFalse;
  // The rate as a float, as the other formats hear it.
  FSampleRate = static_cast<float>(rate);
  return kResultOk;
}

tresult TProcessor::setProcessing(TBool State) noexcept {
  // Processing can start only after activation, while stopping is accepted in any state.
  if (State != 0 && !FActive.load(std::memory_order_acquire)) return kResultFalse;
  FProcessing.store(State != 0, std::memory_order_relaxed);
  return kResultOk;
}

void TProcessor::StoreValues(const TNormalizedValues& Values) noexcept {
  for (std::size_t p = 0; p < FValues.size(); ++p) FValues[p].store(Values[p], std::memory_order_relaxed);
  // The count is raised with release after all five values, so the block that sees the new count
  // with acquire also sees those values.
  FStores.fetch_add(1, std::memory_order_release);
}

tresult TProcessor::setState(IBStream* State) noexcept {
  if (State == nullptr) return kInvalidArgument;
  TNormalizedValues values{};
  // A state that cannot be read stores nothing, so the current values stay whole.
  if (!ReadState(*State, values)) return kResultFalse;
  StoreValues(values);
  return kResultOk;
}

tresult TProcessor::getState(IBStream* State) noexcept {
  if (State == nullptr) return kInvalidArgument;
  TNormalizedValues values{};
  // These are the values ApplyValue and KeepChanges also update from the host's changes, so the
  // saved state follows automation.
  for (std::size_t p = 0; p < values.size(); ++p) values[p] = FValues[p].load(std::memory_order_relaxed);
  return WriteState(*State, values) ? kResultOk : kResultFalse;
}

// The processor sends nothing: a connection is accepted and not kept.
tresult TProcessor::connect(IConnectionPoint* Other) noexcept {
  return Other != nullptr ? kResultOk : kInvalidArgument;
}

tresult TProcessor::disconnect(IConnectionPoint* Other) noexcept {
  return Other != nullptr ? kResultOk : kInvalidArgument;
}

tresult TProcessor::notify(IMessage* Message) noexcept {
  if (Message == nullptr) return kInvalidArgument;
  const char8* id = Message->getMessageID();
  // Only the controller's value message is handled; any other id gives kResultFalse.
  if (id == nullptr || std::strcmp(id, kValueMessageId) != 0) return kResultFalse;
  IAttributeList* attributes = Message->getAttributes();
  int64 index = -1;
  double value = 0.0;
  if (attributes == nullptr || attributes->getInt(kValueIndexKey, &index) != kResultOk ||
      attributes->getFloat(kValueKey, &value) != kResultOk) {
    return kResultFalse;
  }
  // An index out of range, or a value outside 0..1 including NaN, is refused.
  if (index < 0 || index >= kParameterCount || !(value >= 0.0 && value <= 1.0)) return kInvalidArgument;
  // While processing, the message is accepted but not stored. Otherwise the value is stored and
  // counted, to be applied at the next block or by StartCore.
  if (!FProcessing.load(std::memory_order_relaxed)) {
    FValues[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    FStores.fetch_add(1, std::memory_order_release);
  }
  return kResultOk;
}

}  // namespace grimlift::vst3
