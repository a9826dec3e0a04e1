#include "engine/gfx/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace engine {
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

}  // namespace engine
