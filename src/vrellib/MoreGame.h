#pragma once
// The more-games button: fetches the list of our other games from the more-games server
// (cached as "moregame.json" in the writable folder), downloads each icon once into the
// writable folder, then shows the icons in turn, each growing in, staying three seconds
// and shrinking out, skipping this app's own entry. A tap opens the game's store page.
// Hidden until an icon shows; stays hidden in a debug build or with nothing to show.
#include <cstddef>
#include <atomic>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Sprite.h"
#include "vrellib/MoreGameConfig.h"

namespace engine {
class Button;
class UiImage;
}  // namespace engine

namespace vrel {

class MoreGame : public engine::Component {
  ENGINE_COMPONENT(MoreGame)
 public:
  static constexpr const char* kListFile = "moregame.json";
  static constexpr const char* kListPath = "moregame/moregame.json";
  static constexpr float kStartDelay = 0.4f;
  static constexpr float kScaleTime = 0.3f;
  static constexpr float kStaySeconds = 3.0f;
  static constexpr float kPauseSeconds = 0.5f;
  static constexpr const char* kClickEvent = "ClickMoreGame";
  // A button icon needs no more; a bigger picture is skipped rather than decoded.
  static constexpr int kMaxIconSide = 1024;
  // A list of a few hundred games is some tens of KB; a longer answer is refused as it comes.
  static constexpr std::size_t kMaxListBytes = 256 * 1024;

  // The most recently created button; cleared when it goes.
  static inline MoreGame* Instance = nullptr;
  // --moregame-server: replaces AppInfo's moregame_server for this run.
  static inline std::string serverOverride;

  std::optional<MoreGameConfig> more_config;
  float icon_scale = 1;
  std::map<std::string, engine::Sprite> load_sprites;
  engine::Ref<engine::UiImage> img;
  engine::Ref<engine::Button> button;
  int index = 0;
  std::string open_url;

  MoreGame();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool CallMethod(std::string_view method) override;

  void StartLoadImage();
  engine::Routine DownLoadMoreGameFile(MoreGameConfig config);
  engine::Routine LoadMoreGameImage();
  engine::Routine LoadSpritesAsny(std::vector<std::string> urls, std::function<void()> callback);
  engine::Routine LoadSpriteAsny(std::string key, std::string url, std::function<void()> callback);
  engine::Routine MoreGameAni();
  engine::Routine ScaleSmall(float scale_time);
  engine::Routine ScaleBig(float scale_time);
  void OnClickBtn();

  // The server's base address ending with "/": the override, else AppInfo's.
  static std::string ServerBaseUrl();

  // The fetched list is being parsed off the frame (tests wait for it in wall time).
  bool Parsing() const { return parsed_ && !parsed_->load(std::memory_order_acquire); }

 private:
  void SetScale(float t);
  std::shared_ptr<const std::atomic<bool>> parsed_;
  bool clickAttached_ = false;
};

}  // namespace vrel
