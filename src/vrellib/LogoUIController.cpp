/*
 * Start settles which scene comes next and launches ShowAni, which waits 0.3 s, gives analytics
 * the user id, waits one more second and loads that scene.
 */
#include "vrellib/LogoUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "vrellib/AdsManager.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/AppInfo.h"
#include "vrellib/GameData.h"

namespace vrel {

void LogoUIController::Start() {
  AdsManager::GetInstance();
  // An empty name would load nothing: the editor's scene stays then.
  if (const AppInfo* info = AppInfo::Get()) {
    if (!info->first_scene_name.empty()) next_scene_name = info->first_scene_name;
    else engine::LogWarning("LogoUIController: AppInfo names no first scene, keeping " + next_scene_name);
  }
  // Started after the name is settled, since ShowAni reads next_scene_name when its waits are
  // over.
  StartCoroutine("ShowAni", ShowAni());
}

engine::Routine LogoUIController::ShowAni() {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForSeconds{kFirstWait};
  AdsManager::GetInstance();
  GameData* data = GameData::GetInstance();
  // Set before the scene change, so the id is already with analytics when the next scene starts.
  AnalyticsManager::GetInstance()->SetUserID(data->GetUserId());
  co_await engine::WaitForSeconds{kSecondWait};
  gameObject()->engine().LoadScene(next_scene_name);
}

}  // namespace vrel
