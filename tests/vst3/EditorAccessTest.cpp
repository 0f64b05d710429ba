// The controller as the editor's IParameterAccess (the binding linked in):
// a gesture reaches the host's component handler as beginEdit, one
// performEdit per move and endEdit, with normalised values, and reaches the
// processor's state while the host is not processing; the host's values
// reach the editor in the parameters' own units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ParameterTable.h"
#include "formats/vst3/Controller.h"
#include "formats/vst3/Factory.h"
#include "tests/vst3/Vst3TestHost.h"

namespace vst3_test {
namespace {

using namespace grimlift;

class EditorAccess : public ::testing::Test {
 protected:
  TPlugin plugin{true, grimlift::vst3::Factory()};
  IParameterAccess& access = *static_cast<grimlift::vst3::TController*>(plugin.Controller);
};

TEST_F(EditorAccess, FootswitchClickIsOneBypassEdit) {
  access.BeginEdit(kParamBypass);
  access.WriteParameter(kParamBypass, 1.0f);
  access.EndEdit(kParamBypass);
  EXPECT_EQ(plugin.Handler.Calls, (std::vector<std::string>{"begin 2", "perform 2 1", "end 2"}));
  EXPECT_TRUE(access.Bypassed());
  EXPECT_EQ(plugin.Controller->getParamNormalized(kParamBypass), 1.0);
  // Not processing: the processor holds it for the next saved state.
  const std::vector<uint8> state = plugin.SaveState();
  EXPECT_EQ(state[12 + 8 * kParamBypass + 6], 0xF0);  // 1.0 (0.0 has 0 there)
}

TEST_F(EditorAccess, KnobDragIsOneGestureOfMoves) {
  access.BeginEdit(kParamTone);
  access.WriteParameter(kParamTone, 7.5f);
  access.WriteParameter(kParamTone, -3.0f);
  access.EndEdit(kParamTone);
  EXPECT_EQ(plugin.Handler.Calls,
            (std::vector<std::string>{"begin 3", "perform 3 0.75", "perform 3 0.40000000000000002", "end 3"}));
  EXPECT_EQ(access.ParameterValue(kParamTone), -3.0f);
}

TEST_F(EditorAccess, HostValuesReachTheEditorInUnits) {
  ASSERT_EQ(plugin.Controller->setParamNormalized(kParamInput, 0.75), kResultOk);
  EXPECT_EQ(access.ParameterValue(kParamInput), 100.0f);
  ASSERT_EQ(plugin.Controller->setParamNormalized(kParamStereo, 0.5), kResultOk);
  EXPECT_EQ(access.ParameterValue(kParamStereo), 0.0f);
  EXPECT_FALSE(access.Bypassed());
  EXPECT_TRUE(plugin.Handler.Calls.empty());
}

}  // namespace
}  // namespace vst3_test
