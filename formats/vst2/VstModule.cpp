#include "formats/vst2/VstModule.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "formats/vst2/VstCallFrame.h"

#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstError.h"
#include "formats/vst2/ProcessFence.h"
#include "formats/vst2/VstModuleRegistry.h"
#include "formats/vst2/VstTestHooks.h"

namespace vst2binding {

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
  while (FSpent != nullptr) {
    TEditorRecord* next = FSpent->Next;
    delete FSpent;
    FSpent = next;
  }
}

// The host hands back whatever record it holds, and its User may point
// anywhere (at a few bytes before an unmapped page, at a module closed long
// ago): it is looked up among the live modules, never read through.
TVSTModule* TVSTModule::FromEffect(const vst2::AEffect* Effect) noexcept {
  if (Effect == nullptr) return nullptr;
  void* user = RecordUser(*Effect);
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
  auto program = std::make_unique<TCustomVstProgram>(FParameters);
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
  FParameterProperties.back().Index = FEffect.numParams;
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
  std::exception_ptr failure;
  FParameters.LockHandlers();
  try {
    if (FOnClose != nullptr) (this->*FOnClose)(*this);
  } catch (...) {
    failure = std::current_exception();
  }
  FParameters.UnlockHandlers();
  FOpen.store(false, std::memory_order_release);
  InstallClosedEntries(FEffect);
  StoreRecordUser(FEffect, nullptr);
  // An editor still open goes now, after the module's own objects, while
  // the module it belongs to is still whole. Nobody else is inside the
  // module (this is its last call): an editor of another thread is torn
  // down here too, unless its window may only be destroyed by its own
  // thread, which then does it at its window's next timer tick (the module
  // stays until then).
  ReleaseEditor();
  const std::uintptr_t self = CurrentThreadToken();
  for (;;) {
    TEditorRecord* going = TakeRetired([self](const TEditorRecord& Editor) {
      return Editor.Thread != self && !Editor.Form->FreeableOnAnyThread();
    });
    if (going == nullptr) break;
    while (going != nullptr) {
      TEditorRecord* next = going->Next;
      FreeEditor(going);
      going = next;
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TVSTModule::RequestClose() noexcept {
  if (FCloseRequested.exchange(true, std::memory_order_acq_rel)) return;
  if (FSlot != nullptr) {
    TModuleRegistry::Hide(*FSlot);
    FSlot->Claims.fetch_or(claim::kClosing, std::memory_order_seq_cst);
    TModuleRegistry::Instance().GiveBackStandingAtClose(*FSlot);
  }
  InstallClosedEntries(FEffect);
  StoreRecordUser(FEffect, nullptr);
}

void TVSTModule::OrphanAtUnload() noexcept {
  if (TEditorRecord* open = FEditor.load(std::memory_order_acquire)) open->Form->OrphanAtUnload();
  // Closed editors stay on the list; it is only read here.
  for (TEditorRecord* closed = FRetired.load(std::memory_order_acquire); closed != nullptr; closed = closed->Next)
    closed->Form->OrphanAtUnload();
}

void TVSTModule::Register() {
  fence::Prepare();  // asked here, never on an audio thread
  TModuleRegistry::Instance().Add(this);  // sets FSlot
}

void TVSTModule::DestroyEditor() noexcept {
  if (TEditorRecord* open = FEditor.exchange(nullptr, std::memory_order_acq_rel)) FreeEditor(open);
  for (TEditorRecord* going = TakeRetired([](const TEditorRecord&) { return false; }); going != nullptr;) {
    TEditorRecord* next = going->Next;
    FreeEditor(going);
    going = next;
  }
}

bool TVSTModule::CallerOwnsEditor() const noexcept {
  // The record and its thread stay as long as the module.
  const TEditorRecord* editor = FEditor.load(std::memory_order_acquire);
  return editor != nullptr && editor->Thread == CurrentThreadToken();
}

std::uint64_t TVSTModule::ThreadBit(std::uintptr_t Thread) noexcept {
  return std::uint64_t{1} << ((Thread * 0x9E3779B97F4A7C15ull) >> 58);
}

void TVSTModule::ReleaseEditor() noexcept {
  TEditorRecord* editor = FEditor.exchange(nullptr, std::memory_order_acq_rel);
  if (editor == nullptr) return;
  // Closed on another thread: out of sight now, torn down by its own.
  if (editor->Thread != CurrentThreadToken()) editor->Form->HideFromAnyThread();
  Retire(editor);
}

// The record goes on the list first and its thread is marked after, while
// a taker clears the marks before it takes the list (TakeRetired): so a
// record a taker missed was put on after that taker cleared the marks, and
// its thread's mark is set again after that.
void TVSTModule::Retire(TEditorRecord* Editor) noexcept {
  const std::uint64_t bit = ThreadBit(Editor->Thread);
  Push(Editor, Editor);
  testhooks::Reach(testhooks::TPoint::RetireHalfDone);
  FRetiredThreads.fetch_or(bit, std::memory_order_acq_rel);
}

void TVSTModule::Push(TEditorRecord* First, TEditorRecord* Last) noexcept {
  Last->Next = FRetired.load(std::memory_order_relaxed);
  while (!FRetired.compare_exchange_weak(Last->Next, First, std::memory_order_acq_rel)) {
  }
}

template <class F>
TVSTModule::TEditorRecord* TVSTModule::TakeRetired(F&& Keep) noexcept {
  // The whole list is taken at once (no record is read while another thread
  // may free it); what stays is put back and its threads marked again. The
  // marks are cleared before the list is taken (see Retire); the exchange
  // keeps the clearing before it.
  FRetiredThreads.store(0, std::memory_order_relaxed);
  TEditorRecord* list = FRetired.exchange(nullptr, std::memory_order_acq_rel);
  TEditorRecord* taken = nullptr;
  TEditorRecord* kept = nullptr;
  TEditorRecord* keptLast = nullptr;
  std::uint64_t keptThreads = 0;
  while (list != nullptr) {
    TEditorRecord* next = list->Next;
    if (Keep(*list)) {
      list->Next = kept;
      if (kept == nullptr) keptLast = list;
      kept = list;
      keptThreads |= ThreadBit(list->Thread);
    } else {
      list->Next = taken;
      taken = list;
    }
    list = next;
  }
  if (kept != nullptr) {
    Push(kept, keptLast);
    FRetiredThreads.fetch_or(keptThreads, std::memory_order_acq_rel);
  }
  return taken;
}

void TVSTModule::TearDownOwnEditors() noexcept {
  const std::uintptr_t self = CurrentThreadToken();
  const std::uint64_t bit = ThreadBit(self);
  // Freeing one may run pending changes, whose callbacks may close more.
  while ((FRetiredThreads.load(std::memory_order_acquire) & bit) != 0) {
    TEditorRecord* mine = TakeRetired([self](const TEditorRecord& Editor) { return Editor.Thread != self; });
    if (mine == nullptr) return;
    while (mine != nullptr) {
      TEditorRecord* next = mine->Next;
      FreeEditor(mine);
      mine = next;
    }
  }
}

void TVSTModule::FreeEditor(TEditorRecord* Editor) noexcept {
  FParameters.LockHandlers();  // a handler on another thread may still be refreshing it
  FParameters.UnlockHandlers();
  delete Editor->Form;
  Editor->Form = nullptr;
  {
    const std::lock_guard<std::mutex> lock(FSpentLock);
    Editor->Next = FSpent;
    FSpent = Editor;
  }
  if (FSlot != nullptr) FSlot->Claims.fetch_sub(claim::kEditor, std::memory_order_acq_rel);
}

TVSTModule::TEditorRecord* TVSTModule::ReuseEditorRecord(std::uintptr_t Thread, const vst2::ERect& Rect) noexcept {
  const std::lock_guard<std::mutex> lock(FSpentLock);
  for (TEditorRecord** link = &FSpent; *link != nullptr; link = &(*link)->Next) {
    TEditorRecord* spent = *link;
    if (spent->Thread == Thread && std::memcmp(&spent->Rect, &Rect, sizeof Rect) == 0) {
      *link = spent->Next;
      spent->Next = nullptr;
      return spent;
    }
  }
  return nullptr;
}

// --- calls under way ----------------------------------------------------------

void TVSTModule::BeginOwnedCall() noexcept {
  if (FSlot != nullptr) FSlot->Claims.fetch_add(claim::kCall, std::memory_order_acq_rel);
}

bool TVSTModule::EndCall(bool MayFinish) noexcept {
  if (FSlot == nullptr) return true;
  TModuleSlot& slot = *FSlot;
  // Almost always one atomic step: the claim is given back, and the module
  // was not closed by the host or other calls are still under way.
  const std::uint64_t before = slot.Claims.fetch_sub(claim::kCall, std::memory_order_acq_rel);
  if ((before & claim::kClosing) == 0 || (before & claim::kCalls) != claim::kCall) return true;
  // The last call out of a closed module: the claim is taken back to finish
  // it, unless another call came in meanwhile (that one finishes it).
  std::uint64_t word = before - claim::kCall;
  if (!slot.Claims.compare_exchange_strong(word, before, std::memory_order_acq_rel)) return true;
  return FinishEnd(before, MayFinish);
}

bool TVSTModule::FinishEnd(std::uint64_t Word, bool MayFinish) noexcept {
  TModuleSlot& slot = *FSlot;
  std::uint64_t word = Word;
  bool closed = true;
  for (;;) {
    const bool last = (word & claim::kCalls) == claim::kCall;
    if (last && (word & claim::kClosing) && !(word & claim::kCloseTaken)) {
      // The last call out of a module the host closed closes it, still
      // counted as inside; a call that comes in meanwhile (a delivery of a
      // closed editor's window) finds the close taken.
      if (!slot.Claims.compare_exchange_weak(word, word | claim::kCloseTaken, std::memory_order_acq_rel)) continue;
      if (!MayFinish) {
        SetAside(true);
        return true;
      }
      closed = CloseNow();
      word = slot.Claims.load(std::memory_order_acquire);
      continue;
    }
    if (last && (word & claim::kCloseTaken) && (word & claim::kEditors) == 0) {
      if (!MayFinish) {
        SetAside(false);
        return true;
      }
      if (!slot.Claims.compare_exchange_weak(word, claim::kDead, std::memory_order_acq_rel)) continue;
      TModuleRegistry::Free(slot);
      delete this;
      return closed;
    }
    if (slot.Claims.compare_exchange_weak(word, word - claim::kCall, std::memory_order_acq_rel)) return closed;
  }
}

// --- modules set aside by calls that may not finish them ----------------------
//
// A lock-free list: pushed by the calls that set a module aside (with the
// claim they hold, which keeps it), taken whole by the thread that finishes
// them, so no node is read while another thread may take it.

namespace {
std::atomic<TVSTModule*> gSetAside{nullptr};
}  // namespace

void TVSTModule::SetAside(bool CloseDue) noexcept {
  FCloseDue = CloseDue;
  FNextSetAside = gSetAside.load(std::memory_order_relaxed);
  while (!gSetAside.compare_exchange_weak(FNextSetAside, this, std::memory_order_release,
                                          std::memory_order_relaxed)) {
  }
}

void TVSTModule::FinishSetAside(bool AtUnload) noexcept {
  if (gSetAside.load(std::memory_order_relaxed) == nullptr) return;
  TVSTModule* list = gSetAside.exchange(nullptr, std::memory_order_acquire);
  while (list != nullptr) {
    TVSTModule* const module = list;
    list = list->FNextSetAside;
    // At unload a module with an editor stays as it is, set aside with its
    // claim: the unload's look at the live modules makes its windows inert.
    if (AtUnload && (module->FEditor.load(std::memory_order_acquire) != nullptr ||
                     module->FRetired.load(std::memory_order_acquire) != nullptr)) {
      module->SetAside(module->FCloseDue);
      continue;
    }
    if (module->FCloseDue) {
      module->FCloseDue = false;
      module->CloseNow();
    }
    module->FinishEnd(module->FSlot->Claims.load(std::memory_order_acquire), true);
  }
}

bool TVSTModule::CloseNow() noexcept {
  try {
    Close();
    return true;
  } catch (...) {
    return false;
  }
}

std::intptr_t TVSTModule::CallHost(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value,
                                   void* Ptr, float Opt) const noexcept {
  // A host that has closed the module hears nothing more from it.
  if (FAudioMaster == nullptr || CloseRequested()) return 0;
  // The host's code runs in the host's own floating-point mode.
  const fpu::TEntryFpGuard::THostMode hostMode(TVstCallFrame::HostFp());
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
  FParameters.Set(Index, Value);
}

void TVSTModule::ApplySampleRate(double Rate) {
  if (FOnSampleRateChange != nullptr) (this->*FOnSampleRateChange)(*this, static_cast<float>(Rate));
}

void TVSTModule::ApplyParameter(int Index, float& Value) {
  if (Index >= FEffect.numParams) return;
  const auto& property = FParameterProperties[static_cast<std::size_t>(Index)];
  if (property.OnParameterChange != nullptr) (this->*property.OnParameterChange)(*this, Index, Value);
}

// --- host settings ----------------------------------------------------------

bool TVSTModule::SetSampleRateFromHost(float Rate) {
  // Refused: rates outside the module's range, 0, negative and non-finite
  // rates (NaN fails both comparisons).
  if (!(Rate >= FMinSampleRate && Rate <= FMaxSampleRate)) return false;
  if (Rate == SampleRate()) return true;
  FParameters.SetSampleRate(Rate);
  return true;
}

void TVSTModule::SetBlockSizeFromHost(std::intptr_t Size) noexcept {
  FBlockSize.store(static_cast<std::int32_t>(Size), std::memory_order_relaxed);
}

void TVSTModule::SoftBypass(bool isBypass) {
  if (FOnSoftBypass != nullptr) (this->*FOnSoftBypass)(*this, isBypass);
}

}  // namespace vst2binding
