#pragma once
// The main scene on a screen of a chosen shape: its own hidden window (so its own GL
// context), engine and scene, drawn headless. Set ORBIT_SHOTS to a folder to keep pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/Harness.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/ServiceHost.h"
#include "support/TempFolder.h"
#include "engine/gfx/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/gfx/UiFont.h"
#include "play/PlayFixture.h"
#include "scenes/MainScene.h"
#include "screens/UIController.h"

namespace scenetest {

struct Shape {
  int width, height;
};

class ShapedScene {
 public:
  // language: "en" or "zh"; empty takes the machine's.
  explicit ShapedScene(Shape s, std::string language = "")
      : shape(s),
        services(engine::ServiceHostDef{
            .assetsDir = playtest::AssetsDir(), .dataDir = temp.Path(), .language = std::move(language), .openUrls = false}),
        h(s.width, s.height) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowDef def;
    def.title = "shape";
    def.width = s.width;
    def.height = s.height;
    def.hidden = true;
    def.highDpi = false;
    window = engine::Window::Create(def);
    if (!window) return;
    playtest::DropProcessRecords();
    services.AttachTo(h.engine());
    if (!engine::RenderSystem::Get().Attach(window.get(), playtest::AssetsDir())) return;
    h.engine().RegisterScene(orbit::MainScene::kName, [this](engine::Engine& e) { scene = orbit::MainScene::BuildGame(e); });
    h.LoadScene(orbit::MainScene::kName);
    h.RunFrames(30);
    ui = orbit::UIController::Instance();
  }
  ~ShapedScene() {
    // The shared font's glyphs belong to this window's context, which goes with it.
    engine::UiFont::Release();
    playtest::DropProcessRecords();
  }
  bool Ready() const { return window && ui; }

  engine::Image Frame() {
    engine::Image shot;
    engine::RenderSystem::Get().RequestCapture([&](const engine::Image& img) { shot = img; });
    h.Step();
    return shot;
  }
  std::string Name() const { return std::to_string(shape.width) + "x" + std::to_string(shape.height); }
  void Keep(const engine::Image& shot, const std::string& what) const {
    if (const char* dir = std::getenv("ORBIT_SHOTS")) shot.SavePng(std::string(dir) + "/" + what + "_" + Name() + ".png");
  }
  // Every drawn widget's rectangle lies on the screen (a pixel's rounding allowed).
  void ExpectWidgetsOnScreen(const char* state) const {
    const float w = static_cast<float>(shape.width), hgt = static_cast<float>(shape.height);
    for (engine::Graphic* g : ui->gameObject()->GetComponentsInChildren<engine::Graphic>()) {
      if (!g->gameObject()->activeInHierarchy() || g->color.a <= 0) continue;
      engine::Rect r = g->GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= w + 1 && r.y + r.height <= hgt + 1)
          << Name() << " " << state << ": " << g->gameObject()->name() << " at " << r.x << "," << r.y << " size "
          << r.width << "x" << r.height;
    }
  }

  Shape shape;
  enginetest::TempFolder temp;
  engine::ServiceHost services;
  std::unique_ptr<engine::Window> window;  // outlives the engine that draws into it
  engine::Harness h;
  orbit::MainSceneObjects scene;
  orbit::UIController* ui = nullptr;
};

}  // namespace scenetest
