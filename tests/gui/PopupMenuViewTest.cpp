// The neutral picture of a context menu and of a tooltip: layout, which
// item lies under a point, and the highlighted row.
#include <gtest/gtest.h>

#include "toolkit/gui/PopupMenu.h"
#include "toolkit/gui/Tooltip.h"
#include "tests/gui/GuiTestSupport.h"

namespace gui::test {
namespace {

// With the block font every character advances 5 pixels, so the widest caption, "Set to default
// (0)" with 18 characters, is 90 pixels wide. Width adds the text margins and the frame-plus-pad
// inset on both sides; height is three rows plus the inset top and bottom. Row 0 spans from inset
// to inset + row - 1. A disabled row, the frame column and the bottom inset all hit-test as -1.
TEST(PopupMenuView, RowsAreLaidOutUnderEachOtherAndHitTested) {
  TPopupMenu menu("SliderPopupMenu");
  menu.Add("Setto01", "Set to default (0)");
  menu.Add("Other", "Ab");
  menu.Add("Off", "Disabled").SetEnabled(false);
  const TPopupMenuView view(menu, BlockFont());
  const int row = view.RowHeight();
  const int inset = TPopupMenuView::kFrame + TPopupMenuView::kPad;
  EXPECT_EQ(view.Size().width, 18 * 5 + TPopupMenuView::kTextLeft + TPopupMenuView::kTextRight + 2 * inset);
  EXPECT_EQ(view.Size().height, 3 * row + 2 * inset);
  EXPECT_EQ(view.ItemAt(inset, inset), 0);
  EXPECT_EQ(view.ItemAt(view.Size().width - inset - 1, inset + row - 1), 0);
  EXPECT_EQ(view.ItemAt(inset, inset + row), 1);
  EXPECT_EQ(view.ItemAt(inset, inset + 2 * row), -1) << "disabled";
  EXPECT_EQ(view.ItemAt(0, inset), -1) << "frame";
  EXPECT_EQ(view.ItemAt(inset, view.Size().height - 1), -1);
}

// Render(-1) is expected to draw no highlight, while Render(1) fills only row 1 with the highlight
// colour. Row 0 keeps the background.
TEST(PopupMenuView, HighlightsTheChosenRowAndDrawsCaptions) {
  TPopupMenu menu;
  menu.Add("A", "A");
  menu.Add("B", "B");
  const TPopupMenuView view(menu, BlockFont());
  const TBitmap plain = view.Render(-1);
  const TBitmap lit = view.Render(1);
  const TRect second = view.ItemRect(1);
  EXPECT_EQ(plain.Pixel(0, 0), TPopupMenuView::kFrameColor);
  EXPECT_EQ(plain.Pixel(second.left, second.top), TPopupMenuView::kBackground);
  EXPECT_EQ(lit.Pixel(second.left, second.top), TPopupMenuView::kHighlight);
  EXPECT_EQ(lit.Pixel(second.left, view.ItemRect(0).top), TPopupMenuView::kBackground);
  // The caption's block glyph, vertically centred in its row.
  const int textTop = second.top + (view.RowHeight() - BlockFont().lineHeight) / 2 + 1;
  // The probe is the first text column of the lit row, so it falls on the block glyph of "B".
  EXPECT_EQ(lit.Pixel(second.left + TPopupMenuView::kTextLeft, textTop), TPopupMenuView::kText);
}

// Index 1 names no item and runs nothing. After disabling, index 0 runs nothing either, so only
// the first call counts.
TEST(PopupMenu, ClickingAnItemRunsItsHandlerUnlessDisabled) {
  TPopupMenu menu;
  int runs = 0;
  TMenuItem& item = menu.Add("Setto01", "Set to default (0)");
  item.OnClick = [&](TMenuItem& sender) {
    EXPECT_EQ(&sender, &item);
    ++runs;
  };
  menu.ClickItem(0);
  menu.ClickItem(1);
  item.SetEnabled(false);
  menu.ClickItem(0);
  EXPECT_EQ(runs, 1);
}

// "Visit website" has 13 characters, which makes 65 pixels of text. Each side adds its padding
// plus a one-pixel frame, so (1, 1) is the first pixel inside the frame.
TEST(TooltipView, PanelFitsItsTextWithAFrame) {
  const TTooltipView view("Visit website", BlockFont());
  EXPECT_EQ(view.Size().width, 13 * 5 + 2 * (TTooltipView::kPadX + 1));
  EXPECT_EQ(view.Size().height, BlockFont().lineHeight + 2 * (TTooltipView::kPadY + 1));
  const TBitmap bmp = view.Render();
  EXPECT_EQ(bmp.Pixel(0, 0), TTooltipView::kFrameColor);
  EXPECT_EQ(bmp.Pixel(1, 1), TTooltipView::kBackground);
  // The probe lies just past the frame and padding, one row down, where text colour is expected.
  EXPECT_EQ(bmp.Pixel(1 + TTooltipView::kPadX, 1 + TTooltipView::kPadY + 1), TTooltipView::kText);
}

}  // namespace
}  // namespace gui::test
