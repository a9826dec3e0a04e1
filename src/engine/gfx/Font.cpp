/*
 * Turns text into textured quads. Layout decodes the string and sets pen positions from glyph
 * advances; DrawPlaced then looks up each glyph, rasterises it into the atlas if this is its first
 * use, and hands its quad to the batch. Metrics are held in raster pixels and scaled by size /
 * raster size on the way out. Face coverage, opened sizes and glyphs are each cached, the glyphs
 * per code point and raster size, so measuring, preparing and drawing share the same entries.
 */
#include "engine/gfx/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {

// Probe fonts answer coverage questions, and stand in when a face fails to open at the wanted
// size.
constexpr int kProbeSize = 16;
constexpr int kMaxRasterSize = 512;  // bigger text scales up the 512 px glyphs

std::string CodePointLabel(char32_t cp) {
  char text[16] = {};
  std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(cp));
  return text;
}

}  // namespace

std::vector<std::string> Font::DefaultPatterns() { return {"sans-serif", "sans-serif:lang=zh-cn"}; }

std::unique_ptr<Font> Font::Create(const std::vector<std::string>& patterns) {
  std::vector<FontFile> files;
  const std::vector<std::optional<FontFile>> found = FontLocator::Find(std::span<const std::string>(patterns));
  for (size_t i = 0; i < patterns.size(); ++i) {
    const std::optional<FontFile>& file = found[i];
    if (!file) {
      LogWarning("font pattern-not-found " + patterns[i]);
      continue;
    }
    // Two patterns can resolve to the same face. It is kept once, at its first place, because the
    // order of files is the order in which faces are tried.
    bool duplicate = std::any_of(files.begin(), files.end(), [&](const FontFile& f) {
      return f.path == file->path && f.faceIndex == file->faceIndex;
    });
    if (!duplicate) files.push_back(*file);
  }
  return FromFiles(files);
}

std::unique_ptr<Font> Font::FromFiles(const std::vector<FontFile>& files) {
  auto font = std::unique_ptr<Font>(new Font());
  if (TTF_Init() != 0) {
    LogError(std::string("font ttf-init-failed ") + TTF_GetError());
    // A Font without faces rather than null: the other methods check faces_ and then return early
    // or use estimates.
    return font;
  }
  // Set only after TTF_Init succeeded, so the destructor's TTF_Quit matches it.
  font->ttfInitialised_ = true;
  std::string failed;
  for (const auto& file : files) {
    TTF_Font* probe = TTF_OpenFontIndex(file.path.c_str(), kProbeSize, file.faceIndex);
    if (!probe) {
      failed += " " + file.path;
      continue;
    }
    Face face;
    face.file = file;
    face.probe = probe;
    font->faces_.push_back(std::move(face));
  }
  // One line either way: a face short, or no text at all.
  if (font->faces_.empty()) LogError("font no-usable-face text-will-be-empty" + failed);
  else if (!failed.empty()) LogWarning("font open-failed" + failed);
  return font;
}

Font::~Font() {
  for (auto& face : faces_) {
    // Fonts must be closed before TTF_Quit. sizes never holds the probe, so the probe is closed
    // once, below.
    for (auto& [size, ttf] : face.sizes) TTF_CloseFont(ttf);
    TTF_CloseFont(face.probe);
  }
  if (ttfInitialised_) TTF_Quit();
}

int Font::RasterSize(float size, float pixelsPerUnit) {
  // A pixelsPerUnit of zero or less counts as 1. Size 24 at 1.5 gives 36, size 600 at 1 gives 512.
  float px = size * (pixelsPerUnit > 0 ? pixelsPerUnit : 1.f);
  // At least 1, as callers divide by the result.
  if (!(px >= 1)) return 1;  // also catches NaN
  return std::min(static_cast<int>(std::lround(px)), kMaxRasterSize);
}

