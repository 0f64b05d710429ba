// libFuzzer target for the plug-in's host entries, driven as the most
// hostile host would: random dispatcher calls (opcode, index, value, option)
// interleaved with parameter writes and reads and audio calls of any size,
// and host calls made from inside the plug-in's callbacks.
//
// Every buffer the host hands over ends where an unreadable page begins, so
// that reading or writing past it crashes at once: an output buffer is what
// the interface promises for the opcode plus a little slack filled with a
// pattern, an input text is zero-terminated on the last byte, and any other
// pointer points straight at the unreadable page. It is a finding when the
// plug-in crashes (or a sanitizer reports), writes past the promised size,
// writes anything for an opcode that promises nothing, or leaves a text
// unterminated.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "formats/vst2/EditorForm.h"
#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModule.h"
#include "formats/vst2/Process.h"
#include "core/ParameterAccess.h"
#include "core/ParameterTable.h"
#include "tests/fuzz/GuardedPage.h"

// The LV2, CLAP and VST 3 entries, each driven by a share of the inputs
// (Lv2Fuzz.cpp, ClapFuzz.cpp, Vst3Fuzz.cpp).
int FuzzLv2Entries(const std::uint8_t* Data, std::size_t Size);
int FuzzClapEntries(const std::uint8_t* Data, std::size_t Size);
int FuzzVst3Entries(const std::uint8_t* Data, std::size_t Size);

namespace {

using vst2::AEffect;

// --- memory the host hands over ---------------------------------------------

// A page of its own for each level of host calls made from inside callbacks,
// so that a nested call never writes into the buffer of the call around it.
constexpr int kMaxDepth = 3;
TGuardedPage& Page(int Depth) {
  static TGuardedPage pages[kMaxDepth + 1];
  return pages[Depth];
}

constexpr unsigned char kPattern = 0xA5;
constexpr std::int32_t kCockosQuery = vst2::kCockosParamDisplayIndex;

// What the interface promises the plug-in may write through ptr.
struct TOutput {
  std::size_t Size = 0;      // bytes
  bool Text = false;         // a zero-terminated text within Size
  bool PinLabels = false;    // a pin description: two texts
};

TOutput PromisedOutput(std::int32_t Opcode, std::int32_t Index) {
  switch (Opcode) {
    case vst2::effGetProgramName:
    case vst2::effGetProgramNameIndexed: return {vst2::kMaxProgNameLen, true};
    case vst2::effGetParamLabel:
    case vst2::effGetParamDisplay:
    case vst2::effGetParamName: return {vst2::kMaxParamStrLen, true};
    case vst2::effGetEffectName: return {vst2::kMaxEffectNameLen, true};
    case vst2::effGetVendorString: return {vst2::kMaxVendorStrLen, true};
    case vst2::effGetProductString: return {vst2::kMaxProductStrLen, true};
    case vst2::effGetErrorText: return {256, true};
    case vst2::effGetInputProperties:
    case vst2::effGetOutputProperties: return {sizeof(vst2::VstPinProperties), false, true};
    case vst2::effEditGetRect:
    case vst2::effGetChunk: return {sizeof(void*)};
    case vst2::effVendorSpecific:
      if (Index == kCockosQuery) return {vst2::kCockosParamDisplayLen, true};
      return {};
    default: return {};
  }
}

bool TakesText(std::int32_t Opcode) {
  return Opcode == vst2::effCanDo || Opcode == vst2::effString2Parameter || Opcode == vst2::effSetProgramName;
}

bool Terminated(const unsigned char* Text, std::size_t Size) { return std::memchr(Text, 0, Size) != nullptr; }

// --- the instance and its host ----------------------------------------------

struct TState;
void RunOne(TState& S, bool Nested);

struct TState {
  FuzzedDataProvider* Data = nullptr;
  AEffect* Effect = nullptr;
  // A host call to make from inside the next callback of this kind.
  std::int32_t ReactOn = -1;
  int Depth = 0;
  std::intptr_t VersionAnswer = 2400;
};

TState* gState = nullptr;

std::intptr_t FuzzHost(AEffect* Effect, std::int32_t Opcode, std::int32_t, std::intptr_t, void* Ptr, float) {
  TState& s = *gState;
  if (Opcode == vst2::audioMasterGetProductString && Ptr != nullptr) {
    static_cast<char*>(Ptr)[0] = 'F';  // the host writes its name
  }
  if (Opcode == s.ReactOn && s.Depth < kMaxDepth && s.Data->remaining_bytes() > 0) {
    s.ReactOn = -1;
    if (s.Effect == nullptr) s.Effect = Effect;  // still inside VSTPluginMain
    ++s.Depth;
    RunOne(s, true);
    --s.Depth;
  }
  return Opcode == vst2::audioMasterVersion ? s.VersionAnswer : 0;
}

// A stand-in editor that behaves towards the module as the real one does:
// showing it writes Stereo back, and a pump may click the footswitch.
class TFuzzEditor : public vst2binding::TCustomEditorForm, public grimlift::IParameterListener {
 public:
  explicit TFuzzEditor(vst2binding::TVSTModule& Owner) : FOwner(Owner) {}
  int ClientWidth() const override { return 222; }
  int ClientHeight() const override { return 294; }
  void OpenInParent(void*) override { FOwner.SetParameter(4, FOwner.GetParameter(4)); }
  void Idle() override { FOwner.SetParameter(2, FOwner.GetParameter(2) > 0.5f ? 0.0f : 1.0f); }
  void ParameterChanged(int Index) override {
    ++FUpdates;
    // The lever moves and writes its value back once, as the real one does.
    if (Index == grimlift::kParamStereo && FUpdates % 2 == 1) FOwner.SetParameter(4, FOwner.GetParameter(4));
  }

