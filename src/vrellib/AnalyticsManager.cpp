/*
 * Passes events and user details on to whichever services the current run offers, with Init
 * sending its start event through the same Log as later ones. The set of services is looked up
 * again on each call, so no service pointer is kept here that could outlive its run.
 */
#include "vrellib/AnalyticsManager.h"

#include "engine/services/IAnalytics.h"
#include "engine/services/ICustomEvents.h"
#include "engine/services/Services.h"
#include "vrellib/AppInfo.h"

namespace vrel {

AnalyticsManager* AnalyticsManager::GetInstance() { return InitialisedInstance(); }

void AnalyticsManager::Init() { Log("GameStart:" + StoreName()); }

std::string AnalyticsManager::StoreName() {
  const AppInfo* info = AppInfo::Get();
  // With no record the switch runs on Google, so a null info is not dereferenced.
  switch (info ? info->androidStore : AppInfo::AndroidStore::Google) {
    case AppInfo::AndroidStore::Google: return "Google";
    case AppInfo::AndroidStore::Taptap: return "Taptap";
    case AppInfo::AndroidStore::Smartism: return "Smartism";
    case AppInfo::AndroidStore::Cool: return "Cool";
    case AppInfo::AndroidStore::Amazon: return "Amazon";
  }
  // Reached only if androidStore holds a value outside the enumerators; a new store needs its own
  // case above or it is reported as Google.
  return "Google";
}

// A service missing from the run (a tool without services) is skipped silently: analytics
// calls have no result anyone waits for.
void AnalyticsManager::Log(std::string_view eventStr) {
  engine::Services& s = engine::Services::Current();
  if (s.customEvents) s.customEvents->Event(eventStr);
  if (s.analytics) s.analytics->LogEvent(eventStr);
}

void AnalyticsManager::SetUserID(std::string_view id) {
  engine::Services& s = engine::Services::Current();
  if (s.customEvents) s.customEvents->SetUserId(id);
  if (s.analytics) s.analytics->SetUserId(id);
}

void AnalyticsManager::SetUserProperty(std::string_view name, std::string_view value) {
  if (engine::IAnalytics* analytics = engine::Services::Current().analytics) analytics->SetUserProperty(name, value);
}

}  // namespace vrel