TTF_Font* Font::FaceAt(int face, int rasterSize) {
  Face& f = faces_[static_cast<size_t>(face)];
  auto found = f.sizes.find(rasterSize);
  if (found != f.sizes.end()) return found->second;
  TTF_Font* ttf = TTF_OpenFontIndex(f.file.path.c_str(), rasterSize, f.file.faceIndex);
  if (!ttf) {
    LogWarning("font open-size-failed " + f.file.path + " " + std::to_string(rasterSize));
    ttf = f.probe;  // keeps drawing, at the wrong size, rather than nothing
  } else {
    // Only fonts opened here are stored; a stored probe would be closed twice by the destructor.
    f.sizes.emplace(rasterSize, ttf);
  }
  return ttf;
}

bool Font::Provides(char32_t codePoint) {
  auto found = faceFor_.find(codePoint);
  if (found != faceFor_.end()) return found->second >= 0;
  // A miss is cached too, as -1, so the faces are searched once per code point.
  int face = -1;
  for (size_t i = 0; i < faces_.size(); ++i)
    if (TTF_GlyphIsProvided32(faces_[i].probe, codePoint)) {
      face = static_cast<int>(i);
      break;
    }
  faceFor_.emplace(codePoint, face);
  return face >= 0;
}

// Creates the entry with its metrics only; the bitmap waits for Rasterise, so measuring adds
// nothing to the atlas. The returned pointer stays valid as the map grows, because unordered_map
// does not move its elements.
Font::Glyph* Font::Find(char32_t codePoint, int rasterSize) {
  if (faces_.empty()) return nullptr;
  // Raster size in the upper 32 bits, code point in the lower: 'A' at 36 px is 0x2400000041.
  uint64_t key = (static_cast<uint64_t>(rasterSize) << 32) | codePoint;
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return &found->second;

  Glyph glyph;
  glyph.drawn = codePoint;
  if (!Provides(codePoint)) {
    // One line per missing code point, however many sizes it is drawn at.
    if (loggedMissing_.insert(codePoint).second)
      LogWarning("font missing-glyph " + CodePointLabel(codePoint));
    // The substitute is U+FFFD if a face has it, otherwise a question mark.
    glyph.drawn = Provides(Utf8::kReplacement) ? Utf8::kReplacement : U'?';
  }
  // Provides must run first, since it fills the faceFor_ entry read here. If even the substitute
  // is missing, the first face is used.
  glyph.face = Provides(glyph.drawn) ? faceFor_[glyph.drawn] : 0;
  TTF_Font* ttf = FaceAt(glyph.face, rasterSize);
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(ttf, glyph.drawn, &minX, &maxX, &minY, &maxY, &advance) == 0)
    glyph.advance = float(advance);
  // Stored under the code point asked for, not the substitute, so later lookups go straight to it.
  return &glyphs_.emplace(key, glyph).first->second;
}

void Font::Rasterise(Glyph& glyph, int rasterSize) {
  // Set before any early return: a blank or failed glyph stays invisible and is not tried again.
  glyph.rasterised = true;
  ++rasterised_;
  TTF_Font* ttf = FaceAt(glyph.face, rasterSize);
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(ttf, glyph.drawn, SDL_Color{255, 255, 255, 255});
  if (!surface) return;  // spaces and other blank glyphs
  SDL_Surface* argb = surface;
  // alphaAt takes the top byte of each 32-bit pixel, which is alpha only in this format.
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
    argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) {
    SDL_FreeSurface(surface);
    return;
  }
  SDL_LockSurface(argb);
  auto alphaAt = [&](int x, int y) {
    // Rows are stepped by pitch, in bytes, as a row may be padded beyond its pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) +
                                                      static_cast<size_t>(y) * argb->pitch);
    return static_cast<uint8_t>(row[x] >> 24);
  };
  // Trim to the inked box so atlas pages hold ink, not line-height cells.
  int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
  // The box starts inside out, so a bitmap with no ink leaves x1 below x0 and skips the block
  // below.
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      if (alphaAt(x, y)) {
        x0 = std::min(x0, x); x1 = std::max(x1, x);
        y0 = std::min(y0, y); y1 = std::max(y1, y);
      }
  if (x1 >= x0 && y1 >= y0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    scratch_.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t a = alphaAt(x0 + x, y0 + y);  // white ink, premultiplied: every channel = alpha
        uint8_t* p = &scratch_[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = p[1] = p[2] = p[3] = a;
      }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // minX is needed to find the pen's column: with minX -2 the pen is at column 2, and ink
    // starting in column 0 gets inkLeft -2.
    TTF_GlyphMetrics32(ttf, glyph.drawn, &minX, &maxX, &minY, &maxY, &advance);
    // SDL_ttf puts the pen at x = max(0, -minX) and the baseline at row "ascent".
    glyph.inkLeft = x0 - std::max(0, -minX);
    // Ascent 30 with the first ink in row 8 puts the top of the ink 22 pixels above the baseline.
    glyph.inkTop = TTF_FontAscent(ttf) - y0;
    glyph.inkWidth = w;
    glyph.inkHeight = h;
    // Add fills in the slot. A glyph it refuses is not drawn but keeps its advance, so the text
    // around it does not shift.
    glyph.visible = atlas_.Add(scratch_.data(), w, h, glyph.slot);
    if (!glyph.visible) LogWarning("font glyph-too-large " + CodePointLabel(glyph.drawn));
  }
  SDL_UnlockSurface(argb);
  // The converted copy is freed only when one was made; otherwise argb is surface itself.
  if (argb != surface) SDL_FreeSurface(argb);
  SDL_FreeSurface(surface);
}

