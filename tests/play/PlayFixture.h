#pragma once
// A headless engine with a fresh writable folder and the services the play code uses.
// Process-wide records are dropped before and after each test so none leaks across.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Harness.h"
#include "engine/ServiceHost.h"
#include "engine/Time.h"
#include "engine/TempFolder.h"
#include "progress/GameData.h"

namespace playtest {

inline std::string AssetsDir() {
  const char* root = std::getenv("ORBIT_ASSETS");
  return root ? root : "assets";
}

class PlayTest : public ::testing::Test {
 protected:
  PlayTest()
      : services(engine::ServiceHostDef{.assetsDir = AssetsDir(), .dataDir = temp.Path(), .openUrls = false}) {
    orbit::GameData::ResetInstance();
  }
  ~PlayTest() override {
    orbit::GameData::ResetInstance();
    engine::Time::SetTimeScale(1);
  }

  static constexpr float kDt = 1.f / 60.f;

  enginetest::TempFolder temp;
  engine::ServiceHost services;
  engine::Harness h;
};

}  // namespace playtest
