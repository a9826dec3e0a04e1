#pragma once
// The persistent key-value store of 32-bit integers and strings.
// Writes stay in memory until Save; the store file is replaced atomically.
#include "engine/core/AtomicFile.h"
#include "engine/services/FileWriter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Settings {
 public:
  static constexpr const char* kDefaultFileName = "settings.json";

  // Loads folder/fileName. A damaged file is kept aside and the store starts empty.
  explicit Settings(std::string folder, std::string fileName = kDefaultFileName);
  // Does not save: an instance that dies before Save loses its pending writes.
  ~Settings() = default;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The stored value, or `fallback` when the key is absent or holds the other type.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;
  void SetInt(std::string_view key, std::int32_t value);
  // Strings must be valid UTF-8 (the file is JSON); others are refused with a log line.
  bool SetString(std::string_view key, std::string_view value);
  bool Has(std::string_view key) const;
  // What the file holds as far as this store knows: the value loaded or last saved, before
  // writes that are still pending or whose save failed. Waits for a background write.
  std::int32_t GetStoredInt(std::string_view key, std::int32_t fallback);
  void Delete(std::string_view key);

  // Writes the whole store now. false (one log line) on failure; the writes stay pending.
  bool Save();
  // The store is serialised now and written on the writer's thread, still replaced
  // atomically: a save at game over costs the frame no disk time. A failed write is found
  // by the next save (or SaveIfDirty), which writes again. Without a writer it is Save().
  bool SaveInBackground(FileWriter* writer);
  // For orderly shutdown: saves only when something changed since the last save.
  bool SaveIfDirty();
  bool IsDirty() const { return dirty_; }

  const std::string& FilePath() const { return path_; }
  // Where a damaged store was moved at start, or empty.
  const std::string& KeptAsidePath() const { return keptAside_; }
  void SetBeforeRenameHook(AtomicFile::BeforeRenameHook hook) { beforeRename_ = std::move(hook); }

 private:
  using Value = std::variant<std::int32_t, std::string>;
  void Load();
  std::string Serialise() const;
  // Takes the outcome of the last background write, waiting for it when asked; a failed
  // one leaves the store dirty.
  void CollectBackground(bool wait);

  std::string folder_;
  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> stored_;      // as loaded or last saved
  std::map<std::string, Value, std::less<>> backgroundValues_;  // what the write under way holds
  bool dirty_ = false;
  // Set when a damaged file could not be moved away: saving would destroy the only copy.
  bool saveBlocked_ = false;
  std::string keptAside_;
  AtomicFile::BeforeRenameHook beforeRename_;
  std::shared_ptr<const FileWriter::Job> background_;  // the write under way, if any
};

}  // namespace engine
