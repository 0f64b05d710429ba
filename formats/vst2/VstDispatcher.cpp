// The dispatcher: one case per opcode the host may send (0 to 79).
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ParameterText.h"
#include "formats/vst2/HostText.h"
#include "formats/vst2/VstCallFrame.h"
#include "formats/vst2/VstError.h"
#include "formats/vst2/VstModule.h"
#include "formats/vst2/VstTestHooks.h"

namespace vst2binding {

using namespace vst2;

std::intptr_t TVSTModule::Dispatch(std::int32_t Opcode, std::int32_t Index, std::intptr_t Value,
                                   void* Ptr, float Opt) {
  auto* text = static_cast<char*>(Ptr);
  // Copies a text into the host's buffer of the promised size; 0 without one.
  const auto answerText = [text](std::size_t Size, std::string_view Answer) -> std::intptr_t {
    if (text == nullptr) return 0;
    CopyHostText(text, Size, Answer);
    return 1;
  };
  switch (Opcode) {
    case effOpen: FOpen.store(true, std::memory_order_release); return 0;
    case effClose: Close(); return 1;  // the entry destroys the module afterwards
    case effSetProgram: return 0;      // the one program stays current
    case effGetProgram: return FCurProgram;
    case effSetProgramName: {
      if (Ptr == nullptr || FCurProgram < 0) return 0;
      const std::string name = ReadHostText(text, kMaxProgNameLen);
      const std::lock_guard<std::mutex> lock(FHostData);
      CurrentProgram().SetDisplayName(name);
      return 1;
    }
    case effGetProgramName: {
      if (FCurProgram < 0) return 0;
      const std::lock_guard<std::mutex> lock(FHostData);
      return answerText(kMaxProgNameLen, CurrentProgram().DisplayName());
    }
    case effGetProgramNameIndexed: {
      if (Index < 0 || Index >= FEffect.numPrograms) return 0;
      const std::lock_guard<std::mutex> lock(FHostData);
      return answerText(kMaxProgNameLen, Program(Index).DisplayName());
    }
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: return ParameterText(Opcode, Index, Ptr);
    case effSetSampleRate: return SetSampleRateFromHost(Opt) ? 1 : 0;
    case effSetBlockSize: SetBlockSizeFromHost(Value); return 0;
    case effSetBlockSizeAndSampleRate:
      SetBlockSizeFromHost(Value);
      return SetSampleRateFromHost(Opt) ? 1 : 0;
    case effMainsChanged:
      if (Value != 0) CallHost(audioMasterWantMidi, 0, 1, nullptr, 0.0f);
      return 0;
    case effEditGetRect: return EditGetRect(Ptr);
    case effEditOpen: return EditOpen(Ptr);
    case effEditClose: return EditClose();
    case effEditIdle:
      // Not from inside one of our own callbacks: the editor that caused it
      // may be in the middle of handling an event of its own.
      if (TVstCallFrame::Depth(*this) > 1) return 0;
      // Only the editor's own thread touches its form (another may free
      // it); the record, and its thread, stay as long as the module.
      if (const TEditorRecord* editor = FEditor.load(std::memory_order_acquire)) {
        testhooks::Reach(testhooks::TPoint::EditorRecordRead);
        if (editor->Thread == CurrentThreadToken()) editor->Form->Idle();
      }
      return 0;
    case effIdentify: return 0x4E764566;  // 'NvEf'
    case effGetChunk: return GetChunk(Index, Ptr);
    case effSetChunk: return SetChunk(Value, Ptr);
    case effProcessEvents: return 1;
    case effCanBeAutomated:
      if (Index < 0 || Index >= FEffect.numParams) return 0;
      return ParameterProperty(Index).CanBeAutomated ? 1 : 0;
    case effString2Parameter: return String2Parameter(Index, Ptr);
    case effGetNumProgramCategories: return 1;
    case effConnectInput:
    case effConnectOutput: return 1;
    case effGetInputProperties: return PinProperties(Index, Ptr, true);
    case effGetOutputProperties: return PinProperties(Index, Ptr, false);
    case effGetPlugCategory: return FPlugCategory;
    case effSetSpeakerArrangement: return (Value != 0 && Ptr != nullptr) ? 1 : 0;
    case effSetBypass: SoftBypass(Value != 0); return 1;
    case effGetEffectName: return answerText(kMaxEffectNameLen, FEffectName);
    case effGetVendorString: return answerText(kMaxVendorStrLen, FVendorName);
    case effGetProductString:
      return answerText(kMaxProductStrLen, FProductName.empty() ? FEffectName : FProductName);
    case effGetVendorVersion: return FEffect.version;
    case effVendorSpecific: return VendorSpecific(Index, Value, Ptr, Opt);
    case effCanDo:
      if (Ptr == nullptr) return 0;
      // Read no further than the longest text that can match, plus its end.
      return CanDoAnswer(FCanDos, std::string_view(text, strnlen(text, kMaxCanDoTextLen)));
    case effGetTailSize: return FTailSize;
    case effGetParameterProperties: return 0;  // no parameter reports its properties
    case effKeysRequired: return 1;
    case effGetVstVersion: return 2400;
    case effEditKeyDown:
    case effEditKeyUp:
    case effGetCurrentMidiProgram: return -1;
    case effSetTotalSampleToProcess: return Value;
    case effSetProcessPrecision: return 1;  // both precisions are always available
    default:
      // The entry answers 0 for this error.
      if (Opcode < 0 || Opcode > effGetNumMidiOutputChannels) throw EVstError("Unknown OpCode");
      return 0;  // every other opcode of the range: nothing to do
  }
}

std::intptr_t TVSTModule::ParameterText(std::int32_t Opcode, std::int32_t Index, void* Ptr) const {
  auto* text = static_cast<char*>(Ptr);
  if (text == nullptr) return 0;
  if (Index < 0 || Index >= FEffect.numParams) {
    CopyHostText(text, kMaxParamStrLen, "");
    return 0;
  }
  const auto& property = ParameterProperty(Index);
  switch (Opcode) {
    case effGetParamName: CopyHostText(text, kMaxParamStrLen, property.DisplayName.substr(0, 64)); break;
    case effGetParamLabel: CopyHostText(text, kMaxParamStrLen, property.Units); break;
    default:
      CopyHostText(text, kMaxParamStrLen, grimlift::ParameterDisplay(Index, GetParameter(Index)));
      break;
  }
  return 1;
}

std::intptr_t TVSTModule::String2Parameter(std::int32_t Index, const void* Text) {
  // The text is not parsed: the current value is applied again and the
  // host is told. Without a text nothing happens.
  if (Text == nullptr || Index < 0 || Index >= FEffect.numParams) return 0;
  SetParameter(Index, GetParameter(Index));
  return 0;
}

std::intptr_t TVSTModule::VendorSpecific(std::int32_t Index, std::intptr_t Value, void* Ptr,
                                         float Opt) const {
  // Cockos parameter display: the host value itself, 5 digits, then the unit.
  const bool cockosDisplay = Index == kCockosParamDisplayIndex && (FCanDos & (1u << vcdCockosExtension));
  if (!cockosDisplay || Ptr == nullptr || Value < 0 || Value >= FEffect.numParams) return 0;
  const auto& property = ParameterProperty(static_cast<std::int32_t>(Value));
  const std::string display = grimlift::FormatParameterValue(Opt, 5, grimlift::DisplaySeparator()) + property.Units;
  CopyHostText(static_cast<char*>(Ptr), kCockosParamDisplayLen, display);
  return 0xBEEF;
}

std::intptr_t TVSTModule::PinProperties(std::int32_t Index, void* Ptr, bool Input) const noexcept {
  const std::int32_t count = Input ? FEffect.numInputs : FEffect.numOutputs;
  if (Ptr == nullptr || Index < 0 || Index >= count) return 0;
  auto* pin = static_cast<VstPinProperties*>(Ptr);
  const std::string n = std::to_string(Index + 1);
  CopyHostText(pin->label, kMaxPinLabelLen, (Input ? "Input #" : "Output #") + n);
  CopyHostText(pin->shortLabel, kMaxPinShortLabelLen, (Input ? "In" : "Out") + n);
  std::int32_t flags = kVstPinIsActive | (count == 2 ? kVstPinIsStereo : 0);
  pin->flags = static_cast<std::int32_t>((static_cast<std::uint32_t>(pin->flags) & 0xFFFFFF00u) |
                                         static_cast<std::uint32_t>(flags));
  if (count == 1) pin->arrangementType = 0;
  if (count == 2) pin->arrangementType = 1;
  if (count == 4) pin->arrangementType = 11;
  return 1;
}

// --- chunks: not used, but answered -----------------------------------------

std::intptr_t TVSTModule::GetChunk(std::int32_t Index, void* Ptr) {
  if (Ptr == nullptr) return 0;
  void* chunk;
  {
    // A program chunk is empty; a bank is one 32-bit length of 0 per
    // program. It never changes: made at the first query, then kept.
    const std::lock_guard<std::mutex> lock(FHostData);
    if (FChunkAnswer.empty()) FChunkAnswer.assign(static_cast<std::size_t>(std::max(FEffect.numPrograms, 1)), 0u);
    chunk = FChunkAnswer.data();
  }
  std::memcpy(Ptr, &chunk, sizeof chunk);  // the host's slot may be unaligned
  return Index == 1 ? 0 : static_cast<std::intptr_t>(FEffect.numPrograms) * 4;
}

std::intptr_t TVSTModule::SetChunk(std::intptr_t Size, const void* Data) {
  // Kept as opaque data; no parameter changes. Copied before the lock, and
  // the chunk it replaces freed after it.
  if (Size < 0 || (Data == nullptr && Size > 0)) return 0;
  const auto* bytes = static_cast<const unsigned char*>(Data);
  std::vector<unsigned char> chunk(bytes, bytes + Size);
  {
    const std::lock_guard<std::mutex> lock(FHostData);
    FHostChunk.swap(chunk);
  }
  return 1;
}

// --- editor -----------------------------------------------------------------

std::intptr_t TVSTModule::EditGetRect(void* Ptr) {
  if (Ptr == nullptr) return 0;
  // The rectangle noted at opening, in the editor's record, which stays as
  // long as the module and never changes (the form itself may be going on
  // its thread); nothing is written, so any number of threads may ask.
  TEditorRecord* editor = FEditor.load(std::memory_order_acquire);
  testhooks::Reach(testhooks::TPoint::EditorRecordRead);
  ERect* rect = editor == nullptr ? &FNoEditorRect : &editor->Rect;
  std::memcpy(Ptr, &rect, sizeof rect);  // the host's slot may be unaligned
  return editor == nullptr ? 0 : 1;
}

std::intptr_t TVSTModule::EditOpen(void* ParentWindow) {
  if ((FEffect.flags & effFlagsHasEditor) == 0 || ParentWindow == nullptr) return 0;
  // A host that opens again without closing gets a fresh editor in the
  // window it names now; the old one, and its window, go first.
  ReleaseEditor();
  if (FEditorFormClass == nullptr) return 0;
  TCustomEditorForm* form = FEditorFormClass(*this);
  if (form == nullptr) return 0;
  TEditorRecord* editor;
  try {
    const std::uintptr_t self = CurrentThreadToken();
    const ERect rect{0, 0, static_cast<std::int16_t>(std::max(32, form->ClientHeight())),
                     static_cast<std::int16_t>(std::max(64, form->ClientWidth()))};
    editor = ReuseEditorRecord(self, rect);
    if (editor != nullptr) {
      editor->Form = form;
    } else {
      editor = new TEditorRecord{form, self, rect};
    }
  } catch (...) {
    delete form;
    throw;
  }
  // The editor holds the module until its thread has torn it down.
  if (FSlot != nullptr) FSlot->Claims.fetch_add(claim::kEditor, std::memory_order_acq_rel);
  if (TEditorRecord* racing = FEditor.exchange(editor, std::memory_order_acq_rel)) {
    // another thread opened one at the same time: that one is closed
    if (racing->Thread != CurrentThreadToken()) racing->Form->HideFromAnyThread();
    Retire(racing);
  }
  try {
    form->OpenInParent(ParentWindow);
  } catch (...) {
    // placing and showing the editor may fail; it stays and the answer is 1
  }
  return 1;
}

std::intptr_t TVSTModule::EditClose() {
  if (FEffect.flags & effFlagsHasEditor) ReleaseEditor();
  return 0;
}

}  // namespace vst2binding
