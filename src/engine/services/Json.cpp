#include "engine/services/Json.h"

namespace engine {
namespace {

JsonParseResult Parse(std::string_view text, bool ignoreComments) {
  JsonParseResult result;
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    result.error = "NUL byte at offset " + std::to_string(nul);
    return result;
  }
  try {
    result.value = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, ignoreComments);
  } catch (const nlohmann::json::exception& e) {
    result.error = e.what();
  }
  return result;
}

// Index just past the comment starting at i, or i when there is none.
size_t SkipComment(std::string_view t, size_t i) {
  if (i + 1 >= t.size() || t[i] != '/') return i;
  if (t[i + 1] == '/') {
    size_t end = t.find('\n', i + 2);
    return end == std::string_view::npos ? t.size() : end + 1;
  }
  if (t[i + 1] == '*') {
    size_t end = t.find("*/", i + 2);
    return end == std::string_view::npos ? t.size() : end + 2;
  }
  return i;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonParseResult JsonParse(std::string_view text) { return Parse(text, false); }

JsonParseResult JsonParseTolerant(std::string_view text) {
  // nlohmann 3.11 (Debian 12) reads comments but has no switch for trailing commas.
  std::string cleaned = StripTrailingCommas(text);
  return Parse(cleaned, true);
}

std::string StripTrailingCommas(std::string_view text) {
  std::string out(text);
  char last = '\0';  // the last character outside whitespace and comments
  size_t i = 0;
  while (i < out.size()) {
    char c = out[i];
    if (c == '"') {
      ++i;
      while (i < out.size() && out[i] != '"') i += out[i] == '\\' ? 2 : 1;
      ++i;
      last = '"';
      continue;
    }
    if (c == '/') {
      size_t next = SkipComment(out, i);
      if (next != i) {
        i = next;
        continue;
      }
    }
    // Only a comma that follows a value is trailing; "[,]" and "[1,,]" stay errors.
    if (c == ',' && last != '\0' && last != ',' && last != '[' && last != '{' && last != ':') {
      size_t j = i + 1;
      while (j < out.size()) {
        if (IsSpace(out[j])) { ++j; continue; }
        size_t next = SkipComment(out, j);
        if (next == j) break;
        j = next;
      }
      // Blanked, not erased, so parse errors still point at the right offset.
      if (j < out.size() && (out[j] == ']' || out[j] == '}')) {
        out[i] = ' ';
        ++i;
        continue;
      }
    }
    if (!IsSpace(c)) last = c;
    ++i;
  }
  return out;
}

std::string JsonWrite(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* JsonField(const nlohmann::json& obj, std::string_view field) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(field);
  return it == obj.end() ? nullptr : &*it;
}

}  // namespace engine
