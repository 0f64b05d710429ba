// The editor's window as a Windows host gets it: its place, style, class
// and caption, and its pixels, read back with BitBlt, against the editor
// drawn offscreen and against the Linux build's picture of the defaults.
#include <fstream>
#include <iterator>

#include "toolkit/image/PngImage.h"
#include "tests/win32_editor/WineEditorHost.h"

namespace win32_editor_test {
namespace {

class EditorWindowTest : public WineEditorTest {};

TEST_F(EditorWindowTest, IsABorderlessChildAtTheHostWindowsCorner) {
  const HWND panel = Panel();
  EXPECT_EQ(OpenEditor(*plugin, panel), 1);
  const HWND editor = EditorWindow(panel);
  ASSERT_NE(editor, nullptr);
  RECT client{}, outer{};
  GetClientRect(editor, &client);
  GetWindowRect(editor, &outer);
  MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&outer), 2);
  EXPECT_EQ(client.right, kEditorWidth);
  EXPECT_EQ(client.bottom, kEditorHeight);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);
  EXPECT_EQ(outer.right, kEditorWidth);  // no frame around the client area
  const LONG_PTR style = GetWindowLongPtrW(editor, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_FALSE(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
  wchar_t caption[64] = {};
  GetWindowTextW(editor, caption, 64);
  EXPECT_STREQ(caption, L"Velmo Grimlift v0.2");
  // The class is the DLL's, named after it.
  wchar_t className[64] = {};
  GetClassNameW(editor, className, 64);
  EXPECT_EQ(std::wstring(className).rfind(L"GrimliftEditor.", 0), 0u);
  EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrW(editor, GCLP_HMODULE)), GetModuleHandleW(L"Grimlift.dll"));
  EXPECT_TRUE(ClassRegistered());
}

gui::TBitmap ReadPng(const char* Path) {
  std::ifstream file(Path, std::ios::binary);
  const std::vector<unsigned char> png{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  gui::TBitmap picture = image::DecodePng(png);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) picture.Row(y)[x].a = 255;
  return picture;
}

TEST_F(EditorWindowTest, ShowsTheLinuxPictureOfTheDefaults) {
  OpenEditor(*plugin, Panel());
  PumpFor(100);
  EXPECT_EQ(CountDifferences(WindowPixels(EditorWindow(Panel())), ReadPng(GRIMLIFT_EDITOR_PNG)), 0);
  EXPECT_EQ(Differences(Panel(), kDefaults), 0);
}

// The README's picture (grimlift-wine-hostshot) holds the editor as drawn
// offscreen, at its place in the host's window.
TEST(WindowsPicture, HoldsTheEditorAsDrawnOffscreen) {
  const gui::TBitmap shot = ReadPng(GRIMLIFT_WINDOWS_PNG);
  ASSERT_EQ(shot.Width(), kEditorWidth + 16);
  gui::TBitmap editor(kEditorWidth, kEditorHeight);
  for (int y = 0; y < kEditorHeight; ++y)
    for (int x = 0; x < kEditorWidth; ++x) editor.Row(y)[x] = shot.Pixel(8 + x, 26 + y);
  EXPECT_EQ(CountDifferences(editor, Offscreen(kDefaults)), 0);
}

TEST_F(EditorWindowTest, ShowsTheParametersItOpensWith) {
  const TEditorParameters values{105.0f, -40.0f, 1.0f, 7.5f, 1.0f};
  for (int i = 0; i < 5; ++i) plugin->SetUnits(i, values[static_cast<std::size_t>(i)]);
  OpenEditor(*plugin, Panel());
  PumpFor(100);
  EXPECT_EQ(Differences(Panel(), values), 0);
}

}  // namespace
}  // namespace win32_editor_test
