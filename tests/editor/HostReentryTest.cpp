// A host may answer any callback the plug-in makes with another call into
// the plug-in, on the same thread: close the editor while an automation
// notice from that editor is under way, close the whole instance from the
// version query, write a parameter while a change handler is running. Every
// such call from inside every callback must be safe (no freed object
// touched: run under AddressSanitizer) and must not wait for its own thread
// (a hang fails the test by its time limit). Afterwards the instance works
// as a fresh one with the same settings would, or, when the host closed it,
// it is gone.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "formats/vst2/VstEntries.h"
#include "formats/vst2/VstModule.h"
#include "tests/editor/EditorTestSupport.h"

namespace grimlift::test {
namespace {

using vst2::AEffect;

// Modules alive in this process; the destructor counts down.
int gLiveModules = 0;
class TCountedModule : public TProcessModule {
 public:
  TCountedModule() { ++gLiveModules; }
  ~TCountedModule() override { --gLiveModules; }
};
vst2binding::TVSTModule* NewCountedModule() { return new TCountedModule; }

int gParent = 0;  // stands in for the host's window

// What the host does, once, from inside the first callback of one kind.
struct TReaction {
  const char* Name;
  std::function<void(AEffect*)> Call;
  bool Closes = false;        // the instance is gone afterwards
  bool ClosesEditor = false;  // the editor is gone afterwards
};

std::int32_t gReactOn = -1;
const TReaction* gReaction = nullptr;
int gReactions = 0;

std::intptr_t ReentrantHost(AEffect* Effect, std::int32_t Opcode, std::int32_t, std::intptr_t, void*, float) {
  if (Opcode == gReactOn && gReaction != nullptr) {
    const TReaction* reaction = gReaction;
    gReaction = nullptr;  // once: a nested callback of the same kind passes
    ++gReactions;
    reaction->Call(Effect);
  }
  return Opcode == vst2::audioMasterVersion ? 2400 : 0;
}

std::intptr_t Dispatch(AEffect* e, std::int32_t Opcode, std::int32_t Index = 0, std::intptr_t Value = 0,
                       void* Ptr = nullptr, float Opt = 0.0f) {
  return e->dispatcher(e, Opcode, Index, Value, Ptr, Opt);
}

const std::vector<TReaction>& Reactions() {
  static const std::vector<TReaction> reactions = [] {
    std::vector<TReaction> r = {
        {"EditClose", [](AEffect* e) { Dispatch(e, vst2::effEditClose); }, false, true},
        {"Close", [](AEffect* e) { Dispatch(e, vst2::effClose); }, true, true},
        {"EditOpen", [](AEffect* e) { Dispatch(e, vst2::effEditOpen, 0, 0, &gParent); }},
        {"EditIdle", [](AEffect* e) { Dispatch(e, vst2::effEditIdle); }},
        {"SetSampleRate", [](AEffect* e) { Dispatch(e, vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f); }},
        {"SetBypass", [](AEffect* e) { Dispatch(e, vst2::effSetBypass, 0, 1); }},
        {"MainsOn", [](AEffect* e) { Dispatch(e, vst2::effMainsChanged, 0, 1); }},
        {"String2Parameter", [](AEffect* e) {
           char text[] = "3";
           Dispatch(e, vst2::effString2Parameter, 3, 0, text);
         }},
        {"ReadBack", [](AEffect* e) {
           char text[8] = {};
           Dispatch(e, vst2::effGetParamDisplay, 0, 0, text);
           e->getParameter(e, 4);
         }},
    };
    static const char* const names[] = {"SetInput", "SetOutput", "SetBypassParameter", "SetTone", "SetStereo"};
    static const float values[] = {0.8f, 0.3f, 1.0f, 0.9f, 1.0f};
    for (int i = 0; i < 5; ++i) {
      r.push_back({names[i], [i](AEffect* e) { e->setParameter(e, i, values[i]); }});
    }
    return r;
  }();
  return reactions;
}

// What the test does to make the plug-in call back.
enum class TTrigger {
  VersionQuery,         // VSTPluginMain asks the host's version
  ProductQuery,         // ... and its product name
  EditorOpening,        // showing the editor with Stereo 0 writes Stereo
  EditorClick,          // a footswitch click handled in effEditIdle
  HostWriteInHandler,   // the host sets Stereo 1 with the lever down: the editor writes back from inside the handler
  SoftBypass,           // effSetBypass tells the host
  String2Parameter,     // the current value applied again, the host told
  MainsOn,              // effMainsChanged asks for MIDI
};

struct TCase {
  TTrigger Trigger;
  std::size_t Reaction;
};

std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
  static const char* const triggers[] = {"VersionQuery", "ProductQuery",    "EditorOpening",   "EditorClick",
                                         "HostWriteInHandler", "SoftBypass", "String2Parameter", "MainsOn"};
  return std::string(triggers[static_cast<int>(info.param.Trigger)]) + "_" + Reactions()[info.param.Reaction].Name;
}

std::vector<TCase> AllCases() {
  std::vector<TCase> cases;
  for (int t = 0; t <= static_cast<int>(TTrigger::MainsOn); ++t)
    for (std::size_t r = 0; r < Reactions().size(); ++r) cases.push_back({static_cast<TTrigger>(t), r});
  return cases;
}

std::int32_t CallbackOf(TTrigger Trigger) {
  switch (Trigger) {
    case TTrigger::VersionQuery: return vst2::audioMasterVersion;
    case TTrigger::ProductQuery: return vst2::audioMasterGetProductString;
    case TTrigger::MainsOn: return vst2::audioMasterWantMidi;
    default: return vst2::audioMasterAutomate;
  }
}

// One block of a test signal through an instance, both channels.
std::vector<double> Render(AEffect* e) {
  constexpr int kFrames = 256;
  std::vector<double> in(2 * kFrames), out(2 * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    in[static_cast<std::size_t>(i)] = 0.4 * std::sin(0.05 * i);
    in[static_cast<std::size_t>(kFrames + i)] = 0.3 * std::sin(0.11 * i);
  }
  double* ins[2] = {in.data(), in.data() + kFrames};
  double* outs[2] = {out.data(), out.data() + kFrames};
  e->processDoubleReplacing(e, ins, outs, kFrames);
  return out;
}

class HostReentryTest : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    TProcessModule::EditorFormClass = &CreateTestGUI;
    gLiveModules = 0;
    gReactions = 0;
    const std::lock_guard<std::mutex> lock(Platform().Mutex);
    Platform().OnPump = nullptr;
  }
  void TearDown() override {
    gReaction = nullptr;
    TProcessModule::EditorFormClass = nullptr;
    const std::lock_guard<std::mutex> lock(Platform().Mutex);
    Platform().OnPump = nullptr;
  }
  void Arm(const TReaction& Reaction, TTrigger Trigger) {
    gReactOn = CallbackOf(Trigger);
    gReaction = &Reaction;
  }
  static vst2binding::TVSTModule* ModuleOf(AEffect* e) { return vst2binding::TVSTModule::FromEffect(e); }
};

