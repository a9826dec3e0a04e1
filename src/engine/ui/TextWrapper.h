#pragma once
// Greedy line breaking for UI text: lines break at '\n', at spaces (the space goes) and
// between two CJK characters; a word wider than the line breaks between characters.
#include <string>
#include <string_view>

namespace engine {

class Font;

class TextWrapper {
 public:
  // Writes text with a '\n' at every break into out (its capacity is reused) and returns the
  // number of lines. A maxWidth of 0 or less, or NaN, wraps only at '\n'.
  static int Wrap(Font& font, std::string_view text, float maxWidth, float size, float pixelsPerUnit,
                  std::string& out);
  // Han, kana, Hangul, CJK symbols and full-width forms: text without spaces between words.
  static bool IsCjk(char32_t codePoint);
};

}  // namespace engine
