// The editor's parameter interface: the VST module as the in-process
// IParameterAccess, tested directly, and the form's sync against an access
// that records what the form asks of it (as the LV2 UI's does), and the
// scope of its window's own deliveries.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor/GUI.h"
#include "core/ParameterTable.h"
#include "tests/editor/EditorTestSupport.h"

namespace grimlift::test {
namespace {

// The module itself: a write is a parameter change with its handler; a
// gesture's begin and end tell the VST host nothing (it hears only the
// automation it heard before the interface existed).
TEST_F(EditorTest, TheModuleIsTheInProcessParameterAccess) {
  IParameterAccess& access = *Module;
  TakeAutomation();
  access.BeginEdit(kParamInput);
  access.WriteParameter(kParamInput, 120.0f);
  access.EndEdit(kParamInput);
  EXPECT_EQ(access.ParameterValue(kParamInput), 120.0f);
  EXPECT_DOUBLE_EQ(Module->InputGain(), std::pow(10.0, 12.0 / 20.0));
  EXPECT_EQ(TakeAutomation(), (std::vector<TAutomation>{{kParamInput, 0.8f}}));

  EXPECT_FALSE(access.Bypassed());
  access.WriteParameter(kParamBypass, 1.0f);
  EXPECT_TRUE(access.Bypassed());
  HostSet(kParamBypass, 0.25f);  // made whole: 0
  EXPECT_FALSE(access.Bypassed());
  EXPECT_EQ(access.ParameterValue(kParamBypass), 0.0f);
}

// Records the form's calls and holds the values, as a remote host would.
class TRecordingAccess final : public IParameterAccess {
 public:
  float ParameterValue(int Index) const override { return Values.at(static_cast<std::size_t>(Index)); }
  bool Bypassed() const override { return Values[kParamBypass] > 0.5f; }
  void BeginEdit(int Index) override { Calls.push_back("begin " + std::to_string(Index)); }
  void WriteParameter(int Index, float Value) override {
    Values.at(static_cast<std::size_t>(Index)) = Value;
    Calls.push_back("write " + std::to_string(Index));
    Notify(Index);
  }
  void EndEdit(int Index) override { Calls.push_back("end " + std::to_string(Index)); }
  void Notify(int Index) {
    if (Form != nullptr) Form->ParameterChanged(Index);
  }
  std::vector<std::string> Take() { return std::exchange(Calls, {}); }

