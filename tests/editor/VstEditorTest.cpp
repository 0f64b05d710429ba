// The pedal form inside the VST 2 binding: the editor class the plug-in
// hands to the binding checks that its owner is the plug-in's module.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/vst2/VstEditor.h"
#include "formats/vst2/VstModule.h"

namespace grimlift::test {
namespace {

// A module that is not the plug-in's: the checks name the unit and line.
TEST(EditorOwnerCheck, RaisesAnAssertionFailureForAForeignOwner) {
  vst2binding::TVSTModule foreign;
  const std::unique_ptr<vst2binding::TCustomEditorForm> made(CreateWndGUI(foreign));
  auto& editor = dynamic_cast<TVstEditor&>(*made);
  TWndGUI& form = editor.Form();
  EXPECT_NO_THROW(form.UpdateInput());
  EXPECT_NO_THROW(form.UpdateOutput());
  EXPECT_NO_THROW(form.UpdateTone());
  // The lever moves, and the switch's handler checks.
  EXPECT_THROW(form.UpdateStereoMono(), EAssertionFailed);
  try {
    form.UpdateLED();
    FAIL() << "no assertion failure";
  } catch (const EAssertionFailed& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("Assertion failure (GUI", 0), 0u) << text;
    EXPECT_NE(text.find(", line "), std::string::npos) << text;
  }
  // The module's notice of a change takes the same way.
  EXPECT_THROW(editor.ParameterChanged(kParamBypass), EAssertionFailed);
  EXPECT_THROW(form.ButtonBypassClick(form.ButtonBypass), EAssertionFailed);
  EXPECT_THROW(form.ImgFrontClick(form.ImgFront), EAssertionFailed);
  EXPECT_THROW(form.DialToneChange(form.DialTone), EAssertionFailed);
  EXPECT_THROW(form.DialOutputChange(form.DialOutput), EAssertionFailed);
  EXPECT_THROW(form.SliderInputChange(form.SliderInput), EAssertionFailed);
  EXPECT_THROW(form.SwitchStereoMonoChange(form.SwitchStereoMono), EAssertionFailed);
  EXPECT_TRUE(form.LEDOn.Visible());  // nothing else happened
}

}  // namespace
}  // namespace grimlift::test
