#pragma once
// The game-services SDK as the game sees it: sign-in of the local user and achievements.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class IGameServices {
 public:
  using ResultCallback = std::function<void(bool success)>;
  virtual ~IGameServices() = default;
  // Ends with callback(success); an empty callback is skipped.
  virtual void Login(ResultCallback callback) = 0;
  virtual bool HasLogin() const = 0;
  virtual std::string UserId() const = 0;
  virtual std::string UserName() const = 0;
  // progress in percent; 100 unlocks the achievement.
  virtual void ReportProgress(std::string_view achievementId, double progress,
                              ResultCallback callback) = 0;
};

}  // namespace engine
