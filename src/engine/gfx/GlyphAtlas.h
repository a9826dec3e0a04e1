#pragma once
// Pages of glyph bitmaps packed in shelves. Pages are added as they fill; a glyph stays where
// it was put for the life of the atlas, so cached texture coordinates stay valid. The first
// page is small and each new one twice the last, up to `pageSize`: a font that draws a score
// and a few words holds a quarter megabyte, not four.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

class GlyphAtlas {
 public:
  struct Slot {
    const Texture* texture = nullptr;
    Vector2 uvMin;  // bottom-left
    Vector2 uvMax;  // top-right
  };

  explicit GlyphAtlas(int pageSize = 1024, int firstPageSize = 256)
      : pageSize_(pageSize), firstPageSize_(firstPageSize < pageSize ? firstPageSize : pageSize) {}
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Premultiplied RGBA, top row first. False when the bitmap is larger than a page.
  bool Add(const uint8_t* rgba, int width, int height, Slot& slot);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  int PageSize() const { return pageSize_; }  // the largest a page grows to
  // Texture bytes of all pages.
  size_t Bytes() const;

 private:
  struct Page {
    std::shared_ptr<Texture> texture;
    int size = 0;
    int shelfY = 0;       // bottom of the open shelf, from the top of the page
    int shelfHeight = 0;
    int cursorX = 0;
  };
  static constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours in
  bool Place(Page& page, int width, int height, int& x, int& y);

  int pageSize_;
  int firstPageSize_;
  std::vector<Page> pages_;
  std::vector<uint8_t> flipped_;
};

}  // namespace engine
