#include "engine/gfx/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace engine {

std::optional<FontFile> FontLocator::Find(std::string_view pattern) {
  // A config of our own, destroyed after the lookup: fontconfig's process-wide one is never
  // freed and reads as a leak. Lookups happen once per font, at start-up.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  std::string text(pattern);
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
  if (!query) {
    FcConfigDestroy(config);
    return std::nullopt;
  }
  FcConfigSubstitute(config, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, query, &result);
  FcPatternDestroy(query);
  if (!match) {
    FcConfigDestroy(config);
    return std::nullopt;
  }
  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  if (result == FcResultMatch && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      file) {
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    found = FontFile{reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  FcConfigDestroy(config);
  return found;
}

}  // namespace engine
