/*
 * Holds integers and strings in memory and mirrors them to one JSON file. The constructor loads
 * the file; setters then change values_ and set dirty_, while stored_ keeps what the disk is known
 * to hold. A save writes the whole store, either at once or as a job on the writer's thread.
 * CollectBackground picks up that job's outcome later, so a failed background write comes to light
 * only on a following save or stored read.
 */
#include "engine/services/Settings.h"

#include "engine/services/Json.h"
#include "engine/core/Log.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

namespace engine {

Settings::Settings(std::string folder, std::string fileName)
    : folder_(std::move(folder)), path_(folder_ + "/" + fileName) {
  Load();
}

void Settings::Load() {
  std::string text;
  std::string error;
  bool missing = false;
  // A missing file leaves the store empty and saving allowed; any other read failure falls through
  // to the keep-aside step below.
  if (!AtomicFile::Read(path_, text, error, missing)) {
    if (missing) return;  // first start
  } else {
    JsonParseResult parsed = JsonParse(text);
    if (!parsed) {
      error = parsed.error;
    } else if (!parsed.value->is_object()) {
      error = "not an object";
    } else {
      std::map<std::string, Value, std::less<>> loaded;
      for (auto& [key, v] : parsed.value->items()) {
        // The parser types non-negative integers as unsigned and negative ones as signed, so each
        // needs its own range check: -5 takes the second branch, 5 the third, and 3000000000
        // exceeds 2147483647 and is skipped.
        if (v.is_string()) {
          loaded.emplace(key, v.get<std::string>());
        } else if (v.is_number_integer() && !v.is_number_unsigned() &&
                   v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                   v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
          loaded.emplace(key, static_cast<std::int32_t>(v.get<std::int64_t>()));
        } else if (v.is_number_unsigned() &&
                   v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
          loaded.emplace(key, static_cast<std::int32_t>(v.get<std::uint64_t>()));
        } else {
          // One odd value (a float from another build) must not cost the player the rest.
          LogWarning("settings skipped key " + JsonWrite(key) + " in " + path_ + " (not a 32-bit integer or string)");
        }
      }
      values_ = std::move(loaded);
      stored_ = values_;
      return;
    }
  }
  // Reached for an unreadable file, bad JSON or a root that is not an object. Nothing clears
  // saveBlocked_ again, so a failed move stops both kinds of save for this instance's life.
  std::string moveError;
  keptAside_ = AtomicFile::KeepAside(path_, moveError);
  if (keptAside_.empty()) {
    saveBlocked_ = true;
    LogError("settings unreadable " + path_ + " (" + error + "), could not keep it aside (" +
             moveError + "); saving disabled");
  } else {
    LogError("settings unreadable " + path_ + " (" + error + "), kept as " + keptAside_);
  }
}

namespace {

template <class Map>
std::int32_t IntIn(const Map& values, std::string_view key, std::int32_t fallback) {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : fallback;
}

}  // namespace

std::int32_t Settings::GetInt(std::string_view key, std::int32_t fallback) const {
  return IntIn(values_, key, fallback);
}

// After loading 3 and setting 7, GetInt gives 7 and this gives 3 until a save succeeds.
std::int32_t Settings::GetStoredInt(std::string_view key, std::int32_t fallback) {
  CollectBackground(true);
  return IntIn(stored_, key, fallback);
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void Settings::SetInt(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Variants compare the held type first, so a stored string "5" differs from the integer 5 and
    // is replaced; an equal value leaves dirty_ alone.
    if (it->second == Value(value)) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  dirty_ = true;
}

// Checks both strings before touching the map, so a refusal leaves the old value and dirty_ as
// they were.
bool Settings::SetString(std::string_view key, std::string_view value) {
  try {
    // The strict dump throws on invalid UTF-8 in the key or the value.
    (void)nlohmann::json(std::string(key)).dump();
    (void)nlohmann::json(std::string(value)).dump();
  } catch (const nlohmann::json::exception&) {
    LogWarning("settings refused non-UTF-8 string for key " + JsonWrite(std::string(key)));
    return false;
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* s = std::get_if<std::string>(&it->second); s && *s == value) return true;
    it->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
  dirty_ = true;
  return true;
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::Delete(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

std::string Settings::Serialise() const {
  // Starting from an object makes an empty store write {} rather than null, which Load would
  // reject.
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (const auto* i = std::get_if<std::int32_t>(&v))
      doc[key] = *i;
    else
      doc[key] = std::get<std::string>(v);
  }
  return JsonWrite(doc, 1);
}

void Settings::CollectBackground(bool wait) {
  // The local reference keeps the job readable after background_ is reset.
  std::shared_ptr<const FileWriter::Job> job = background_;
  if (!job) return;
  while (wait && !job->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!job->IsDone()) return;
  background_.reset();
  if (job->Ok()) {
    stored_ = std::move(backgroundValues_);
    return;
  }
  LogError("settings save failed " + path_ + " (" + job->Error() + ")");
  // SaveInBackground cleared this when it queued the write, so a failure has to set it again.
  dirty_ = true;
}

bool Settings::Save() {
  // A write still queued would land after this one and put older values back.
  CollectBackground(true);
  if (saveBlocked_) {
    LogError("settings save skipped " + path_ + " (damaged file still in place)");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::string error;
  if (!AtomicFile::Write(path_, Serialise(), error, beforeRename_)) {
    LogError("settings save failed " + path_ + " (" + error + ")");
    return false;
  }
  dirty_ = false;
  stored_ = values_;
  return true;
}

bool Settings::SaveInBackground(FileWriter* writer) {
  if (!writer) return Save();
  // Takes a finished job's outcome without waiting. A job still running is replaced by the new one
  // below, which carries the whole store, and its own outcome is no longer looked at.
  CollectBackground(false);
  if (saveBlocked_) {
    LogError("settings save skipped " + path_ + " (damaged file still in place)");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // Writes run in the order queued, so the newest store is the one left on disk.
  background_ = writer->Write(path_, Serialise());
  // Matches the text just queued; values_ may change again before the job ends.
  backgroundValues_ = values_;
  dirty_ = false;
  return true;
}

bool Settings::SaveIfDirty() {
  // Waiting comes first because a failed background write sets dirty_ again.
  CollectBackground(true);
  return dirty_ ? Save() : true;
}

}  // namespace engine
