// A list of filmstrips: pictures in which equal frames (glyphs) are stitched
// together, vertically (frame i in rows i*h .. (i+1)*h - 1) or horizontally.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Rect.h"

namespace gui {

enum class TStitchKind : uint8_t { skHorizontal, skVertical };

struct TGuiStitchedPNGItem {
  std::string DisplayName;
  std::shared_ptr<const TBitmap> Bitmap;  // decoded picture, shared
  int GlyphCount = 1;
  TStitchKind StitchKind = TStitchKind::skVertical;

  // Size of one frame; 0 x 0 without a picture or frames.
  int GlyphWidth() const;
  int GlyphHeight() const;
  // Frame i's rectangle within the picture; empty when i is out of range.
  TRect FrameRect(int i) const;
};

class TGuiStitchedPNGList {
 public:
  explicit TGuiStitchedPNGList(std::string name = "") : FName(std::move(name)) {}

  const std::string& Name() const { return FName; }

  // Adds an item and returns its index.
  int Add(std::string displayName, std::shared_ptr<const TBitmap> bitmap, int glyphCount,
          TStitchKind kind = TStitchKind::skVertical);
  // The same for a picture that lives as long as the process (such as the
  // shared decoded artwork); the list does not own it.
  int AddStatic(std::string displayName, const TBitmap& bitmap, int glyphCount,
                TStitchKind kind = TStitchKind::skVertical);

  int Count() const { return static_cast<int>(FItems.size()); }
  // Null when index is out of range.
  const TGuiStitchedPNGItem* Item(int index) const;
  // Index of the first item with this display name, or -1.
  int IndexOf(const std::string& displayName) const;

 private:
  std::string FName;
  std::vector<TGuiStitchedPNGItem> FItems;
};

}  // namespace gui
