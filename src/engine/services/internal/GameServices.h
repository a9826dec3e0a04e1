#pragma once
// Desktop stand-in for the game-services SDK. The local user signs in at once (unless
// offline); the user and achievement progress are kept in gameservices.json.
#include "engine/services/IGameServices.h"

#include <map>
#include <memory>

#include "engine/services/FileWriter.h"

namespace engine {

struct GameServicesDef {
  bool offline = false;  // sign-in fails, as without a network or account
  std::string userName = "Player";
};

class GameServices : public IGameServices {
 public:
  static constexpr const char* kFileName = "gameservices.json";

  GameServices(const std::string& writableFolder, GameServicesDef def = {});

  // Callbacks run before these return.
  void Login(ResultCallback callback) override;
  bool HasLogin() const override { return signedIn_; }
  std::string UserId() const override { return signedIn_ ? userId_ : std::string(); }
  std::string UserName() const override { return signedIn_ ? userName_ : std::string(); }
  void ReportProgress(std::string_view achievementId, double progress,
                      ResultCallback callback) override;

  void SetOffline(bool offline) { def_.offline = offline; }
  // Stores through this writer's thread from now on (a report comes at game over, and an
  // fsynced write is a millisecond or more of that frame); null writes at once again.
  void WriteThrough(FileWriter* writer) { writer_ = writer; }
  double Progress(std::string_view achievementId) const;
  bool IsUnlocked(std::string_view achievementId) const;

 private:
  void Load();
  bool Store();

  GameServicesDef def_;
  std::string path_;
  bool signedIn_ = false;
  std::string userId_;  // made at the first sign-in, then kept
  std::string userName_;
  std::map<std::string, double, std::less<>> progress_;
  FileWriter* writer_ = nullptr;
  std::shared_ptr<const FileWriter::Job> lastWrite_;
};

}  // namespace engine
