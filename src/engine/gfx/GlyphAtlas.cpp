/*
 * Packs glyph bitmaps into texture pages in rows called shelves, filled left to right and stacked
 * from the top down. Add tries the newest page through Place, opens another when that is full,
 * then uploads the pixels and reports their position as texture coordinates. Earlier pages are not
 * tried again.
 */
#include "engine/gfx/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/FrameNotes.h"
#include "engine/core/Log.h"
#include "engine/gfx/Texture.h"

namespace engine {

GlyphAtlas::~GlyphAtlas() = default;

size_t GlyphAtlas::Bytes() const {
  size_t bytes = 0;
  for (const Page& p : pages_) bytes += size_t(p.size) * size_t(p.size) * 4;
  return bytes;
}

bool GlyphAtlas::Place(Page& page, int width, int height, int& x, int& y) {
  // Padding is counted on the right and below; the left and top edges get theirs from the starting
  // cursor and shelf.
  int w = width + kPadding, h = height + kPadding;
  if (page.cursorX + w > page.size) {  // open a new shelf below
    page.shelfY += page.shelfHeight;
    page.shelfHeight = 0;
    page.cursorX = kPadding;
  }
  if (page.cursorX + w > page.size || page.shelfY + h > page.size) return false;
  x = page.cursorX;
  y = page.shelfY;
  page.cursorX += w;
  if (h > page.shelfHeight) page.shelfHeight = h;
  return true;
}

bool GlyphAtlas::Add(const uint8_t* rgba, int width, int height, Slot& slot) {
  // Such a glyph would not fit even an empty page of full size, so it is refused before one is
  // opened.
  if (width <= 0 || height <= 0 || width + 2 * kPadding > pageSize_ ||
      height + 2 * kPadding > pageSize_)
    return false;
  int x = 0, top = 0;
  if (pages_.empty() || !Place(pages_.back(), width, height, x, top)) {
    Page page;
    // Pages double up to pageSize_, say 256, 512, 1024, and the loop goes on doubling until this
    // glyph fits.
    page.size = pages_.empty() ? firstPageSize_ : std::min(pageSize_, pages_.back().size * 2);
    while (page.size < pageSize_ && (width + 2 * kPadding > page.size || height + 2 * kPadding > page.size))
      page.size = std::min(pageSize_, page.size * 2);
    page.texture = Texture::CreateEmpty(page.size, page.size, "glyph-atlas-" + std::to_string(pages_.size()));
    // Start transparent: padding must read as empty, whatever the driver gave us.
    std::vector<uint8_t> clear(static_cast<size_t>(page.size) * page.size * 4, 0);
    page.texture->UpdateRegion(0, 0, page.size, page.size, clear.data());
    page.shelfY = kPadding;
    page.cursorX = kPadding;
    pages_.push_back(std::move(page));
    if (!Place(pages_.back(), width, height, x, top)) return false;
  }
  // Textures are stored bottom row first: flip the glyph and measure y from the bottom.
  flipped_.resize(static_cast<size_t>(width) * height * 4);
  for (int row = 0; row < height; ++row)
    std::memcpy(&flipped_[static_cast<size_t>(row) * width * 4],
                rgba + static_cast<size_t>(height - 1 - row) * width * 4,
                static_cast<size_t>(width) * 4);
  Page& page = pages_.back();
  // top counts from the upper edge: in a 256 page, top 10 and height 20 give y 226.
  int y = page.size - top - height;
  page.texture->UpdateRegion(x, y, width, height, flipped_.data());
  FrameNotes::Add("glyph");
  float size = float(page.size);
  slot.texture = page.texture.get();
  // A glyph at x 64, 32 wide, in a 256 page spans u 0.25 to 0.375.
  slot.uvMin = {x / size, y / size};
  slot.uvMax = {(x + width) / size, (y + height) / size};
  return true;
}

}  // namespace engine
