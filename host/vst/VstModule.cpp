#include "host/vst/VstModule.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include "host/vst/VstEntries.h"
#include "host/vst/VstError.h"
#include "host/vst/VstModuleRegistry.h"

namespace vsthost {

TVSTModule::TVSTModule() {
  FEffect.magic = vst2::kEffectMagic;
  InstallHostEntries(FEffect);  // the audio entries stay inert until effOpen
  FEffect.numInputs = 2;
  FEffect.numOutputs = 2;
  FEffect.ioRatio = 1.0f;
  FEffect.user = this;
}

TVSTModule::~TVSTModule() {
  DestroyEditor();  // a module the host never closed
}

// The host hands back whatever record it holds, and its User may point
// anywhere (at a few bytes before an unmapped page, at a module closed long
// ago): it is looked up among the live modules, never read through.
TVSTModule* TVSTModule::FromEffect(const vst2::AEffect* Effect) noexcept {
  if (Effect == nullptr) return nullptr;
  void* user = Effect->user;
  return TModuleRegistry::Instance().Contains(user) ? static_cast<TVSTModule*>(user) : nullptr;
}

void TVSTModule::SetVersion(std::int32_t Major, std::int32_t Minor, std::int32_t Release) noexcept {
  FEffect.version = Release < 100 ? Major * 1000 + Minor * 100 + Release
                                  : Major * 65536 + Minor * 256 + Release;
}

void TVSTModule::SetUniqueID(std::string_view Id) noexcept {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint32_t ch = i < Id.size() ? static_cast<unsigned char>(Id[i]) : 0u;
    value |= ch << (24 - 8 * i);
  }
  FEffect.uniqueID = static_cast<std::int32_t>(value);
}

void TVSTModule::SetNumInputs(std::int32_t Count) noexcept {
  FEffect.numInputs = Count < 0 ? 0 : (Count > kMaxChannels ? kMaxChannels : Count);
}

void TVSTModule::SetNumOutputs(std::int32_t Count) noexcept {
  FEffect.numOutputs = Count < 0 ? 0 : (Count > kMaxChannels ? kMaxChannels : Count);
}

TCustomVstProgram& TVSTModule::AddProgram(const std::string& Name) {
  auto program = std::make_unique<TCustomVstProgram>();
  program->SetDisplayName(Name);
  for (std::int32_t i = 0; i < FEffect.numParams; ++i) program->AddParameterSlot();
  FVstPrograms.push_back(std::move(program));
  FEffect.numPrograms = static_cast<std::int32_t>(FVstPrograms.size());
  if (FCurProgram < 0) FCurProgram = 0;
  return *FVstPrograms.back();
}

void TVSTModule::AddParameter(const TCustomVstParameterProperty& Property) {
  if (FEffect.numParams >= TCustomVstProgram::kMaxParameters) {
    throw EVstError("Too many parameters");
  }
  FParameterProperties.push_back(Property);
  ++FEffect.numParams;
  for (auto& program : FVstPrograms) program->AddParameterSlot();
}

// --- lifecycle ------------------------------------------------------------

