/*
 * Turns level file text into piece records in stages: trailing commas are blanked, the JSON
 * library parses the result with comments ignored, and a chain of readers then descends from the
 * root to pieces, circles and spikes. Each reader lengthens the `where` prefix it hands down, so a
 * message names the exact spot. They share one `error` string, and the first fault stops the
 * descent. Parse fills a local list that it hands out only when every piece has passed, so a
 * caller never sees half a level.
 */
#include "level/LevelFileReader.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace orbit {
namespace {

using nlohmann::json;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// First index at or after i that is neither white space nor part of a comment.
size_t SkipBlanksAndComments(std::string_view s, size_t i) {
  // A comment that is never closed runs to the end of the text, so the result may equal s.size();
  // callers check that before indexing.
  while (i < s.size()) {
    if (IsBlank(s[i])) {
      ++i;
      continue;
    }
    // A slash that opens no comment stops the scan and is left where it is.
    if (s[i] != '/' || i + 1 >= s.size()) break;
    if (s[i + 1] == '/') {
      size_t end = s.find_first_of("\r\n", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// Our JSON library release has comments but no trailing-comma option, so a comma that
// closes a list or object becomes a blank (which keeps the parser's line and column right).
// A comma with nothing before it ("[,]") stays, for the parser to refuse.
std::string BlankTrailingCommas(std::string_view s) {
  std::string out(s);
  char last = 0;  // the last character outside white space and comments
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    // Strings are stepped over whole, so commas and slashes inside them stay untouched. A
    // backslash takes the next character with it, so an escaped quote does not end the string.
    if (c == '"') {
      ++i;
      while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
      ++i;
      last = c;
      continue;
    }
    if (c == '/') {
      size_t next = SkipBlanksAndComments(s, i);
      if (next > i) {
        i = next;
        continue;
      }
    }
    if (c == ',' && last != '[' && last != '{' && last != ',') {
      size_t next = SkipBlanksAndComments(s, i + 1);
      if (next < s.size() && (s[next] == ']' || s[next] == '}')) out[i] = ' ';
    }
    last = c;
    ++i;
  }
  return out;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// %g drops trailing zeros, so the limits read as "-1000 to 1000" in messages.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Each reader returns false with `error` set, prefixed by where in the file it is.
const json* Member(const json& object, const char* key, const std::string& where, std::string& error) {
  // The pointer returned leads into the parsed document and is good only while that document
  // lives.
  auto it = object.find(key);
  if (it == object.end()) {
    error = where + ": missing key " + Quoted(key);
    return nullptr;
  }
  return &*it;
}

const json* Container(const json& object, const char* key, json::value_t kind, const std::string& where,
                      std::string& error) {
  const json* v = Member(object, key, where, error);
  if (!v) return nullptr;
  if (v->type() != kind) {
    error = where + ": " + Quoted(key) + (kind == json::value_t::array ? " is not an array" : " is not an object");
    return nullptr;
  }
  return v;
}

bool ReadFloat(const json& object, const char* key, const std::string& where, float& out, std::string& error,
               float limit = LevelFileReader::kMaxExtent) {
  const json* v = Member(object, key, where, error);
  if (!v) return false;
  if (!v->is_number()) {
    error = where + ": " + Quoted(key) + " is not a number";
    return false;
  }
  // A number such as 1e39 fits a double but becomes infinite as a float; it is caught here, ahead
  // of the limit test, to get its own message.
  auto f = static_cast<float>(v->get<double>());
  if (!std::isfinite(f)) {
    error = where + ": " + Quoted(key) + " is out of float range";
    return false;
  }
  // The limit itself is allowed: 1000 passes for a position, 1000.5 does not.
  if (std::fabs(f) > limit) {
    error = where + ": " + Quoted(key) + " " + Num(f) + " is out of range (" + Num(-limit) + " to " + Num(limit) + ")";
    return false;
  }
  out = f;
  return true;
}

bool ReadPosition(const json& object, const std::string& where, engine::Vector2& out, std::string& error) {
  const json* p = Container(object, "Position", json::value_t::object, where, error);
  if (!p) return false;
  std::string inner = where + " \"Position\"";
  return ReadFloat(*p, "x", inner, out.x, error) && ReadFloat(*p, "y", inner, out.y, error);
}

bool ReadCircle(const json& c, const std::string& where, std::vector<CircleModel>& out, std::string& error) {
  if (!c.is_object()) {
    error = where + ": not an object";
    return false;
  }
  engine::Vector2 position;
  if (!ReadPosition(c, where, position, error)) return false;
  const json* t = Member(c, "Type", where, error);
  if (!t) return false;
  if (!t->is_string()) {
    error = where + ": \"Type\" is not a string";
    return false;
  }
  const auto& name = t->get_ref<const std::string&>();
  auto type = CircleModel::ParseType(name);
  if (!type) {
    error = where + ": unknown circle type " + Quoted(name);
    return false;
  }
  // Appended only after position and type have both been read, so the list holds no half-read
  // circle.
  out.emplace_back(position, *type);
  return true;
}

bool ReadSpike(const json& s, const std::string& where, std::vector<SpikeModel>& out, std::string& error) {
  if (!s.is_object()) {
    error = where + ": not an object";
    return false;
  }
  engine::Vector2 position;
  float scale = 0;
  if (!ReadPosition(s, where, position, error) ||
      !ReadFloat(s, "Scale", where, scale, error, LevelFileReader::kMaxScale))
    return false;
  // The sign is ignored here: -0.5 passes, while 0 and -0.005 are refused.
  if (std::fabs(scale) < LevelFileReader::kMinScale) {
    error = where + ": \"Scale\" " + Num(scale) + " is too small (below " + Num(LevelFileReader::kMinScale) + " either way)";
    return false;
  }
  out.emplace_back(position, scale);
  return true;
}

bool ReadPiece(const json& p, int index, LevelPieceModel& piece, std::string& error) {
  std::string where = "piece " + std::to_string(index);
  if (!p.is_object()) {
    error = where + ": not an object";
    return false;
  }
  // LevelLoader sorts its records by this index and finds taken pieces by it, so it must be unique
  // within the file.
  piece.levelPieceIndex = index;
  if (!ReadFloat(p, "TopBorder", where, piece.topBorderY, error)) return false;
  if (!ReadFloat(p, "BottomBorder", where, piece.bottomBorderY, error)) return false;
  // Equal borders are refused too: a piece needs some height.
  if (!(piece.bottomBorderY < piece.topBorderY)) {
    error = where + ": \"BottomBorder\" " + Num(piece.bottomBorderY) + " is not below \"TopBorder\" " +
            Num(piece.topBorderY);
    return false;
  }
  // Both lists are looked up before any entry is read, so a missing "Spikes" is reported ahead of
  // a bad circle.
  const json* circles = Container(p, "Circles", json::value_t::array, where, error);
  if (!circles) return false;
  const json* spikes = Container(p, "Spikes", json::value_t::array, where, error);
  if (!spikes) return false;
  for (size_t i = 0; i < circles->size(); ++i)
    if (!ReadCircle((*circles)[i], where + " circle " + std::to_string(i), piece.circles, error)) return false;
  for (size_t i = 0; i < spikes->size(); ++i)
    if (!ReadSpike((*spikes)[i], where + " spike " + std::to_string(i), piece.spikes, error)) return false;
  return true;
}

}  // namespace

std::optional<std::vector<LevelPieceModel>> LevelFileReader::Parse(std::string_view text, std::string& error) {
  error.clear();
  if (text.empty()) {
    error = "text is empty";
    return std::nullopt;
  }
  // The JSON library takes a NUL as the end of input, so without this test whatever follows one
  // could be dropped unnoticed.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "text holds a NUL byte at offset " + std::to_string(nul);
    return std::nullopt;
  }
  json root;
  try {
    // The library's base exception is caught because not every failure is a syntax error: a number
    // too large for a double, such as 1e400, raises a different type.
    root = json::parse(BlankTrailingCommas(text), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = "root is not an object";
    return std::nullopt;
  }
  const json* pieces = Container(root, "LevelPieces", json::value_t::array, "root", error);
  if (!pieces) return std::nullopt;
  // Sized up front so that each piece is filled in place at its own file position.
  std::vector<LevelPieceModel> models(pieces->size());
  for (size_t i = 0; i < pieces->size(); ++i)
    if (!ReadPiece((*pieces)[i], static_cast<int>(i), models[i], error)) return std::nullopt;
  return models;
}

}  // namespace orbit
