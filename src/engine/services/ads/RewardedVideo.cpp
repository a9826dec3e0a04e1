/*
 * Passes static calls to the running engine's HouseAdverts, looked up afresh each time, so no
 * state is kept here. The shorter overloads fill in an empty placement id, which stands for the
 * default placement, and empty options. With no engine, queries give a plain negative answer,
 * while Initialize and Show log an error.
 */
#include "engine/services/ads/RewardedVideo.h"

#include "engine/core/Log.h"
#include "engine/services/ads/HouseAdverts.h"

namespace engine {

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  // Reached only by a value outside the three enumerators, such as one cast from 7; the switch has
  // no default.
  return "?";
}

void RewardedVideo::Initialize(std::string_view gameId) {
  if (HouseAdverts* adverts = HouseAdverts::Current()) adverts->InitializeVideo(gameId);
  else LogError("ads: no engine, video not initialised " + std::string(gameId));
}

bool RewardedVideo::IsInitialized() {
  HouseAdverts* adverts = HouseAdverts::Current();
  return adverts && adverts->VideoInitialized();
}

bool RewardedVideo::IsReady() { return IsReady(std::string_view{}); }

bool RewardedVideo::IsReady(std::string_view placementId) {
  HouseAdverts* adverts = HouseAdverts::Current();
  return adverts && adverts->PlacementReady(placementId);
}

std::string RewardedVideo::GetPlacementState() { return GetPlacementState(std::string_view{}); }

std::string RewardedVideo::GetPlacementState(std::string_view placementId) {
  HouseAdverts* adverts = HouseAdverts::Current();
  return adverts ? adverts->PlacementState(placementId) : kNotAvailable;
}

void RewardedVideo::Show() { Show(std::string_view{}, ShowOptions{}); }
void RewardedVideo::Show(ShowOptions options) { Show(std::string_view{}, std::move(options)); }
void RewardedVideo::Show(std::string_view placementId) { Show(placementId, ShowOptions{}); }

void RewardedVideo::Show(std::string_view placementId, ShowOptions options) {
  // The options are moved all the way, so the callback is handed over without copying what it
  // captured.
  if (HouseAdverts* adverts = HouseAdverts::Current()) adverts->ShowVideo(placementId, std::move(options));
  else LogError("ads: no engine, video not shown " + std::string(placementId));
}

}  // namespace engine
