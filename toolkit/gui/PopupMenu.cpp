/*
 * Holds menu items and lays out, draws and hit-tests their picture: ClickItem forwards a chosen
 * index to its item, and the view derives every row rectangle from one row height and inset that
 * Paint and ItemAt share.
 */
#include "toolkit/gui/PopupMenu.h"

#include <algorithm>

namespace gui {

void TMenuItem::Click() {
  if (FEnabled && OnClick) OnClick(*this);
}

TMenuItem& TPopupMenu::Add(std::string name, std::string caption) {
  FItems.push_back(std::make_unique<TMenuItem>(std::move(name), std::move(caption)));
  return *FItems.back();
}

// Index -1 from ItemAt lands here as a no-op; Click itself still refuses disabled items.
void TPopupMenu::ClickItem(int index) {
  if (index >= 0 && index < Count()) Item(index).Click();
}

TPopupMenuView::TPopupMenuView(const TPopupMenu& menu, const TGlyphFont& font)
    : FMenu(menu), FFont(font), FRowHeight(font.lineHeight + 8) {
  int textWidth = 0;
  for (int i = 0; i < menu.Count(); ++i)
    textWidth = std::max(textWidth, TextWidth(font, menu.Item(i).Caption()));
  // For a widest caption of 60 px, lineHeight 12 and 3 items, rows are 20 high and the size is
  // 60+40+6 = 106 by 60+6 = 66. It is measured once, so the menu should be complete before the
  // view is built.
  FSize = TSize{textWidth + kTextLeft + kTextRight + 2 * (kFrame + kPad),
                menu.Count() * FRowHeight + 2 * (kFrame + kPad)};
}

TRect TPopupMenuView::ItemRect(int index) const {
  if (index < 0 || index >= FMenu.Count()) return TRect{};
  const int inset = kFrame + kPad;
  return TRect{inset, inset + index * FRowHeight, FSize.width - 2 * inset, FRowHeight};
}

int TPopupMenuView::ItemAt(int x, int y) const {
  for (int i = 0; i < FMenu.Count(); ++i)
    if (ItemRect(i).Contains(x, y)) return FMenu.Item(i).Enabled() ? i : -1;
  return -1;
}

void TPopupMenuView::Paint(TCanvas& canvas, int left, int top, int highlighted) const {
  const TRect outer{left, top, FSize.width, FSize.height};
  canvas.Clear(outer, kFrameColor);
  canvas.Clear(TRect{left + kFrame, top + kFrame, FSize.width - 2 * kFrame, FSize.height - 2 * kFrame},
               kBackground);
  const int textTop = (FRowHeight - FFont.lineHeight) / 2;
  for (int i = 0; i < FMenu.Count(); ++i) {
    const TMenuItem& item = FMenu.Item(i);
    const TRect row = ItemRect(i).Offset(left, top);
    if (i == highlighted && item.Enabled()) canvas.Clear(row, kHighlight);
    const TRect text{row.left + kTextLeft, row.top + textTop, row.width - kTextLeft - kTextRight,
                     FFont.lineHeight};
    canvas.DrawText(FFont, item.Caption(), text, item.Enabled() ? kText : kDisabledText);
  }
}

TBitmap TPopupMenuView::Render(int highlighted) const {
  TBitmap bitmap(FSize.width, FSize.height);
  TCanvas canvas(bitmap);
  Paint(canvas, 0, 0, highlighted);
  return bitmap;
}

}  // namespace gui
