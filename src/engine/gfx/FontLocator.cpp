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

std::vector<std::optional<FontFile>> FontLocator::Find(std::span<const std::string> patterns) {
  std::vector<std::optional<FontFile>> found;
  for (const std::string& pattern : patterns) found.push_back(Find(std::string_view(pattern)));
  return found;
}

#else

namespace {

std::optional<FontFile> Match(FcConfig* config, const std::string& text) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
  if (!query) return std::nullopt;
  FcConfigSubstitute(config, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, query, &result);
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

}  // namespace

std::optional<FontFile> FontLocator::Find(std::string_view pattern) {
  const std::string text(pattern);
  return Find(std::span<const std::string>(&text, 1)).front();
}

std::vector<std::optional<FontFile>> FontLocator::Find(std::span<const std::string> patterns) {
  // A config of our own, destroyed after the lookups: fontconfig's process-wide one is never
  // freed and reads as a leak. Loading it costs tens of milliseconds at start-up, so once.
  std::vector<std::optional<FontFile>> found(patterns.size());
  if (patterns.empty()) return found;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  for (size_t i = 0; i < patterns.size(); ++i) found[i] = Match(config, patterns[i]);
  FcConfigDestroy(config);
  return found;
}

#endif

}  // namespace engine
