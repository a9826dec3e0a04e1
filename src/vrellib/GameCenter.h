#pragma once
// Sign-in to the platform's game services and achievements. The achievement ids are
// settings of the build; callers pass them.
#include <functional>
#include <string>

#include "vrellib/NormalSingleton.h"

namespace vrel {

class GameCenter : public NormalSingleton<GameCenter> {
 public:
  // Made on first access, which activates the game services.
  static GameCenter* Instance();
  void Init() {}

  bool HasLogin() const;
  std::string UserID() const;
  std::string UserName() const;
  // callback(success) when the sign-in ends; without game services at once with false.
  void Login(std::function<void(bool)> callback);
  // Reports 100 percent for the achievement, which unlocks it; callback may be empty.
  void ReportProgress(std::string id, std::function<void(bool)> callback);

};

}  // namespace vrel
