#pragma once
// The library's facade over the stored settings and the text files of the writable
// data folder. Every operation is static; nothing here throws: an I/O failure gives an
// empty or false result and one log line.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vrellib/NormalSingleton.h"

namespace vrel {

class GameIO : public NormalSingleton<GameIO> {
 public:
  // Made on first use; no caller needs it, and Init does nothing.
  static GameIO* GetInstance() { return Instance(); }
  void Init() {}

  static void SetInt(std::string_view key, std::int32_t num);
  // The stored integer, or defaultNum when the key is absent or holds a string.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultNum);
  // The value the store's file holds (loaded or last saved), not one still pending.
  static std::int32_t GetStoredInt(std::string_view key, std::int32_t defaultNum);
  // Stored as 1 or 0; any stored integer other than 0 reads true.
  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key);
  // false (logged by the store) when value is not valid UTF-8.
  static bool SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultString);
  // Puts every pending write on disk now.
  static bool Save();
  // The same, written on the engine's file-writer thread so the frame does not wait for
  // the disk; the store is still replaced atomically, and a later Save waits for it.
  static bool SaveInBackground();

  // The text resource parsed with the tolerant reader; empty when missing or not JSON.
  static std::optional<nlohmann::json> LoadJsonInResources(std::string_view fileName);

  // The writable data folder without a trailing "/"; empty when there is none.
  static std::string GetWritePath();
  // path is relative to the writable folder and must stay inside it: "..", absolute
  // paths and the like are refused, since names may come from server data. The folder
  // of the file must exist already. The old content is replaced whole, atomically.
  static bool WriteString(std::string_view path, std::string_view content);
  // A full path, used unchanged.
  static bool WriteStringForce(const std::string& path, std::string_view content);
  // The whole text, or empty when the file does not exist (no log line).
  static std::optional<std::string> ReadString(std::string_view path);
  // A full path, used unchanged; a missing file is logged.
  static std::optional<std::string> ReadStringForce(const std::string& path);

  // Turns a file's bytes into UTF-8 text: a byte-order mark selects UTF-8, UTF-16 or
  // UTF-32 and is dropped; without one the bytes are taken as UTF-8.
  static std::optional<std::string> DecodeText(std::string bytes);
};

}  // namespace vrel
