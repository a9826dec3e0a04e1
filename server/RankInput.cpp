/*
 * Turns request text into checked values, or into a short reason for refusing it. ParseForm splits
 * and decodes the text into pairs, TakeFields sorts the pairs into the fields a request may have,
 * and the field checks then run on the decoded text. The parsers for uploads, tickets and rank
 * queries stop at the first failure, so the reason names one problem even when there are more.
 */
#include "RankInput.h"

#include <charconv>

namespace orbit::server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding for one name or one value: "+" is a space and "%41" is the byte 4 * 16 + 1
// = 65, "A". An escape can yield any byte, zero and controls included, so the result still needs
// its field's own check.
std::optional<std::string> DecodeFormPart(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both hex digits must lie inside the text: "%41" passes, "%4" is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

bool IsPlayerId(std::string_view text) {
  if (text.empty() || text.size() > RankLimits::MAX_ID_LENGTH) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t low, std::int64_t high) {
  // 18 digits always fit in 64 bits; longer texts are refused before conversion.
  if (text.empty() || text.size() > 18) return std::nullopt;
  // from_chars would take a leading minus, so the digits are checked first. Leading zeros are
  // accepted: "007" is 7.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ParseForm(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Without this an empty text would count as one pair lacking "=" and fail. It is a valid form
  // with no fields.
  if (text.empty()) return pairs;
  std::size_t start = 0;
  // The bound includes text.size(), so a trailing "&" leaves one more, empty pair to look at, and
  // "a=1&" is refused. For "a=1" the next start is 4, past the size of 3, and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // Decoding comes after the split, so an escaped "&" or "=" inside a value stays data. Just the
    // first "=" separates; later ones belong to the value.
    auto name = DecodeFormPart(pair.substr(0, eq));
    auto value = DecodeFormPart(pair.substr(eq + 1));
    if (!name || !value || name->empty()) return std::nullopt;
    pairs.emplace_back(std::move(*name), std::move(*value));
    start = end + 1;
  }
  return pairs;
}

namespace {

// The install key: what the game makes once, 32 hex digits; anything of its kind is taken.
bool IsInstallKey(std::string_view text) {
  if (text.size() < 16 || text.size() > RankLimits::MAX_KEY_LENGTH) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// Fills the named slots from the form, each field once; an unnamed field is refused.
std::string TakeFields(const std::vector<std::pair<std::string, std::string>>& form,
                       std::initializer_list<std::pair<const char*, const std::string**>> slots) {
  // The slots end up pointing at strings inside the form, so the form must outlive them and must
  // not change while they are in use. A slot that is already set is how a repeated field is
  // noticed.
  for (const auto& [name, value] : form) {
    const std::string** slot = nullptr;
    for (const auto& [slotName, where] : slots)
      if (name == slotName) slot = where;
    if (!slot) return "unknown field";
    if (*slot) return "repeated field " + name;
    *slot = &value;
  }
  return {};
}

}  // namespace

// The proof outputs are written before the other fields are checked, so they may be set even when
// the upload is refused. The key output is written once all checks have passed.
Parsed<Submission> ParseUpload(std::string_view body, std::string* proof, bool* hasProof, std::string* keyOut) {
  auto form = ParseForm(body);
  if (!form) return {std::nullopt, "malformed form"};
  const std::string* id = nullptr;
  const std::string* score = nullptr;
  const std::string* level = nullptr;
  const std::string* key = nullptr;
  if (hasProof) *hasProof = false;
  // The proof comes last, after the three fields every client sends (and the key).
  if (proof && form->size() >= 4 && form->back().first == "proof") {
    *proof = std::move(form->back().second);
    if (hasProof) *hasProof = true;
    // The proof has to leave the form here: TakeFields has no slot for it and would refuse it as
    // unknown. A proof anywhere but last meets that refusal.
    form->pop_back();
  }
  if (std::string error = TakeFields(*form, {{"id", &id}, {"score", &score}, {"level", &level}, {"key", &key}});
      !error.empty())
    return {std::nullopt, error};
  if (!id || !score || !level) return {std::nullopt, "missing field"};
  if (!IsPlayerId(*id)) return {std::nullopt, "bad id"};
  auto scoreValue = ParseDecimal(*score, 0, RankLimits::MAX_SCORE);
  if (!scoreValue) return {std::nullopt, "bad score"};
  auto levelValue = ParseDecimal(*level, RankLimits::MIN_LEVEL, RankLimits::MAX_LEVEL);
  if (!levelValue) return {std::nullopt, "bad level"};
  // A key that is present but empty fails here, being shorter than 16 characters. A client without
  // a key must leave the field out.
  if (key && !IsInstallKey(*key)) return {std::nullopt, "bad key"};
  // A caller that passes no place for the key gets the same answer as for a field that doesn't
  // exist, instead of having the key silently dropped.
  if (key && !keyOut) return {std::nullopt, "unknown field"};
  if (keyOut) *keyOut = key ? *key : std::string();
  return {Submission{*id, *scoreValue, static_cast<int>(*levelValue)}, {}};
}

// Has no slots for score or proof, so an upload body sent here is refused as having an unknown
// field. A missing key becomes an empty string in the result.
Parsed<TicketRequest> ParseTicketRequest(std::string_view body) {
  auto form = ParseForm(body);
  if (!form) return {std::nullopt, "malformed form"};
  const std::string* id = nullptr;
  const std::string* level = nullptr;
  const std::string* key = nullptr;
  if (std::string error = TakeFields(*form, {{"id", &id}, {"level", &level}, {"key", &key}}); !error.empty())
    return {std::nullopt, error};
  if (!id || !level) return {std::nullopt, "missing field"};
  if (!IsPlayerId(*id)) return {std::nullopt, "bad id"};
  auto levelValue = ParseDecimal(*level, RankLimits::MIN_LEVEL, RankLimits::MAX_LEVEL);
  if (!levelValue) return {std::nullopt, "bad level"};
  if (key && !IsInstallKey(*key)) return {std::nullopt, "bad key"};
  return {TicketRequest{*id, static_cast<int>(*levelValue), key ? *key : std::string()}, {}};
}

Parsed<int> ParseQueryLevel(std::string_view target) {
  std::size_t mark = target.find('?');
  if (mark == std::string_view::npos) return {std::nullopt, "missing level"};
  std::string_view query = target.substr(mark + 1);
  // Removes one extra mark: "?" + "?level=1" becomes "level=1". With a third mark the field name
  // would be "?level", which is refused as unknown.
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  auto form = ParseForm(query);
  if (!form) return {std::nullopt, "malformed query"};
  const std::string* level = nullptr;
  for (const auto& [name, value] : *form) {
    if (name != "level") return {std::nullopt, "unknown query field"};
    if (level) return {std::nullopt, "repeated level"};
    level = &value;
  }
  if (!level) return {std::nullopt, "missing level"};
  auto value = ParseDecimal(*level, RankLimits::MIN_LEVEL, RankLimits::MAX_LEVEL);
  if (!value) return {std::nullopt, "bad level"};
  return {static_cast<int>(*value), {}};
}

}  // namespace orbit::server
