#pragma once
// Text through SDL2_ttf: a chain of system faces (Latin first, then Chinese), each code point
// drawn by the first face that has it. Glyphs are rasterised on first use into a GlyphAtlas;
// laying out and drawing glyphs already seen allocates nothing.
//
// Layout space is y-up (like the world and the canvas): a rect's y is its bottom edge.
// Sizes are em sizes in layout units; pixelsPerUnit says how many screen pixels one layout
// unit covers, so glyphs are rasterised at the size they appear on screen.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/FontLocator.h"
#include "engine/gfx/GlyphAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SpriteBatch;

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  Color color = Color::White();
  float lineSpacing = 1;    // multiplies the first face's line height
  float pixelsPerUnit = 1;  // screen pixels per layout unit
};

// A laid-out glyph: its pen position on the baseline, in layout space.
struct PlacedGlyph {
  char32_t codePoint = 0;
  Vector2 origin;
  int line = 0;
};

class Font {
 public:
  // A sans face for Latin, then WenQuanYi Micro Hei (via its zh-cn pattern) for Chinese.
  static std::vector<std::string> DefaultPatterns();
  // Never null: with no usable face, text lays out empty and one line is logged.
  static std::unique_ptr<Font> Create(const std::vector<std::string>& patterns = DefaultPatterns());
  static std::unique_ptr<Font> FromFiles(const std::vector<FontFile>& files);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int FaceCount() const { return static_cast<int>(faces_.size()); }
  // True when some face in the chain has a glyph for the code point.
  bool Provides(char32_t codePoint);

  float Advance(char32_t codePoint, float size, float pixelsPerUnit = 1);
  float LineHeight(float size, float lineSpacing = 1, float pixelsPerUnit = 1);
  // Width of the longest line and height of all lines, for fitting text into a box.
  Vector2 Measure(std::string_view utf8, float size, float lineSpacing = 1,
                  float pixelsPerUnit = 1);
  // Pen positions of every glyph, aligned in rect; lines break only at '\n'. The returned
  // vector is reused by the next call.
  const std::vector<PlacedGlyph>& Layout(std::string_view utf8, const Rect& rect,
                                         const TextStyle& style);
  // Lays out and emits one quad per visible glyph, transformed by model.
  void Draw(SpriteBatch& batch, std::string_view utf8, const Rect& rect, const TextStyle& style,
            const Matrix4& model = Matrix4{});
  // Emits one quad per visible glyph of a layout (Layout's, its code points maybe swapped).
  void DrawPlaced(SpriteBatch& batch, const std::vector<PlacedGlyph>& placed, const TextStyle& style,
                  const Matrix4& model);

  // Rasterises every glyph of the text at the size it would be drawn, so drawing it (or any
  // text of the same characters and size) later puts nothing new in the atlas.
  void Prepare(std::string_view utf8, float size, float pixelsPerUnit = 1);

  int AtlasPageCount() const { return atlas_.PageCount(); }
  size_t AtlasBytes() const { return atlas_.Bytes(); }
  // Glyph bitmaps made so far, each one a trip through the rasteriser.
  int RasterisedCount() const { return rasterised_; }

 private:
  struct Face {
    FontFile file;
    TTF_Font* probe = nullptr;  // for coverage checks
    std::unordered_map<int, TTF_Font*> sizes;
  };
  struct Glyph {
    int face = 0;
    char32_t drawn = 0;   // the code point actually rendered (a substitute when missing)
    float advance = 0;    // raster pixels
    bool rasterised = false;
    bool visible = false;
    int inkLeft = 0;      // raster pixels right of the pen
    int inkTop = 0;       // raster pixels above the baseline
    int inkWidth = 0;
    int inkHeight = 0;
    GlyphAtlas::Slot slot;
  };
  struct Line {
    int firstGlyph = 0;
    float width = 0;
  };

  Font() = default;
  static int RasterSize(float size, float pixelsPerUnit);
  TTF_Font* FaceAt(int face, int rasterSize);
  Glyph* Find(char32_t codePoint, int rasterSize);
  void Rasterise(Glyph& glyph, int rasterSize);

  std::vector<Face> faces_;
  std::unordered_map<char32_t, int> faceFor_;  // -1: no face has it
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_set<char32_t> loggedMissing_;
  GlyphAtlas atlas_;
  std::vector<PlacedGlyph> placed_;
  std::vector<Line> lines_;
  std::vector<uint8_t> scratch_;
  bool ttfInitialised_ = false;
  int rasterised_ = 0;
};

}  // namespace engine
