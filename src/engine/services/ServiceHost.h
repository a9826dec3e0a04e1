#pragma once
// Owns one run's services (folders, store, text resources, web, host platform and the
// SDK stand-ins) and publishes them through Services::Current() for its lifetime.
#include <memory>
#include <string>

#include "engine/services/DataFolders.h"

namespace engine {

class Engine;
class Settings;
class TextResources;
class WebClient;
class FileWriter;
class HostPlatform;
class AnalyticsService;
class CustomEventService;
class GameServices;

struct ServiceHostDef {
  std::string assetsDir;
  std::string dataDir;
  std::string language;          // "", "en" or "zh"
  bool gameServicesOffline = false;
  bool openUrls = true;          // false: links are only logged (tests, headless runs)
};

class ServiceHost {
 public:
  explicit ServiceHost(const ServiceHostDef& def);
  ~ServiceHost();
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  // Web requests are polled by the engine once a frame.
  void AttachTo(Engine& engine);

  DataFolders& folders() { return folders_; }
  Settings& settings() { return *settings_; }
  TextResources& textResources() { return *text_; }
  WebClient& web() { return *web_; }
  FileWriter& fileWriter() { return *fileWriter_; }
  HostPlatform& host() { return *host_; }
  GameServices& gameServices() { return *gameServices_; }

 private:
  DataFolders folders_;
  // First, so it goes last: queued writes are finished after everything else has gone.
  std::unique_ptr<FileWriter> fileWriter_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<TextResources> text_;
  std::unique_ptr<WebClient> web_;
  std::unique_ptr<HostPlatform> host_;
  std::unique_ptr<AnalyticsService> analytics_;
  std::unique_ptr<CustomEventService> customEvents_;
  std::unique_ptr<GameServices> gameServices_;
  Engine* engine_ = nullptr;
};

}  // namespace engine
