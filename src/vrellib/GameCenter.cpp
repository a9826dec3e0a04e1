/*
 * Forwards sign-in, identity and achievement calls to the platform's game services, which are
 * looked up afresh on each call. When there are none, HasLogin is false and the user id and name
 * are empty strings.
 */
#include "vrellib/GameCenter.h"

#include "engine/services/IGameServices.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace vrel {
namespace {

engine::IGameServices* Services() { return engine::Services::Current().gameServices; }

}  // namespace

GameCenter* GameCenter::Instance() { return InitialisedInstance(); }

bool GameCenter::HasLogin() const {
  engine::IGameServices* s = Services();
  return s && s->HasLogin();
}

std::string GameCenter::UserID() const {
  engine::IGameServices* s = Services();
  return s ? s->UserId() : std::string();
}

std::string GameCenter::UserName() const {
  engine::IGameServices* s = Services();
  return s ? s->UserName() : std::string();
}

void GameCenter::Login(std::function<void(bool)> callback) {
  engine::IGameServices* s = Services();
  if (!s) {
    engine::LogWarning("GameCenter no game services");
    // This runs inside the call, before Login returns, so the caller must have its own state ready
    // beforehand. An empty callback is skipped.
    if (callback) callback(false);
    return;
  }
  s->Login(std::move(callback));
}

void GameCenter::ReportProgress(std::string id, std::function<void(bool)> callback) {
  engine::IGameServices* s = Services();
  if (!s) {
    engine::LogWarning("GameCenter no game services for " + id);
    return;
  }
  s->ReportProgress(id, 100.0, std::move(callback));
}

}  // namespace vrel
