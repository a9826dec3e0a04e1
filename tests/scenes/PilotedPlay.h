#pragma once
// The main scene played by the pilot: after each frame, a tap whenever the pilot says a tap
// now lands on a circle above. Counts what a climb is measured by.
#include <string>

#include "engine/app/Harness.h"
#include "engine/core/Screen.h"
#include "level/LevelLoader.h"
#include "level/LevelPieceController.h"
#include "play/ArrowController.h"
#include "play/Pilot.h"
#include "scenes/MainScene.h"

namespace scenetest {

struct PilotedPlay {
  engine::Harness& h;
  orbit::MainSceneObjects& scene;
  orbit::Pilot pilot{};
  float dt = 1.f / 60.f;
  int frames = 0;
  int taps = 0;
  int piecesLaidOut = 0;  // on top of the column, after the first three
  int layoutFrames = 0;   // frames in which a piece went on top
  const orbit::LevelPieceController* highest = nullptr;
  float highestY = -1e9f;

  bool Crashed() const { return scene.arrow->ArrowState() == orbit::ArrowController::State::DEAD; }

  // One frame; true when a piece went on top of the column in it.
  bool Step() {
    h.Step(dt);
    ++frames;
    return CountLayout();
  }
  // The tap lands in the next frame, which launches at the angle the pilot looked at.
  void TapIfThePilotSaysSo() {
    if (!pilot.ShouldTap(*scene.arrow)) return;
    h.Tap({static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2});
    ++taps;
  }
  bool Frame() {
    bool laidOut = Step();
    TapIfThePilotSaysSo();
    return laidOut;
  }
  // Plays until `pieces` more pieces went on top, the plane crashed or maxFrames ran out.
  bool Climb(int pieces, int maxFrames) {
    int goal = piecesLaidOut + pieces;
    for (int i = 0; i < maxFrames && piecesLaidOut < goal && !Crashed(); ++i) Frame();
    return piecesLaidOut >= goal;
  }
  std::string Where() const {
    return "after " + std::to_string(piecesLaidOut) + " pieces, " + std::to_string(taps) + " taps, plane at y " +
           std::to_string(scene.arrow->transform().position().y);
  }

 private:
  bool CountLayout() {
    const auto& live = scene.level->loadedLevelPieces;
    if (live.empty()) return false;
    const orbit::LevelPieceController* top = live.back().Get();
    if (!top) return false;
    float y = top->transform().position().y;
    if (top == highest && y == highestY) return false;
    bool higher = y > highestY;
    highest = top;
    highestY = y;
    if (!higher || frames <= 1) return false;
    ++piecesLaidOut;
    ++layoutFrames;
    return true;
  }
};

}  // namespace scenetest
