// The more-games list from any text: a list or none, never a crash, and every entry kept
// has an icon path that stays inside the writable folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "vrellib/MoreGameConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<vrel::MoreGameConfig> config =
      vrel::MoreGameConfig::FromText(std::string(reinterpret_cast<const char*>(data), size));
  if (!config) return 0;
  if (config->all_parts.size() > vrel::MoreGameConfig::kMaxParts) std::abort();
  for (const vrel::MorePart& part : config->all_parts) {
    std::string why;
    if (!vrel::MorePart::IsSafeUrl(part.url, why) || part.url[0] == '/' ||
        part.url.find_first_of("\\%:") != std::string::npos)
      std::abort();
    // No part of the path leads up or stays put.
    for (size_t from = 0; from <= part.url.size();) {
      size_t to = part.url.find('/', from);
      if (to == std::string::npos) to = part.url.size();
      const std::string piece = part.url.substr(from, to - from);
      if (piece.empty() || piece == "." || piece == "..") std::abort();
      from = to + 1;
    }
    (void)part.PLAYSTORE_LINK();
    (void)part.APPLE_STORE_URL();
  }
  return 0;
}
