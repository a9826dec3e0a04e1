#pragma once
// One "process" of the game for tests: a service host on a temporary writable folder
// (and, when asked, a temporary read-only folder), with the library's plain-object
// singletons dropped on every start so each start loads afresh.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/GameCenter.h"
#include "vrellib/GameData.h"
#include "vrellib/GameIO.h"
#include "vrellib/LockManager.h"
#include "vrellib/TextureCache.h"

namespace vreltest {

class ServiceRun {
 public:
  struct Def {
    std::string language = "en";
    bool ownAssets = false;  // true: an empty read-only folder at AssetsDir(); else the game's assets
    bool gameServicesOffline = false;
  };

  ServiceRun() : ServiceRun(Def{}) {}
  explicit ServiceRun(Def def) : def_(std::move(def)) { Start(); }
  ~ServiceRun() { Stop(); }
  ServiceRun(const ServiceRun&) = delete;
  ServiceRun& operator=(const ServiceRun&) = delete;

  // Ends the run as an orderly quit does (pending writes saved) and starts a new one on the
  // same folders.
  void Restart() {
    Stop();
    Start();
  }

  engine::ServiceHost& host() { return *host_; }
  std::string DataDir() const { return tmp_ / "data"; }
  std::string AssetsDir() const { return tmp_ / "assets"; }
  const enginetest::TempFolder& tmp() const { return tmp_; }

 private:
  void Start() {
    ResetSingletons();
    engine::ServiceHostDef def;
    def.dataDir = DataDir();
    if (def_.ownAssets) {
      std::filesystem::create_directories(AssetsDir());
      def.assetsDir = AssetsDir();
    }
    def.language = def_.language;
    def.gameServicesOffline = def_.gameServicesOffline;
    def.openUrls = false;
    host_ = std::make_unique<engine::ServiceHost>(def);
  }
  void Stop() {
    host_.reset();
    ResetSingletons();
  }
  static void ResetSingletons() {
    vrel::GameData::ResetInstance();
    vrel::GameIO::ResetInstance();
    vrel::LockManager::ResetInstance();
    vrel::TextureCache::ResetInstance();
    vrel::AnalyticsManager::ResetInstance();
    vrel::GameCenter::ResetInstance();
  }

  Def def_;
  enginetest::TempFolder tmp_;
  std::unique_ptr<engine::ServiceHost> host_;
};

}  // namespace vreltest