TEST_P(HostReentryTest, EveryHostCallFromInsideEveryCallbackIsSafe) {
  const TTrigger trigger = GetParam().Trigger;
  const TReaction& reaction = Reactions()[GetParam().Reaction];
  const bool atCreation = trigger == TTrigger::VersionQuery || trigger == TTrigger::ProductQuery;

  if (atCreation) Arm(reaction, trigger);
  AEffect* e = vst2binding::CreateVstEffect(&ReentrantHost, &NewCountedModule);
  if (atCreation && reaction.Closes) {
    // Closed before the host had it: the entry gives no record and nothing is left.
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(gLiveModules, 0);
    return;
  }
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(gLiveModules, 1);
  Dispatch(e, vst2::effOpen);

  switch (trigger) {
    case TTrigger::VersionQuery:
    case TTrigger::ProductQuery: break;
    case TTrigger::EditorOpening:
      Arm(reaction, trigger);
      Dispatch(e, vst2::effEditOpen, 0, 0, &gParent);
      break;
    case TTrigger::EditorClick: {
      Dispatch(e, vst2::effEditOpen, 0, 0, &gParent);
      auto* editor = dynamic_cast<TVstEditor*>(ModuleOf(e)->EditorForm());
      ASSERT_NE(editor, nullptr);
      TWndGUI* form = &editor->Form();
      {
        const std::lock_guard<std::mutex> lock(Platform().Mutex);
        Platform().OnPump = [form] {
          {
            const std::lock_guard<std::mutex> once(Platform().Mutex);
            Platform().OnPump = nullptr;
          }
          TPointer(*form).Click(gui::TMouseButton::mbLeft, kBypassX, kBypassY);
        };
      }
      Arm(reaction, trigger);
      Dispatch(e, vst2::effEditIdle);
      break;
    }
    case TTrigger::HostWriteInHandler:
      Dispatch(e, vst2::effEditOpen, 0, 0, &gParent);  // lever down: Stereo is 0
      Arm(reaction, trigger);
      e->setParameter(e, 4, 1.0f);
      break;
    case TTrigger::SoftBypass:
      Arm(reaction, trigger);
      Dispatch(e, vst2::effSetBypass, 0, 1);
      break;
    case TTrigger::String2Parameter: {
      Arm(reaction, trigger);
      char text[] = "7";
      Dispatch(e, vst2::effString2Parameter, 0, 0, text);
      break;
    }
    case TTrigger::MainsOn:
      Arm(reaction, trigger);
      Dispatch(e, vst2::effMainsChanged, 0, 1);
      break;
  }
  EXPECT_EQ(gReactions, 1) << "the callback was not made";

  if (reaction.Closes) {
    // A call a host may also make on its audio thread frees nothing: the
    // instance it closed is set aside, and the host's next call on another
    // thread (here: making another instance) finishes the close.
    const bool mayBeAudio = trigger == TTrigger::HostWriteInHandler || trigger == TTrigger::SoftBypass ||
                            trigger == TTrigger::String2Parameter;
    if (mayBeAudio) {
      EXPECT_EQ(gLiveModules, 1) << "closed inside a call that may be the audio thread's, it is freed later";
      gReactOn = -1;
      AEffect* next = vst2binding::CreateVstEffect(&ReentrantHost, &NewCountedModule);
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(gLiveModules, 1) << "the set-aside instance is gone once another call has ended";
      Dispatch(next, vst2::effClose);
    }
    EXPECT_EQ(gLiveModules, 0) << "closed from inside a callback, it must be gone once the call returns";
    return;
  }
  vst2binding::TVSTModule* module = ModuleOf(e);
  ASSERT_NE(module, nullptr);
  if (reaction.ClosesEditor) {
    EXPECT_EQ(module->EditorForm(), nullptr);
    vst2::ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(e, vst2::effEditGetRect, 0, 0, &rect), 0);
  }

  // Whatever changed inside the callback was applied: the instance sounds
  // like a fresh one given the same parameters and rate.
  AEffect* fresh = vst2binding::CreateVstEffect(&ReentrantHost, &NewCountedModule);
  ASSERT_NE(fresh, nullptr);
  Dispatch(fresh, vst2::effOpen);
  for (AEffect* x : {e, fresh}) Dispatch(x, vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  for (int i = 0; i < 5; ++i) ModuleOf(fresh)->SetParameter(i, module->GetParameter(i));
  EXPECT_EQ(Render(e), Render(fresh));

  // The editor still opens, idles and closes; then the instance closes.
  EXPECT_EQ(Dispatch(e, vst2::effEditOpen, 0, 0, &gParent), 1);
  Dispatch(e, vst2::effEditIdle);
  Dispatch(e, vst2::effEditClose);
  EXPECT_EQ(Dispatch(e, vst2::effClose), 1);
  EXPECT_EQ(Dispatch(fresh, vst2::effClose), 1);
  EXPECT_EQ(gLiveModules, 0);
}

INSTANTIATE_TEST_SUITE_P(CallbacksAndCalls, HostReentryTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace grimlift::test
