#include "engine/ui/TextWrapper.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gfx/Font.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {

struct Glyph {
  char32_t codePoint = 0;
  float advance = 0;
  uint32_t begin = 0;  // byte range in the source text
  uint32_t end = 0;
};

// Rounding in the advances must not push an exactly fitting line over.
constexpr float kSlack = 0.01f;

bool IsSpace(char32_t cp) { return cp == U' '; }

}  // namespace

bool TextWrapper::IsCjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||    // radicals, CJK symbols and punctuation, kana, Han
         (cp >= 0xAC00 && cp <= 0xD7AF) ||    // Hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||    // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||    // full-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);   // supplementary ideographs
}

int TextWrapper::Wrap(Font& font, std::string_view text, float maxWidth, float size, float pixelsPerUnit,
                      std::string& out) {
  out.clear();
  if (text.empty()) return 0;
  const bool wrap = maxWidth > 0 && std::isfinite(maxWidth);
  static thread_local std::vector<Glyph> glyphs;
  int lines = 1;
  size_t at = 0;
  while (true) {
    // One paragraph: up to the next '\n' or the end.
    glyphs.clear();
    bool newline = false;
    while (at < text.size()) {
      uint32_t begin = static_cast<uint32_t>(at);
      char32_t cp = Utf8::Next(text, at);
      if (cp == U'\r') continue;
      if (cp == U'\n') {
        newline = true;
        break;
      }
      glyphs.push_back(Glyph{cp, wrap ? font.Advance(cp, size, pixelsPerUnit) : 0.f, begin,
                             static_cast<uint32_t>(at)});
    }
    auto emit = [&](size_t from, size_t to) {
      if (from < to) out.append(text.substr(glyphs[from].begin, glyphs[to - 1].end - glyphs[from].begin));
    };
    const size_t n = glyphs.size();
    size_t i = 0;
    while (i < n) {
      float width = 0;
      size_t j = i;
      size_t breakEnd = 0, breakNext = 0;  // last break opportunity; breakEnd == 0 means none
      while (j < n) {
        const Glyph& g = glyphs[j];
        bool space = IsSpace(g.codePoint);
        // Spaces may hang past the edge; anything else that does not fit ends the line.
        if (wrap && !space && j > i && width + g.advance > maxWidth + kSlack) break;
        if (j > i && IsCjk(glyphs[j - 1].codePoint) && IsCjk(g.codePoint)) breakEnd = breakNext = j;
        if (space) {
          breakEnd = j;
          breakNext = j + 1;
        }
        width += g.advance;
        ++j;
      }
      if (j >= n) {
        emit(i, n);
        break;
      }
      size_t end = j, next = j;  // forced break inside a word unless a better one exists
      if (!(IsCjk(glyphs[j - 1].codePoint) && IsCjk(glyphs[j].codePoint)) && breakEnd > i) {
        end = breakEnd;
        next = breakNext;
      }
      size_t trimmed = end;
      while (trimmed > i && IsSpace(glyphs[trimmed - 1].codePoint)) --trimmed;
      if (trimmed == i) trimmed = end = next = j;  // only spaces before the break: split the word
      while (next < n && IsSpace(glyphs[next].codePoint)) ++next;
      emit(i, trimmed);
      if (next >= n) break;  // what is left are spaces at the break
      out.push_back('\n');
      ++lines;
      i = next;
    }
    if (!newline) break;
    out.push_back('\n');
    ++lines;
  }
  return lines;
}

}  // namespace engine