float Font::Advance(char32_t codePoint, float size, float pixelsPerUnit) {
  int raster = RasterSize(size, pixelsPerUnit);
  Glyph* glyph = Find(codePoint, raster);
  // Back to layout units: 18 raster pixels at size 24 rasterised at 36 give 12.
  return glyph ? glyph->advance * size / float(raster) : 0.f;
}

float Font::LineHeight(float size, float lineSpacing, float pixelsPerUnit) {
  int raster = RasterSize(size, pixelsPerUnit);
  // With no face to ask, an estimate keeps the height of measured text above zero for a positive
  // size and spacing.
  if (faces_.empty()) return size * 1.2f * lineSpacing;
  return float(TTF_FontLineSkip(FaceAt(0, raster))) * size / float(raster) * lineSpacing;
}

Vector2 Font::Measure(std::string_view utf8, float size, float lineSpacing, float pixelsPerUnit) {
  float widest = 0, width = 0, ink = 0;
  // Starts at 1, so empty text is still one line high.
  int lines = 1;
  for (size_t at = 0; at < utf8.size();) {
    char32_t cp = Utf8::Next(utf8, at);
    // Dropped, so a CR LF pair makes a single break.
    if (cp == '\r') continue;
    if (cp == '\n') {
      widest = std::max(widest, ink);
      width = ink = 0;
      ++lines;
      continue;
    }
    width += Advance(cp, size, pixelsPerUnit);
    if (cp != U' ') ink = width;  // spaces at a line's end take no room
  }
  // The last line has no newline to close it.
  widest = std::max(widest, ink);
  return {widest, float(lines) * LineHeight(size, lineSpacing, pixelsPerUnit)};
}

