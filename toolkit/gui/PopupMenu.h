// A context menu as a neutral model (items with a caption and a click
// handler) and its picture: TPopupMenuView lays the menu out, draws it into
// a bitmap and tells which item lies under a point, so that a platform
// window only has to present the picture and forward the pointer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/GlyphFont.h"
#include "toolkit/gui/Rect.h"

namespace gui {

class TMenuItem {
 public:
  TMenuItem(std::string name, std::string caption)
      : FName(std::move(name)), FCaption(std::move(caption)) {}

  const std::string& Name() const { return FName; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }

  // Raises OnClick (the user chose the item); a disabled item does nothing.
  void Click();

  std::function<void(TMenuItem& sender)> OnClick;

 private:
  std::string FName;
  std::string FCaption;
  bool FEnabled = true;
};

class TPopupMenu {
 public:
  explicit TPopupMenu(std::string name = "") : FName(std::move(name)) {}

  const std::string& Name() const { return FName; }
  // Appends an item; the reference stays valid as long as the menu.
  TMenuItem& Add(std::string name, std::string caption);
  int Count() const { return static_cast<int>(FItems.size()); }
  // index must lie in 0 .. Count() - 1.
  TMenuItem& Item(int index) { return *FItems.at(static_cast<size_t>(index)); }
  const TMenuItem& Item(int index) const { return *FItems.at(static_cast<size_t>(index)); }
  // Clicks item `index`; out-of-range indices (nothing chosen) do nothing.
  void ClickItem(int index);

 private:
  std::string FName;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

// The look of a menu: a light panel with a thin frame, one row per item,
// the item under the pointer highlighted. Coordinates are menu-local.
class TPopupMenuView {
 public:
  static constexpr int kFrame = 1;       // frame width
  static constexpr int kPad = 2;         // between frame and rows
  static constexpr int kTextLeft = 20;   // text inset within a row
  static constexpr int kTextRight = 20;
  static constexpr TColor kBackground{240, 240, 240, 255};
  static constexpr TColor kFrameColor{151, 151, 151, 255};
  static constexpr TColor kHighlight{145, 201, 247, 255};
  static constexpr TColor kText{0, 0, 0, 255};
  static constexpr TColor kDisabledText{109, 109, 109, 255};

  // The menu and the font must outlive the view.
  TPopupMenuView(const TPopupMenu& menu, const TGlyphFont& font);

  TSize Size() const { return FSize; }
  int RowHeight() const { return FRowHeight; }
  TRect ItemRect(int index) const;
  // The enabled item under (x, y), or -1.
  int ItemAt(int x, int y) const;
  // Draws the menu with its top-left corner at (left, top).
  void Paint(TCanvas& canvas, int left, int top, int highlighted) const;
  TBitmap Render(int highlighted) const;

 private:
  const TPopupMenu& FMenu;
  const TGlyphFont& FFont;
  int FRowHeight = 0;
  TSize FSize;
};

}  // namespace gui