  std::array<float, kParameterCount> Values{};
  std::vector<std::string> Calls;
  TWndGUI* Form = nullptr;
};

class AccessSync : public ::testing::Test {
 protected:
  void SetUp() override {
    Access.Form = &Form;
    Form.FormShow();
    Access.Take();
  }
  TRecordingAccess Access;
  TWndGUI Form{&Access, TWndGUIServices{nullptr, nullptr}};
  TPointer Pointer{Form};
};

TEST_F(AccessSync, ADragIsOneGestureEndedAtTheIdleAfterTheRelease) {
  Pointer.Drag(kOutputX, kOutputY, -40, 10);
  const std::vector<std::string> during = Access.Take();
  ASSERT_GE(during.size(), 2u);
  EXPECT_EQ(during.front(), "begin 1");
  for (std::size_t i = 1; i < during.size(); ++i) EXPECT_EQ(during[i], "write 1");
  EXPECT_EQ(Access.Values[kParamOutput], Form.DialOutput.Value());
  EXPECT_GT(Access.Values[kParamOutput], 0.0f);
  Form.Idle();
  EXPECT_EQ(Access.Take(), (std::vector<std::string>{"end 1"}));
  Form.Idle();
  EXPECT_TRUE(Access.Take().empty());
}

TEST_F(AccessSync, ClicksAreGesturesOfTheirOwnAndMoveTheControls) {
  Pointer.Click(gui::TMouseButton::mbLeft, kBypassX, kBypassY);
  Form.Idle();
  EXPECT_EQ(Access.Take(), (std::vector<std::string>{"begin 2", "write 2", "end 2"}));
  EXPECT_EQ(Access.Values[kParamBypass], 1.0f);
  EXPECT_TRUE(Form.LEDOff.Visible());
  EXPECT_FALSE(Form.LEDOn.Visible());

  // Ctrl on the bare faceplate: every parameter to its default, in order.
  Access.Values = {50.0f, -20.0f, 1.0f, 4.0f, 1.0f};
  Pointer.Keys = Ctrl();
  Pointer.Click(gui::TMouseButton::mbLeft, kBareX, kBareY);
  Form.Idle();
  std::vector<std::string> expected;
  for (int i = 0; i < kParameterCount; ++i) {
    for (const char* step : {"begin ", "write ", "end "}) expected.push_back(step + std::to_string(i));
  }
  EXPECT_EQ(Access.Take(), expected);
  EXPECT_EQ(Access.Values, (std::array<float, kParameterCount>{}));
}

TEST_F(AccessSync, ChangesFromElsewhereMoveTheControlsAndChangeNothingBack) {
  const std::array<float, kParameterCount> elsewhere{-35.0f, 60.0f, 1.0f, -7.0f, 1.0f};
  Access.Values = elsewhere;
  for (int i = 0; i < kParameterCount; ++i) Access.Notify(i);
  EXPECT_EQ(Form.SliderInput.Value(), -35.0f);
  EXPECT_EQ(Form.DialOutput.Value(), 60.0f);
  EXPECT_EQ(Form.DialTone.Value(), -7.0f);
  EXPECT_TRUE(Form.LEDOff.Visible());
  EXPECT_EQ(Form.SwitchStereoMono.GlyphIndex(), 0);  // lever up: stereo
  // The stereo lever's handler writes the value it was moved to, as it
  // does in the VST build; nothing else is written.
  EXPECT_EQ(Access.Values, elsewhere);
  for (const std::string& call : Access.Take()) {
    if (call.rfind("write ", 0) == 0) {
      EXPECT_EQ(call, "write 4");
    }
  }
}

// A window that keeps what it is given to deliver its own events in.
class TScopeWindow final : public window::TPlatformWindow {
 public:
  void Pump() override {}
  window::TDeliveryScope* Scope() const { return FDeliveryScope; }
};

// The scope a form's owner gives it, counting the deliveries it runs.
class TCountingScope final : public window::TDeliveryScope {
 public:
  void Deliver(void (*Run)(void* Context), void* Context) override {
    ++Deliveries;
    Run(Context);
  }
  int Deliveries = 0;
};

// A window's own deliveries (its messages, its timer) run in the scope the
// form's owner gives; without one they reach the form as they come, and
// the form never counts as closed.
TEST(FormDeliveries, RunInTheOwnersScopeOrStraightToTheForm) {
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "a scope from the owner" : "no scope");
    TRecordingAccess access;
    TCountingScope owner;
    TScopeWindow* window = nullptr;
    TWndGUIServices services{[&](gui::TForm&, void*) -> std::unique_ptr<window::TPlatformWindow> {
                               auto made = std::make_unique<TScopeWindow>();
                               window = made.get();
                               return made;
                             },
                             nullptr};
    TWndGUI form(&access, std::move(services), owned ? &owner : nullptr);
    access.Form = &form;
    form.OpenInParent(nullptr);
    ASSERT_NE(window, nullptr);
    window::TDeliveryScope* scope = window->Scope();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope == &owner, owned);

    TPointer pointer(form);
    scope->Deliver([](void* p) { static_cast<TPointer*>(p)->Click(gui::TMouseButton::mbLeft, kBypassX, kBypassY); },
                   &pointer);
    EXPECT_EQ(access.Values[kParamBypass], 1.0f);
    EXPECT_TRUE(form.LEDOff.Visible());
    EXPECT_EQ(owner.Deliveries, owned ? 1 : 0);
    EXPECT_FALSE(scope->Closed());
  }
}

}  // namespace
}  // namespace grimlift::test
