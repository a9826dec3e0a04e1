/*
 * Turns one base address into the full address of each rank server request by appending a fixed
 * path. The base is the override when one is set, otherwise the AppInfo setting, and both have
 * passed through Normalize. Only the override is stored, so each call works the base out again and
 * gives none when there is no usable one.
 */
#include "services/RankAddress.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "vrellib/AppInfo.h"

namespace orbit {

std::optional<std::string> RankAddress::Normalize(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://")) rest = url.substr(7);
  else if (url.starts_with("https://")) rest = url.substr(8);
  else return std::nullopt;
  // A host is needed, and nothing that could split the request line.
  if (rest.empty() || rest.front() == '/') return std::nullopt;
  // Paths are appended to the result, so a "?" or "#" in the base would swallow them into a query
  // or fragment. The cast matters where char is signed: bytes above 0x7f would turn negative and
  // be refused as control characters.
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f || ch == '?' || ch == '#') return std::nullopt;
  }
  std::string base(url);
  if (base.back() != '/') base += '/';
  return base;
}

bool RankAddress::SetOverride(std::string_view url) {
  if (url.empty()) {
    override_.reset();
    return true;
  }
  std::optional<std::string> base = Normalize(url);
  if (!base) return false;
  override_ = std::move(base);
  return true;
}

std::optional<std::string> RankAddress::Base() {
  if (override_) return override_;
  const vrel::AppInfo* info = vrel::AppInfo::Get();
  const std::string setting = info ? info->rank_server : std::string();
  std::optional<std::string> base = Normalize(setting);
  if (!base) {
    static engine::LogThrottle once(std::chrono::hours(24 * 365));
    once.Warning(setting.empty() ? "rank: no rank server set, no world rank"
                                 : "rank: rank_server is no http(s) address, no world rank: " + setting);
  }
  return base;
}

std::optional<std::string> RankAddress::UploadUrl() {
  std::optional<std::string> base = Base();
  if (!base) return std::nullopt;
  return *base + kUploadPath;
}

std::optional<std::string> RankAddress::TicketUrl() {
  std::optional<std::string> base = Base();
  if (!base) return std::nullopt;
  return *base + kTicketPath;
}

std::optional<std::string> RankAddress::StandingUrl(std::string_view id) {
  // Checked before Base(), so a bad id gives none without touching the setting or its log line.
  // The id "12_3" passes and ends the address as "standing?level=1&id=12_3"; "12-3" and an empty
  // id do not.
  if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; }))
    return std::nullopt;
  std::optional<std::string> base = Base();
  if (!base) return std::nullopt;
  return *base + kStandingPath + "?level=" + std::to_string(kLevel) + "&id=" + std::string(id);
}

std::optional<std::string> RankAddress::QueryUrl() {
  std::optional<std::string> base = Base();
  if (!base) return std::nullopt;
  return *base + kQueryPath;
}

}  // namespace orbit
