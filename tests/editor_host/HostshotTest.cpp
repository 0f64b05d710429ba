// grimlift-hostshot: the picture it writes holds the host's frame and,
// inside it, exactly the editor for the values it was given.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "toolkit/image/PngImage.h"
#include "tests/editor_host/EditorHost.h"

namespace editor_host_test {
namespace {

using HostshotTest = x11::test::X11HostTest;

TEST_F(HostshotTest, ThePictureShowsTheEditorInsideTheHostsFrame) {
  namespace fs = std::filesystem;
  const fs::path out = fs::temp_directory_path() / ("grimlift-hostshot-" + std::to_string(getpid()) + ".png");
  const std::string command = std::string("'") + GRIMLIFT_HOSTSHOT_PATH + "' --plugin '" + GRIMLIFT_PLUGIN_PATH +
                              "' --set 0=0.6 --set 3=0.8 --set 2=1 '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  const std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), {}};
  fs::remove(out);
  const gui::TBitmap picture = image::DecodePng(png);
  // The frame: a 4-pixel border and a 24-pixel title strip around the editor.
  constexpr int kBorder = 4, kTitle = 24;
  ASSERT_EQ(picture.Width(), kEditorRect.width + 2 * kBorder);
  ASSERT_EQ(picture.Height(), kEditorRect.height + kTitle + kBorder);
  const gui::TBitmap editor = Opaque(grimlift::RenderEditor(
      {ToUnits(kInput, 0.6f), 0.0f, 1.0f, ToUnits(kTone, 0.8f), 0.0f}));
  int differences = 0;
  for (int y = 0; y < kEditorRect.height; ++y)
    for (int x = 0; x < kEditorRect.width; ++x)
      if (!(picture.Pixel(kBorder + x, kTitle + y) == editor.Pixel(x, y))) ++differences;
  EXPECT_EQ(differences, 0);
  EXPECT_FALSE(picture.Pixel(kBorder + 10, 5) == editor.Pixel(10, 5)) << "no title strip";
}

}  // namespace
}  // namespace editor_host_test
