/*
 * Stores small values, reads JSON resources and reads or writes whole text files, using the
 * services current at each call. Value methods go through Store() and give the caller's default or
 * false when there is no settings store. File methods end in WriteWhole or ReadWhole, which log
 * failures. WriteString and ReadString take a relative path under the writable folder, while the
 * Force pair uses the path exactly as given. Text read from a file is decoded by its byte order
 * mark.
 */
#include "vrellib/GameIO.h"

#include <SDL_stdinc.h>

#include "engine/core/AtomicFile.h"
#include "engine/services/DataFolders.h"
#include "engine/services/Json.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/services/TextResources.h"

namespace vrel {
namespace {

// May return null, so each caller tests the pointer. The missing store is logged here on every
// call, and callers need not log it again.
engine::Settings* Store() {
  engine::Settings* s = engine::Services::Current().settings;
  if (!s) engine::LogError("GameIO no settings store");
  return s;
}

bool WriteWhole(const std::string& path, std::string_view content) {
  std::string error;
  if (engine::AtomicFile::Write(path, content, error)) return true;
  engine::LogError("GameIO write failed " + path + " (" + error + ")");
  return false;
}

// Both reads: nullopt with `missing` set when the file is not there.
std::optional<std::string> ReadWhole(const std::string& path, bool& missing) {
  std::string bytes;
  std::string error;
  if (!engine::AtomicFile::Read(path, bytes, error, missing)) {
    // A missing file is not logged here, because ReadString treats it as an ordinary empty result;
    // ReadStringForce checks the flag and logs it itself.
    if (!missing) engine::LogError("GameIO read failed " + path + " (" + error + ")");
    return std::nullopt;
  }
  std::optional<std::string> text = GameIO::DecodeText(std::move(bytes));
  if (!text) engine::LogError("GameIO cannot decode " + path);
  return text;
}

std::optional<std::string> Convert(std::string_view bytes, const char* from) {
  SDL_iconv_t cd = SDL_iconv_open("UTF-8", from);
  // SDL_iconv_open reports failure as -1, not null, so a plain null test would let a bad handle
  // through.
  if (cd == reinterpret_cast<SDL_iconv_t>(-1)) return std::nullopt;
  // Two bytes of UTF-16 make at most three of UTF-8, four of UTF-32 at most four.
  std::string text(bytes.size() * 2 + 4, '\0');
  // SDL_iconv advances these pointers and lowers both counts as it converts, so afterwards outLeft
  // is the unused part of the buffer.
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  char* out = text.data();
  size_t outLeft = text.size();
  const size_t result = SDL_iconv(cd, &in, &inLeft, &out, &outLeft);
  SDL_iconv_close(cd);
  // A cut-off last character (SDL_ICONV_EINVAL) is dropped; a malformed one fails the read.
  if (result == SDL_ICONV_ERROR || result == SDL_ICONV_EILSEQ || result == SDL_ICONV_E2BIG) return std::nullopt;
  // Cuts off the unused tail. "Hi" in UTF-16 is 4 bytes, giving a buffer of 12; 10 are left over,
  // so 2 remain.
  text.resize(text.size() - outLeft);
  return text;
}

}  // namespace

void GameIO::SetInt(std::string_view key, std::int32_t num) {
  if (engine::Settings* s = Store()) s->SetInt(key, num);
}

std::int32_t GameIO::GetInt(std::string_view key, std::int32_t defaultNum) {
  engine::Settings* s = Store();
  return s ? s->GetInt(key, defaultNum) : defaultNum;
}

std::int32_t GameIO::GetStoredInt(std::string_view key, std::int32_t defaultNum) {
  engine::Settings* s = Store();
  return s ? s->GetStoredInt(key, defaultNum) : defaultNum;
}

// Flags share the integer store as 1 and 0. GetBool reads any other nonzero number as true and an
// absent key as false.
void GameIO::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

bool GameIO::GetBool(std::string_view key) { return GetInt(key, 0) != 0; }

bool GameIO::SetString(std::string_view key, std::string_view value) {
  engine::Settings* s = Store();
  return s && s->SetString(key, value);
}

std::string GameIO::GetString(std::string_view key, std::string_view defaultString) {
  engine::Settings* s = Store();
  return s ? s->GetString(key, defaultString) : std::string(defaultString);
}

bool GameIO::Save() {
  engine::Settings* s = Store();
  return s && s->Save();
}

bool GameIO::SaveInBackground() {
  engine::Settings* s = Store();
  return s && s->SaveInBackground(engine::Services::Current().fileWriter);
}

std::optional<nlohmann::json> GameIO::LoadJsonInResources(std::string_view fileName) {
  engine::TextResources* resources = engine::Services::Current().textResources;
  if (!resources) {
    engine::LogError("GameIO no text resources for " + std::string(fileName));
    return std::nullopt;
  }
  std::optional<std::string> text = resources->Load(fileName);
  if (!text) return std::nullopt;  // logged by the resources
  engine::JsonParseResult parsed = engine::JsonParseTolerant(*text);
  if (!parsed) {
    engine::LogError("GameIO resource is not JSON " + std::string(fileName) + " (" + parsed.error + ")");
    return std::nullopt;
  }
  // The value is a member of a local, which a plain return would copy; the move avoids copying the
  // whole JSON tree.
  return std::move(parsed.value);
}

std::string GameIO::GetWritePath() {
  engine::DataFolders* folders = engine::Services::Current().folders;
  if (!folders) {
    engine::LogError("GameIO no data folders");
    // Empty stands for no folder. WriteString and ReadString stop on it, since joining it with "/"
    // and a name would point at the file system's root.
    return {};
  }
  return folders->WritablePath();
}

bool GameIO::WriteString(std::string_view path, std::string_view content) {
  if (!engine::DataFolders::IsSafeRelative(path)) {
    // The logged path ends at its first NUL byte; without one, find gives npos and the whole path
    // is shown.
    engine::LogWarning("GameIO refused path " + std::string(path.substr(0, path.find('\0'))));
    return false;
  }
  std::string folder = GetWritePath();
  if (folder.empty()) return false;
  return WriteWhole(folder + "/" + std::string(path), content);
}

bool GameIO::WriteStringForce(const std::string& path, std::string_view content) {
  return WriteWhole(path, content);
}

std::optional<std::string> GameIO::ReadString(std::string_view path) {
  if (!engine::DataFolders::IsSafeRelative(path)) {
    engine::LogWarning("GameIO refused path " + std::string(path.substr(0, path.find('\0'))));
    return std::nullopt;
  }
  std::string folder = GetWritePath();
  if (folder.empty()) return std::nullopt;
  bool missing = false;
  return ReadWhole(folder + "/" + std::string(path), missing);
}

std::optional<std::string> GameIO::ReadStringForce(const std::string& path) {
  bool missing = false;
  std::optional<std::string> text = ReadWhole(path, missing);
  // ReadWhole left this case silent, so it is logged here: a caller naming an exact path expects
  // the file to exist.
  if (missing) engine::LogError("GameIO no such file " + path);
  return text;
}

std::optional<std::string> GameIO::DecodeText(std::string bytes) {
  std::string_view b(bytes);
  if (b.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  // UTF-32 first: its little-endian mark begins like UTF-16's.
  if (b.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return Convert(b.substr(4), "UTF-32LE");
  // The explicit length 4 is needed because a view built from the bare literal would end at its
  // first zero byte, here at once, and an empty prefix matches every text.
  if (b.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return Convert(b.substr(4), "UTF-32BE");
  if (b.starts_with("\xFF\xFE")) return Convert(b.substr(2), "UTF-16LE");
  if (b.starts_with("\xFE\xFF")) return Convert(b.substr(2), "UTF-16BE");
  // Without a mark the bytes are returned unchanged and unchecked, taken to be UTF-8 already.
  return bytes;
}

}  // namespace vrel
