#include "engine/gfx/FontLocator.h"

#ifdef __EMSCRIPTEN__
#include <unistd.h>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// A browser has no fontconfig: the web build packs a Latin and a Chinese face at /fonts
// (web/pack-fonts.py), and the zh patterns ask for the second.
std::optional<FontFile> FontLocator::Find(std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;
  const bool chinese = pattern.find("lang=zh") != std::string_view::npos;
  std::string path = chinese ? "/fonts/zh.ttf" : "/fonts/latin.ttf";
  if (::access(path.c_str(), R_OK) != 0) return std::nullopt;
  return FontFile{path, 0};
}
#else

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

#endif

}  // namespace engine