// Works in two passes, because a line's width is known only at its end: the first sets x from the
// line's start and records the line number, the second adds the alignment offset and the baseline.
const std::vector<PlacedGlyph>& Font::Layout(std::string_view utf8, const Rect& rect,
                                             const TextStyle& style) {
  placed_.clear();
  lines_.clear();
  lines_.push_back(Line{});
  // A line's width for its alignment ends at its last glyph that is not a space: padding at
  // the end neither widens a line nor moves a centred one.
  float pen = 0, ink = 0;
  for (size_t at = 0; at < utf8.size();) {
    char32_t cp = Utf8::Next(utf8, at);
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines_.back().width = ink;
      lines_.push_back(Line{static_cast<int>(placed_.size()), 0});
      pen = ink = 0;
      continue;
    }
    placed_.push_back(PlacedGlyph{cp, {pen, 0}, static_cast<int>(lines_.size()) - 1});
    pen += Advance(cp, style.size, style.pixelsPerUnit);
    if (cp != U' ') ink = pen;
  }
  // Closes the last line, which no newline ended.
  lines_.back().width = ink;

  float lineHeight = LineHeight(style.size, style.lineSpacing, style.pixelsPerUnit);
  int raster = RasterSize(style.size, style.pixelsPerUnit);
  float ascent =
      faces_.empty() ? style.size : float(TTF_FontAscent(FaceAt(0, raster))) * style.size / float(raster);
  float total = lineHeight * float(lines_.size());
  // y points up, so Top starts at the rect's upper edge and lines run down from there.
  float top = rect.y + rect.height;
  // For a rect at y 0 of height 100 and 40 units of text, the text starts at 70 and ends at 30.
  if (style.verticalAlign == TextVerticalAlign::Middle) top = rect.y + rect.height * 0.5f + total * 0.5f;
  if (style.verticalAlign == TextVerticalAlign::Bottom) top = rect.y + total;

  for (auto& glyph : placed_) {
    const Line& line = lines_[static_cast<size_t>(glyph.line)];
    float x = rect.x;
    if (style.align == TextAlign::Center) x += (rect.width - line.width) * 0.5f;
    if (style.align == TextAlign::Right) x += rect.width - line.width;
    // A line's baseline lies one ascent below its top, and each further line one lineHeight lower.
    glyph.origin = {x + glyph.origin.x, top - float(glyph.line) * lineHeight - ascent};
  }
  return placed_;
}

// Uses the same raster size and glyph cache as DrawPlaced, so a later draw finds these entries
// already rasterised.
void Font::Prepare(std::string_view utf8, float size, float pixelsPerUnit) {
  if (faces_.empty()) return;
  int raster = RasterSize(size, pixelsPerUnit);
  for (size_t at = 0; at < utf8.size();) {
    char32_t cp = Utf8::Next(utf8, at);
    if (cp == U'\n') continue;
    Glyph* glyph = Find(cp, raster);
    if (glyph && !glyph->rasterised) Rasterise(*glyph, raster);
  }
}

void Font::Draw(SpriteBatch& batch, std::string_view utf8, const Rect& rect,
                const TextStyle& style, const Matrix4& model) {
  if (faces_.empty()) return;
  // Layout returns a reference to placed_, which DrawPlaced may walk safely because nothing it
  // calls in this class changes that vector.
  DrawPlaced(batch, Layout(utf8, rect, style), style, model);
}

void Font::DrawPlaced(SpriteBatch& batch, const std::vector<PlacedGlyph>& placed, const TextStyle& style,
                      const Matrix4& model) {
  if (faces_.empty()) return;
  // The style should have the size and pixelsPerUnit the layout was made with, or glyphs will not
  // fit their pen positions.
  int raster = RasterSize(style.size, style.pixelsPerUnit);
  float scale = style.size / float(raster);
  for (const auto& p : placed) {
    Glyph* glyph = Find(p.codePoint, raster);
    if (!glyph) continue;
    if (!glyph->rasterised) Rasterise(*glyph, raster);
    // Spaces and glyphs the atlas refused emit no quad; their advance is already in the layout.
    if (!glyph->visible) continue;
    // Ink offsets are raster pixels: at scale 24 / 36, an inkLeft of 3 moves the quad 2 units
    // right of the pen.
    float left = p.origin.x + float(glyph->inkLeft) * scale;
    float top = p.origin.y + float(glyph->inkTop) * scale;
    float right = left + float(glyph->inkWidth) * scale;
    float bottom = top - float(glyph->inkHeight) * scale;
    std::array<Vector2, 4> corners = {Vector2{left, bottom}, Vector2{right, bottom},
                                      Vector2{right, top}, Vector2{left, top}};
    // The model is applied last, to finished layout corners, so rotation and scale act on the text
    // as a whole.
    for (auto& c : corners) c = model.MultiplyPoint(Vector3{c}).xy();
    batch.DrawQuad(glyph->slot.texture, corners, glyph->slot.uvMin, glyph->slot.uvMax, style.color);
  }
}

}  // namespace engine
