/*
 * Keeps a local player's id and achievement progress in memory, loaded once by the constructor and
 * written out whole when something changes. Login makes the id when there is none and opens the
 * gate that ReportProgress checks. Stores go straight to disk or through the attached writer, and
 * in that case a failed write is noticed only at a later store.
 */
#include "engine/services/internal/GameServices.h"

#include "engine/core/AtomicFile.h"
#include "engine/services/Json.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

// Builds "local-" plus 16 hex digits: four random values give four digits each, taken from their
// low 16 bits, lowest nibble first. A value ending in 0x1a2b adds "b2a1".
std::string NewLocalId() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "local-";
  for (int i = 0; i < 4; ++i) {
    unsigned value = random();
    for (int nibble = 0; nibble < 4; ++nibble) id += kHex[(value >> (nibble * 4)) & 15];
  }
  return id;
}

}  // namespace

GameServices::GameServices(const std::string& writableFolder, GameServicesDef def)
    : def_(std::move(def)), path_(writableFolder + "/" + kFileName) {
  Load();
}

void GameServices::Load() {
  std::string text;
  std::string error;
  bool missing = false;
  // A missing file stays silent, as on a first start; other read errors are logged. Either way the
  // id and progress stay empty.
  if (!AtomicFile::Read(path_, text, error, missing)) {
    if (!missing) LogError("gameservices unreadable " + path_ + " (" + error + ")");
    return;
  }
  JsonParseResult parsed = JsonParse(text);
  if (!parsed || !parsed.value->is_object()) {
    std::string moveError;
    // The next Store writes to this same path, so the damaged content has to be set aside first.
    std::string kept = AtomicFile::KeepAside(path_, moveError);
    LogError("gameservices damaged " + path_ + " (" + (parsed ? "not an object" : parsed.error) +
             "), kept as " + (kept.empty() ? moveError : kept));
    return;
  }
  const nlohmann::json& doc = *parsed.value;
  userId_ = JsonGet<std::string>(doc, "user_id", "");
  if (const nlohmann::json* achievements = JsonField(doc, "achievements");
      achievements && achievements->is_object()) {
    // Entries that are not numbers are skipped and the rest clamped: a stored 140 loads as 100.
    for (auto& [id, value] : achievements->items())
      if (value.is_number()) progress_[id] = std::clamp(value.get<double>(), 0.0, 100.0);
  }
}

bool GameServices::Store() {
  nlohmann::json doc = {{"user_id", userId_}, {"achievements", progress_}};
  if (writer_) {
    // The newest store is queued last, so it is the one left on disk; an older one that
    // failed is told once, when the next store comes.
    if (lastWrite_ && lastWrite_->IsDone() && !lastWrite_->Ok())
      LogError("gameservices save failed " + path_ + " (" + lastWrite_->Error() + ")");
    lastWrite_ = writer_->Write(path_, JsonWrite(doc, 1));
    // True means queued, not written, so ReportProgress tells its callback ok before the outcome
    // is known.
    return true;
  }
  std::string error;
  if (!AtomicFile::Write(path_, JsonWrite(doc, 1), error)) {
    LogError("gameservices save failed " + path_ + " (" + error + ")");
    return false;
  }
  return true;
}

void GameServices::Login(ResultCallback callback) {
  if (def_.offline) {
    // A failed login also ends an earlier sign-in, so reports are refused until a login succeeds.
    signedIn_ = false;
    Log("gameservices login failed: offline");
  } else {
    if (userId_.empty()) {
      userId_ = NewLocalId();
      // Stored at once so that the next start finds the same id; a failed store does not fail the
      // login.
      Store();
    }
    userName_ = def_.userName;
    signedIn_ = true;
    Log("gameservices login " + userId_);
  }
  if (callback) callback(signedIn_);
}

void GameServices::ReportProgress(std::string_view achievementId, double progress,
                                  ResultCallback callback) {
  bool ok = false;
  if (!signedIn_) {
    Log("gameservices report refused, not signed in " + std::string(achievementId));
  } else if (achievementId.empty() || !std::isfinite(progress)) {
    LogWarning("gameservices report refused " + std::string(achievementId));
  } else {
    // Progress only grows: reporting an unlocked achievement again changes nothing.
    double& stored = progress_[std::string(achievementId)];
    // With 40 stored, a report of 25 keeps 40 and skips the store, while 130 becomes 100 and is
    // stored.
    double grown = std::max(stored, std::clamp(progress, 0.0, 100.0));
    bool changed = grown != stored;
    stored = grown;
    ok = changed ? Store() : true;
    Log("gameservices progress " + std::string(achievementId) + " " +
        std::to_string(static_cast<int>(stored)) + (stored >= 100.0 ? " unlocked" : ""));
  }
  if (callback) callback(ok);
}

double GameServices::Progress(std::string_view achievementId) const {
  auto it = progress_.find(achievementId);
  return it == progress_.end() ? 0.0 : it->second;
}

bool GameServices::IsUnlocked(std::string_view achievementId) const {
  return Progress(achievementId) >= 100.0;
}

}  // namespace engine
