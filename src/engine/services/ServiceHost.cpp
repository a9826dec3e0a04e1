/*
 * Builds one run's services, publishes raw pointers to them in the process-wide Services, and
 * clears that table on destruction. Settings, analytics, custom events and game services are given
 * the same writable folder, and the host platform borrows the settings. Attaching to an engine is
 * a separate step that adds the web client as a system.
 */
#include "engine/services/ServiceHost.h"

#include "engine/services/internal/AnalyticsService.h"
#include "engine/services/internal/CustomEventService.h"
#include "engine/core/Engine.h"
#include "engine/services/FileWriter.h"
#include "engine/services/internal/GameServices.h"
#include "engine/services/HostPlatform.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/services/TextResources.h"
#include "engine/services/WebClient.h"

namespace engine {

ServiceHost::ServiceHost(const ServiceHostDef& def)
    : folders_(DataFolders::Resolve(DataFoldersDef{def.assetsDir, def.dataDir})) {
  const std::string& writable = folders_.WritablePath();
  settings_ = std::make_unique<Settings>(writable);
  text_ = std::make_unique<TextResources>(folders_);
  WebClientDef web;
  web.readOnlyFolder = folders_.ReadOnlyPath();
  web_ = std::make_unique<WebClient>(web);
  fileWriter_ = std::make_unique<FileWriter>();
  HostPlatformDef host;
  host.languageOverride = def.language;
  // The replacement reports success, so OpenUrl returns true for an allowed link though nothing
  // was opened.
  if (!def.openUrls) host.openUrl = [](const std::string& url) {
    Log("open url (not opened in this run): " + url);
    return true;
  };
  host_ = std::make_unique<HostPlatform>(*settings_, host);
  analytics_ = std::make_unique<AnalyticsService>(writable);
  customEvents_ = std::make_unique<CustomEventService>(writable);
  gameServices_ = std::make_unique<GameServices>(writable, GameServicesDef{def.gameServicesOffline, "Player"});
  // The writer is declared before the game services, so it outlives this raw pointer.
  gameServices_->WriteThrough(fileWriter_.get());
  Services& s = Services::Current();
  s.folders = &folders_;
  s.settings = settings_.get();
  s.textResources = text_.get();
  s.web = web_.get();
  s.fileWriter = fileWriter_.get();
  s.host = host_.get();
  s.analytics = analytics_.get();
  s.customEvents = customEvents_.get();
  s.gameServices = gameServices_.get();
}

ServiceHost::~ServiceHost() {
  // engine_ is not owned; it is used only while it is still the current engine.
  if (engine_ && Engine::Current() == engine_) engine_->RemoveSystem(web_.get());
  // Settings does not save in its own destructor, so pending writes must go out here.
  settings_->SaveIfDirty();
  Services::Current() = Services{};
}

void ServiceHost::AttachTo(Engine& engine) {
  engine_ = &engine;
  engine.AddSystem(web_.get());
}

}  // namespace engine
