#pragma once
// The real main scene, headless, in a chosen device language, with helpers to press the
// screens' buttons the way a finger does and to record what a text shows over time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/PlayFixture.h"
#include "progress/GameData.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"
#include "vrellib/GameIO.h"

namespace screenstest {

// Every write to one text, with the game time of the frame it was made in. A marker put
// back after each frame makes a value written twice in a row show up twice.
class TextLog {
 public:
  struct Entry {
    double time;
    std::string text;
  };
  explicit TextLog(engine::Text* text) : text_(text) { Mark(); }
  void Poll() {
    if (!text_ || text_->text == kMark) return;
    entries.push_back({engine::Time::timeAsDouble(), text_->text});
    Mark();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.text);
    return out;
  }
  std::vector<Entry> entries;

 private:
  static constexpr const char* kMark = "\x01";
  void Mark() {
    if (text_) text_->text = kMark;
  }
  engine::Text* text_;
};

class ScreensTest : public ::testing::Test {
 protected:
  explicit ScreensTest(std::string language = "en")
      : services(engine::ServiceHostDef{.assetsDir = playtest::AssetsDir(),
                                        .dataDir = temp.Path(),
                                        .language = std::move(language),
                                        .openUrls = false}) {
    engine::Assets::SetRoot(playtest::AssetsDir());
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
  }
  ~ScreensTest() override {
    playtest::DropProcessRecords();
    engine::Time::SetTimeScale(1);
  }

  void Load() {
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) { scene = orbit::MainScene::Populate(e); });
    h.LoadScene(orbit::MainScene::kName);
    h.Step();
    ui = orbit::UIController::Instance();
    ASSERT_NE(ui, nullptr);
  }
  // The progress record as a player with this much progress starts it.
  static void SetProgress(int progress) {
    vrel::GameIO::SetInt(orbit::GameData::progress_key, progress);
    orbit::GameData::ResetInstance();
  }
  static engine::Vector2 CentreOf(const engine::Component* c) {
    engine::Rect r = c->GetComponent<engine::RectTransform>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // A finger's tap: down in the next frame, up (the click) in the one after.
  void TapAt(engine::Vector2 screen) {
    h.Tap(screen);
    h.RunFrames(2);
  }
  void Press(const engine::Component* button) { TapAt(CentreOf(button)); }
  engine::Button* ButtonAt(const char* path) const {
    engine::Transform* t = ui->transform().Find(path);
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
  }
  static bool Active(const engine::GameObject* g) { return g && g->activeInHierarchy(); }
  template <class T>
  static bool Active(const engine::Ref<T>& r) {
    if constexpr (std::is_same_v<T, engine::GameObject>) return Active(r.Get());
    else return r && Active(r->gameObject());
  }

  enginetest::TempFolder temp;
  engine::ServiceHost services;
  engine::Harness h;
  orbit::MainSceneObjects scene;
  orbit::UIController* ui = nullptr;
};

}  // namespace screenstest
