// One decoded copy of each compiled-in picture per process.
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "toolkit/image/PngImage.h"

namespace image {

const gui::TBitmap& SharedPng(std::span<const unsigned char> blob) {
  using TKey = std::pair<const unsigned char*, size_t>;
  // Kept until the process ends; the bitmaps never move once decoded.
  static std::mutex mutex;
  static std::map<TKey, std::unique_ptr<const gui::TBitmap>> cache;

  const std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[TKey{blob.data(), blob.size()}];
  if (!slot) slot = std::make_unique<const gui::TBitmap>(DecodePng(blob));
  return *slot;
}

}  // namespace image
