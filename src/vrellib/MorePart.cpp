/*
 * Builds the store links of a promoted game and decides whether its icon path may be used. The
 * path check walks the text once, testing characters and the parts between slashes, then looks at
 * the file ending.
 */
#include "vrellib/MorePart.h"

#include "vrellib/AppInfo.h"

namespace vrel {
namespace {

std::string AppleHost() {
  const AppInfo* info = AppInfo::Get();
  return info ? info->appleHost : AppInfo{}.appleHost;
}

// Spelled-out ranges keep the answer independent of the locale and refuse every non-ASCII byte.
bool PlainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

bool EndsWith(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = s[s.size() - end.size() + i];
    // Lowers just the tested text, so "A.PNG" matches ".png"; the ending itself must be given in
    // lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

}  // namespace

std::string MorePart::APPLE_STORE_URL() const { return "itms-apps://" + AppleHost() + "/app/id" + apple_id; }
std::string MorePart::PLAYSTORE_LINK() const { return "market://details?id=" + package_name; }

bool MorePart::IsSafeUrl(std::string_view url, std::string& why) {
  if (url.empty()) {
    why = "empty";
    return false;
  }
  if (url.size() > kMaxUrlLength) {
    why = "longer than " + std::to_string(kMaxUrlLength) + " characters";
    return false;
  }
  size_t partStart = 0;
  // Runs one step past the last character so that the final part, which no slash closes, is
  // checked as well.
  for (size_t i = 0; i <= url.size(); ++i) {
    if (i < url.size() && url[i] != '/') {
      if (!PlainChar(url[i])) {
        why = "a character other than letters, digits, '.', '_', '-' and '/'";
        return false;
      }
      continue;
    }
    const std::string_view part = url.substr(partStart, i - partStart);
    // A leading, doubled or trailing slash shows up as an empty part. In "a/../b.png" the slash at
    // index 4 closes "..", and the path is refused.
    if (part.empty() || part == "." || part == "..") {
      why = "an empty, '.' or '..' part";
      return false;
    }
    partStart = i + 1;
  }
  if (!EndsWith(url, ".png") && !EndsWith(url, ".jpg") && !EndsWith(url, ".jpeg")) {
    why = "not a .png, .jpg or .jpeg name";
    return false;
  }
  return true;
}

}  // namespace vrel
