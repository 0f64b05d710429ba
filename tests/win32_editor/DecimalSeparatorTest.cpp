// The decimal separator of the caption and of the parameter display texts
// follows the user's Windows regional setting, changed here as the control
// panel changes it (the user's override of the locale's sDecimal).
#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

class DecimalSeparator : public WineEditorTest {
 protected:
  void SetUp() override {
    WineEditorTest::SetUp();
    wchar_t saved[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
    FSaved = saved;
  }
  void TearDown() override {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, FSaved.c_str());
    WineEditorTest::TearDown();
  }
  std::wstring FSaved;
};

TEST_F(DecimalSeparator, ComesFromTheUsersRegionalSetting) {
  const TEditorParameters values{105.0f, 0.0f, 0.0f, -7.5f, 0.0f};
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L"."));
  const gui::TBitmap withPoint = Offscreen(values);
  for (int i = 0; i < 5; ++i) plugin->SetUnits(i, values[static_cast<std::size_t>(i)]);
  EXPECT_EQ(plugin->Display(kTone), "-7.5");

  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  EXPECT_EQ(plugin->Display(kTone), "-7,5");
  OpenEditor(*plugin, Panel());
  PumpFor(60);
  // "INPUT LEVEL 10,5dB": the window shows what the editor draws offscreen
  // now, and that differs from the drawing with a point, in the caption only.
  const gui::TBitmap shown = WindowPixels(EditorWindow(Panel()));
  EXPECT_EQ(CountDifferences(shown, Offscreen(values)), 0);
  int inCaption = 0, elsewhere = 0;
  for (int y = 0; y < kEditorHeight; ++y)
    for (int x = 0; x < kEditorWidth; ++x)
      if (!(shown.Pixel(x, y) == withPoint.Pixel(x, y))) {
        const bool caption = x >= 11 && x < 211 && y >= 266 && y < 276;
        ++(caption ? inCaption : elsewhere);
      }
  EXPECT_GT(inCaption, 0);
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
}  // namespace win32_editor_test
