// The offscreen snapshot draws what an opened editor draws.
#include <gtest/gtest.h>

#include "editor/EditorSnapshot.h"
#include "toolkit/image/PngImage.h"
#include "tests/editor/EditorTestSupport.h"

namespace grimlift::test {
namespace {

class EditorSnapshot : public EditorTest {};

TEST_F(EditorSnapshot, MatchesTheOpenedEditorForTheSameParameters) {
  const TEditorParameters values{105.0f, -30.0f, 1.0f, 7.5f, 0.0f};
  for (int i = 0; i < 5; ++i) Module->SetParameter(i, values[static_cast<std::size_t>(i)]);
  OpenEditor();
  const gui::TBitmap opened = Render();

  const std::vector<unsigned char> png = RenderEditorPng(values);
  const gui::TBitmap decoded = image::DecodePng(png);
  EXPECT_EQ(decoded.Width(), 222);
  EXPECT_EQ(decoded.Height(), 294);
  EXPECT_TRUE(decoded == opened);
  EXPECT_TRUE(RenderEditor(*Module) == opened);
  // Drawing a snapshot of a module leaves its parameters as they were.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Param(i), values[static_cast<std::size_t>(i)]);
}

TEST_F(EditorSnapshot, DiffersWithTheParameters) {
  EXPECT_FALSE(RenderEditor(TEditorParameters{}) == RenderEditor(TEditorParameters{0, 0, 0, 15.0f, 0}));
}

}  // namespace
}  // namespace grimlift::test
