/*
 * Wraps a string to the width of a text's rectangle by putting line breaks at spaces.
 * GetSuitString reads the width and joins the pieces that PushOneLine cuts, which in turn measures
 * with GetTextWidth. Each piece but the last already ends in its own line break.
 */
#include "vrellib/Helper.h"

#include <string_view>

#include "engine/core/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace vrel {
namespace {

// Two spaces in a row give an empty word, so JoinFrom restores the remaining text exactly.
std::vector<std::string> SplitAtSpaces(const std::string& s) {
  std::vector<std::string> words;
  size_t start = 0;
  while (true) {
    size_t space = s.find(' ', start);
    if (space == std::string::npos) {
      words.push_back(s.substr(start));
      return words;
    }
    words.push_back(s.substr(start, space - start));
    start = space + 1;
  }
}

std::string JoinFrom(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

}  // namespace

float Helper::GetTextWidth(engine::Text* text_com, const std::string& text_str) {
  float width = 0;
  const std::string_view view = text_str;
  for (size_t at = 0; at < view.size();) width += text_com->CharacterAdvance(engine::Utf8::Next(view, at));
  return width;
}

// Each pass cuts one line and drops at least one word, so the loop ends. With a limit of 10 and
// characters 1 wide, "aaaa bbbb cccc" gives "aaaa bbbb " with a break, then "cccc".
void Helper::PushOneLine(engine::Text* text, std::string origin_str, std::vector<std::string>& list,
                         float LIMIT_WIDTH) {
  while (true) {
    if (GetTextWidth(text, origin_str) <= LIMIT_WIDTH) {
      list.push_back(std::move(origin_str));
      return;
    }
    const std::vector<std::string> words = SplitAtSpaces(origin_str);
    std::string line;
    size_t resume = 1;
    for (size_t i = 0; i < words.size(); ++i) {
      // The trailing space counts towards the width, so a word that exactly fills the limit is
      // treated as too wide here.
      std::string candidate = line + words[i] + " ";
      if (GetTextWidth(text, candidate) <= LIMIT_WIDTH) {
        line = std::move(candidate);
        continue;
      }
      if (i == 0) {
        // A word wider than the line: alone on its line, or the run would retry it for ever.
        if (words.size() == 1) {
          list.push_back(words[0]);
          return;
        }
        list.push_back(candidate + "\n");
        resume = 1;
      } else {
        list.push_back(line + "\n");
        resume = i;
      }
      break;
    }
    origin_str = JoinFrom(words, resume);
  }
}

std::string Helper::GetSuitString(engine::Text* text, const std::string& str) {
  // This is the only null check on the text; the helpers above use the pointer directly.
  if (!text) return str;
  const engine::RectTransform* rect = text->rectTransform();
  const float width = rect ? rect->rect().width : 0;
  std::vector<std::string> list;
  PushOneLine(text, str, list, width);
  std::string out;
  for (const std::string& line : list) out += line;
  return out;
}

}  // namespace vrel