void TVSTModule::Create() {
  if (FOnCreate == nullptr) return;
  try {
    (this->*FOnCreate)(*this);
  } catch (const std::exception& error) {
    // The user sees the message; the module is still handed to the host.
    std::fprintf(stderr, "%s: %s\n", FEffectName.c_str(), error.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error during creation\n", FEffectName.c_str());
  }
}

void TVSTModule::ConnectHost(vst2::HostCallback AudioMaster) {
  FAudioMaster = AudioMaster;
  if (CallHost(vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
    throw EVstError("AudioMaster Error");
  }
  char product[256] = {};
  CallHost(vst2::audioMasterGetProductString, 0, 0, product, 0.0f);
}

void TVSTModule::Close() {
  LockHandlers();
  try {
    if (FOnClose != nullptr) (this->*FOnClose)(*this);
  } catch (...) {
    UnlockHandlers();
    throw;
  }
  UnlockHandlers();
  FOpen.store(false, std::memory_order_release);
  InstallClosedEntries(FEffect);
  FEffect.user = nullptr;
  // An editor still open goes now, after the module's own objects, while
  // the module it belongs to is still whole.
  DestroyEditor();
}

void TVSTModule::RequestClose() noexcept {
  if (FCloseRequested.exchange(true, std::memory_order_acq_rel)) return;
  TModuleRegistry::Instance().Remove(this);
  InstallClosedEntries(FEffect);
  FEffect.user = nullptr;
}

void TVSTModule::DestroyEditor() noexcept {
  FreeEditor(FEditorForm.exchange(nullptr, std::memory_order_acq_rel));
  FreeRetiredEditors();
}

void TVSTModule::ReleaseEditor() noexcept {
  TCustomEditorForm* form = FEditorForm.exchange(nullptr, std::memory_order_acq_rel);
  if (form == nullptr) return;
  if (HostCallDepth() > 0) {
    // Its code may be further up this thread's stack (the host closed it
    // from inside a callback the form caused): freed when the call ends.
    try {
      const std::lock_guard<std::mutex> lock(FRetiredLock);
      FRetiredEditors.push_back(form);
      return;
    } catch (...) {
      // no room to set it aside: better kept than freed under its own feet
      return;
    }
  }
  FreeEditor(form);
}

void TVSTModule::FreeEditor(TCustomEditorForm* Form) noexcept {
  if (Form == nullptr) return;
  LockHandlers();  // a handler on another thread may still be refreshing it
  UnlockHandlers();
  delete Form;
}

void TVSTModule::FreeRetiredEditors() noexcept {
  // Freeing one may run pending changes, whose callbacks may retire more.
  for (;;) {
    std::vector<TCustomEditorForm*> retired;
    {
      const std::lock_guard<std::mutex> lock(FRetiredLock);
      retired.swap(FRetiredEditors);
    }
    if (retired.empty()) return;
    for (TCustomEditorForm* form : retired) FreeEditor(form);
  }
}

// --- host calls under way ----------------------------------------------------

int TVSTModule::EnterHostCall(int& Depth) noexcept {
  const std::thread::id self = std::this_thread::get_id();
  for (int i = 0; i < kCallThreads; ++i) {
    if (FCallThreads[static_cast<std::size_t>(i)].load(std::memory_order_relaxed) == self) {
      Depth = ++FCallDepths[static_cast<std::size_t>(i)];
      return i;
    }
  }
  for (int i = 0; i < kCallThreads; ++i) {
    std::thread::id none;
    if (FCallThreads[static_cast<std::size_t>(i)].compare_exchange_strong(none, self, std::memory_order_acquire)) {
      FCallDepths[static_cast<std::size_t>(i)] = 1;
      Depth = 1;
      return i;
    }
  }
  Depth = 1;  // more threads at once than tracked: this call counts as outermost
  return -1;
}

int TVSTModule::LeaveHostCall(int Slot) noexcept {
  if (Slot < 0) return 0;
  const auto slot = static_cast<std::size_t>(Slot);
  const int depth = --FCallDepths[slot];
  if (depth == 0) FCallThreads[slot].store(std::thread::id{}, std::memory_order_release);
  return depth;
}

int TVSTModule::HostCallDepth() const noexcept {
  const std::thread::id self = std::this_thread::get_id();
  for (std::size_t i = 0; i < FCallThreads.size(); ++i) {
    if (FCallThreads[i].load(std::memory_order_relaxed) == self) return FCallDepths[i];
  }
  return 0;
}

std::intptr_t TVSTModule::CallHost(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value,
                                   void* Ptr, float Opt) const noexcept {
  // A host that has closed the module hears nothing more from it.
  if (FAudioMaster == nullptr || CloseRequested()) return 0;
  return FAudioMaster(const_cast<vst2::AEffect*>(&FEffect), Opcode, Index, Value, Ptr, Opt);
}

// --- parameters -------------------------------------------------------------

void TVSTModule::SetParameter(std::int32_t Index, float Value) {
  if (Index < 0 || Index >= FEffect.numParams) return;
  ApplyParameterValue(Index, Value);
  const auto& property = FParameterProperties[static_cast<std::size_t>(Index)];
  if (property.CanBeAutomated) {
    CallHost(vst2::audioMasterAutomate, Index, 0, nullptr, property.Parameter2VSTParameter(Value));
  }
}

float TVSTModule::GetParameter(std::int32_t Index) const noexcept {
  if (Index < 0 || Index >= FEffect.numParams || FCurProgram < 0) return 0.0f;
  return CurrentProgram().GetParameter(Index);
}

void TVSTModule::HostSetParameter(std::int32_t Index, float Value) {
  if (Index < 0 || Index >= FEffect.numParams) return;
  if (std::isnan(Value)) return;  // refused: nothing stored, nothing applied
  const auto& property = FParameterProperties[static_cast<std::size_t>(Index)];
  ApplyParameterValue(Index, property.VSTParameter2Parameter(Value));
}

float TVSTModule::HostGetParameter(std::int32_t Index) const noexcept {
  if (Index < 0 || Index >= FEffect.numParams) return 0.0f;
  return FParameterProperties[static_cast<std::size_t>(Index)].Parameter2VSTParameter(GetParameter(Index));
}

void TVSTModule::ApplyParameterValue(std::int32_t Index, float Value) {
  if (FCurProgram < 0) return;
  CurrentProgram().SetParameter(Index, Value);
  FPendingChanges.fetch_or(1u << Index);
  RunPendingChanges();
}

void TVSTModule::RunPendingChanges() noexcept {
  // Sequentially consistent throughout: a writer's bit is either seen by the
  // holder's last look, or the writer finds the flag free and runs it itself.
  while (FPendingChanges.load() != 0) {
    if (FHandlerBusy.test_and_set()) return;  // the holder applies our change
    RunHandlers(FPendingChanges.exchange(0));
    FHandlerBusy.clear();
  }
}

void TVSTModule::RunHandlers(std::uint32_t Pending) noexcept {
  if (Pending & kSampleRatePending) {
    try {
      if (FOnSampleRateChange != nullptr) (this->*FOnSampleRateChange)(*this, SampleRate());
    } catch (...) {
      // contained: the filters keep the rate they had
    }
  }
  for (std::int32_t index = 0; index < FEffect.numParams; ++index) {
    if ((Pending & (1u << index)) == 0) continue;
    const auto& property = FParameterProperties[static_cast<std::size_t>(index)];
    if (property.OnParameterChange == nullptr) continue;
    auto& program = CurrentProgram();
    const float stored = program.GetParameter(index);
    float value = stored;
    try {
      (this->*property.OnParameterChange)(*this, index, value);
    } catch (...) {
      continue;
    }
    // A handler that changes its argument changes the stored value; an
    // unchanged one is not written back, so a newer value stays in place.
    if (std::memcmp(&value, &stored, sizeof value) != 0) program.SetParameter(index, value);
  }
}

void TVSTModule::LockHandlers() noexcept {
  while (FHandlerBusy.test_and_set()) std::this_thread::yield();
}

void TVSTModule::UnlockHandlers() noexcept {
  FHandlerBusy.clear();
  RunPendingChanges();  // changes that arrived meanwhile
}

// --- host settings ----------------------------------------------------------

bool TVSTModule::SetSampleRateFromHost(float Rate) {
  // Refused: rates outside the module's range, 0, negative and non-finite
  // rates (NaN fails both comparisons).
  if (!(Rate >= FMinSampleRate && Rate <= FMaxSampleRate)) return false;
  if (Rate == SampleRate()) return true;
  FSampleRate.store(Rate, std::memory_order_release);
  FPendingChanges.fetch_or(kSampleRatePending);
  RunPendingChanges();
  return true;
}

void TVSTModule::SetBlockSizeFromHost(std::intptr_t Size) noexcept {
  FBlockSize.store(static_cast<std::int32_t>(Size), std::memory_order_relaxed);
}

void TVSTModule::SoftBypass(bool isBypass) {
  if (FOnSoftBypass != nullptr) (this->*FOnSoftBypass)(*this, isBypass);
}

}  // namespace vsthost
