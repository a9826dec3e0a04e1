/*
 * Decodes UTF-8 one code point at a time. Counting runs the same decoder, so each skipped
 * malformed byte counts as one, just as it is drawn.
 */
#include "engine/core/Utf8.h"

namespace engine {

char32_t Utf8::Next(std::string_view text, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int extra = 0;
  // min is the smallest value that needs the sequence's length: C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  char32_t cp = 0, min = 0;
  if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; min = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; min = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; min = 0x10000; }
  else { ++at; return kReplacement; }  // stray continuation byte or 0xF8..0xFF
  if (at + extra >= text.size()) {  // truncated at the end
    ++at;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = byte(at + i);
    if ((c & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    // E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += static_cast<size_t>(extra) + 1;
  return cp;
}

size_t Utf8::CountCodePoints(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) Next(text, at);
  return count;
}

}  // namespace engine
