#pragma once
// The rewarded-video SDK, static like the usual ones, served by the house adverts:
//   RewardedVideo::Initialize(gameId);
//   if (RewardedVideo::IsReady("rewardedVideo"))
//     RewardedVideo::Show("rewardedVideo", ShowOptions{.resultCallback = onResult});
// Initialize starts every placement filling; each is then "Waiting", then "Ready" or
// "NoFill" (asked again later). A shown placement refills once its card closes. The
// result callback runs exactly once per Show, from the engine's frame, never inside Show:
// Failed when nothing could be shown, Skipped or Finished when the player closed it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class ShowResult : uint8_t { Failed, Skipped, Finished };
const char* ShowResultName(ShowResult result);

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class RewardedVideo {
 public:
  static constexpr const char* kReady = "Ready";
  static constexpr const char* kWaiting = "Waiting";
  static constexpr const char* kNoFill = "NoFill";
  static constexpr const char* kNotAvailable = "NotAvailable";  // unknown, or not initialised
  static constexpr const char* kDisabled = "Disabled";

  // A second call is logged and changes nothing.
  static void Initialize(std::string_view gameId);
  static bool IsInitialized();
  // The default placement, or a named one.
  static bool IsReady();
  static bool IsReady(std::string_view placementId);
  static std::string GetPlacementState();
  static std::string GetPlacementState(std::string_view placementId);
  static void Show();
  static void Show(ShowOptions options);
  static void Show(std::string_view placementId);
  static void Show(std::string_view placementId, ShowOptions options);
};

}  // namespace engine
