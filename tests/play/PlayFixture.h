#pragma once
// A headless engine with a fresh writable folder and the services the play code uses.
// Process-wide records and caches are dropped before and after each test so none leaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Assets.h"
#include "engine/app/Harness.h"
#include "engine/services/ServiceHost.h"
#include "engine/core/Time.h"
#include "support/TempFolder.h"
#include "progress/GameData.h"
#include "vrellib/TextureCache.h"

namespace playtest {

inline std::string AssetsDir() {
  const char* root = std::getenv("ORBIT_ASSETS");
  return root ? root : "assets";
}

inline void DropProcessRecords() {
  orbit::GameData::ResetInstance();
  vrel::TextureCache::ResetInstance();
  engine::Assets::ClearCache();
}

class PlayTest : public ::testing::Test {
 protected:
  explicit PlayTest(std::string assets = AssetsDir())
      : assetsDir(std::move(assets)),
        services(engine::ServiceHostDef{.assetsDir = assetsDir, .dataDir = temp.Path(), .openUrls = false}) {
    engine::Assets::SetRoot(assetsDir);
    DropProcessRecords();
    services.AttachTo(h.engine());  // web requests (file:// images) are polled by the frames
  }
  ~PlayTest() override {
    DropProcessRecords();
    engine::Assets::SetRoot(AssetsDir());
    engine::Time::SetTimeScale(1);
  }

  static constexpr float kDt = 1.f / 60.f;

  enginetest::TempFolder temp;
  std::string assetsDir;
  engine::ServiceHost services;
  engine::Harness h;
};

}  // namespace playtest