 private:
  vst2binding::TVSTModule& FOwner;
  unsigned FUpdates = 0;
};

vst2binding::TCustomEditorForm* CreateFuzzEditor(vst2binding::TVSTModule& Owner) { return new TFuzzEditor(Owner); }
vst2binding::TVSTModule* NewModule() { return new grimlift::TProcessModule; }

float PickFloat(FuzzedDataProvider& d) {
  static const float special[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, 1e-40f, 44100.0f, 48000.0f, 100.0f, 1700.0f,
                                  1e9f, -0.0f, __builtin_nanf(""), __builtin_inff(), -__builtin_inff()};
  if (d.ConsumeBool()) return d.PickValueInArray(special);
  return d.ConsumeFloatingPoint<float>();
}

void Dispatch(TState& S) {
  FuzzedDataProvider& d = *S.Data;
  const std::int32_t opcode = d.ConsumeBool() ? d.ConsumeIntegralInRange<std::int32_t>(0, 79) : d.ConsumeIntegral<std::int32_t>();
  std::int32_t index = d.ConsumeIntegralInRange<std::int32_t>(-2, 6);
  if (opcode == vst2::effVendorSpecific && d.ConsumeBool()) index = kCockosQuery;
  if (d.ConsumeBool()) index = d.ConsumeIntegral<std::int32_t>();
  std::intptr_t value = d.ConsumeBool() ? d.ConsumeIntegralInRange<std::intptr_t>(-2, 6) : d.ConsumeIntegral<std::intptr_t>();
  const float opt = PickFloat(d);
  const bool nullPtr = d.ConsumeIntegralInRange(0, 7) == 0;
  const std::size_t slack = d.ConsumeIntegralInRange<std::size_t>(0, 40);

  const TOutput promised = PromisedOutput(opcode, index);
  // A record the host hands over is aligned as its type requires (texts
  // and pointer slots may sit anywhere).
  std::size_t size = promised.Size + (promised.PinLabels ? slack / 8 * 8 : slack);
  unsigned char* ptr = nullptr;
  if (TakesText(opcode)) {
    // A zero-terminated text whose end is the end of readable memory.
    const std::string text = d.ConsumeRandomLengthString(80);
    const std::size_t n = strnlen(text.c_str(), text.size());
    ptr = Page(S.Depth).Tail(n + 1);
    std::memcpy(ptr, text.data(), n);
    ptr[n] = 0;
    size = 0;
  } else if (opcode == vst2::effSetChunk) {
    // As many bytes as the host says it hands over.
    const std::size_t n = d.ConsumeIntegralInRange<std::size_t>(0, 300);
    ptr = Page(S.Depth).Tail(n);
    std::memset(ptr, 0x5A, n);
    value = static_cast<std::intptr_t>(n);
    size = 0;
  } else {
    ptr = Page(S.Depth).Tail(size);
    std::memset(ptr, kPattern, size);
  }
  if (nullPtr) ptr = nullptr;

  const bool closing = opcode == vst2::effClose;
  AEffect* e = S.Effect;
  e->dispatcher(e, opcode, index, value, ptr, opt);
  if (closing) S.Effect = nullptr;
  if (ptr == nullptr || size == 0) return;

  // Nothing past the promised size, and texts terminated within it.
  for (std::size_t i = promised.Size; i < size; ++i) {
    if (ptr[i] != kPattern) std::abort();
  }
  bool written = false;
  for (std::size_t i = 0; i < promised.Size; ++i) written |= ptr[i] != kPattern;
  if (written && promised.Text && !Terminated(ptr, promised.Size)) std::abort();
  if (written && promised.PinLabels) {
    const auto* pin = reinterpret_cast<const vst2::VstPinProperties*>(ptr);
    if (!Terminated(reinterpret_cast<const unsigned char*>(pin->label), sizeof pin->label) ||
        !Terminated(reinterpret_cast<const unsigned char*>(pin->shortLabel), sizeof pin->shortLabel))
      std::abort();
  }
}

template <typename TSample>
void Process(TState& S, int Kind) {
  FuzzedDataProvider& d = *S.Data;
  const int frames = d.ConsumeIntegralInRange(-2, 3000);
  const std::size_t n = frames > 0 ? static_cast<std::size_t>(frames) : 0;
  std::vector<TSample> in0(n), in1(n), out0(n), out1(n);
  for (std::size_t i = 0; i < n && d.remaining_bytes() > 0; i += 1 + n / 16) {
    in0[i] = static_cast<TSample>(PickFloat(d));
    in1[i] = static_cast<TSample>(PickFloat(d));
  }
  TSample* ins[2] = {in0.data(), in1.data()};
  TSample* outs[2] = {out0.data(), out1.data()};
  const int missing = d.ConsumeIntegralInRange(0, 7);
  if (missing == 1) ins[1] = nullptr;
  if (missing == 2) outs[0] = nullptr;
  AEffect* e = S.Effect;
  TSample** inList = missing == 3 ? nullptr : ins;
  if constexpr (sizeof(TSample) == sizeof(double)) {
    e->processDoubleReplacing(e, inList, outs, frames);
  } else if (Kind == 0) {
    e->processReplacing(e, inList, outs, frames);
  } else {
    e->process(e, inList, outs, frames);
  }
}

void RunOne(TState& S, bool Nested) {
  if (S.Effect == nullptr) return;
  FuzzedDataProvider& d = *S.Data;
  AEffect* e = S.Effect;
  switch (d.ConsumeIntegralInRange(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3: Dispatch(S); break;
    case 4: e->setParameter(e, d.ConsumeIntegralInRange(-1, 6), PickFloat(d)); break;
    case 5: static_cast<void>(e->getParameter(e, d.ConsumeIntegralInRange(-1, 6))); break;
    case 6: Process<float>(S, d.ConsumeIntegralInRange(0, 1)); break;
    case 7: Process<double>(S, 0); break;
    case 8: {
      // The next callback of this kind makes a host call.
      static const std::int32_t kinds[] = {vst2::audioMasterAutomate, vst2::audioMasterWantMidi};
      if (!Nested) S.ReactOn = d.PickValueInArray(kinds);
      break;
    }
    case 9: {
      static const std::int32_t editor[] = {vst2::effEditOpen, vst2::effEditIdle, vst2::effEditClose,
                                            vst2::effMainsChanged, vst2::effSetBypass, vst2::effClose};
      const std::int32_t opcode = d.PickValueInArray(editor);
      e->dispatcher(e, opcode, 0, 1, Page(S.Depth).Tail(0), 0.0f);
      if (opcode == vst2::effClose) S.Effect = nullptr;
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fifth of the inputs drive the LV2 entries instead, a fifth the CLAP
  // entries, a fifth the VST 3 entries.
  if (size > 0 && data[0] % 5 == 0) return FuzzLv2Entries(data + 1, size - 1);
  if (size > 0 && data[0] % 5 == 1) return FuzzClapEntries(data + 1, size - 1);
  if (size > 0 && data[0] % 5 == 2) return FuzzVst3Entries(data + 1, size - 1);
  FuzzedDataProvider d(data, size);
  TState state;
  state.Data = &d;
  gState = &state;
  grimlift::TProcessModule::EditorFormClass = &CreateFuzzEditor;
  while (d.remaining_bytes() > 0) {
    if (state.Effect == nullptr) {
      // A host that answers 0 to the version query gets no instance.
      state.VersionAnswer = d.ConsumeIntegralInRange(0, 15) == 0 ? 0 : 2400;
      state.ReactOn = d.ConsumeBool() ? vst2::audioMasterVersion : -1;
      state.Effect = vst2binding::CreateVstEffect(&FuzzHost, &NewModule);
      if (state.Effect == nullptr) continue;
      if (d.ConsumeBool()) state.Effect->dispatcher(state.Effect, vst2::effOpen, 0, 0, nullptr, 0.0f);
    }
    RunOne(state, false);
  }
  if (state.Effect != nullptr) state.Effect->dispatcher(state.Effect, vst2::effClose, 0, 0, nullptr, 0.0f);
  gState = nullptr;
  return 0;
}
