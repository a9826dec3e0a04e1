#include "engine/gfx/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace engine {

std::optional<FontFile> FontLocator::Find(std::string_view pattern) {
  if (!FcInit()) return std::nullopt;
  std::string text(pattern);
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
  if (!query) return std::nullopt;
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  if (!match) return std::nullopt;
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  if (result == FcResultMatch && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      file) {
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace engine
