// The library toolkit's extras at work: a text fitted to its box, shadow pulses out of a
// badge, lines that come and go, swatches picked and swapped, a permutation.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "scenes/sandbox/SandboxKit.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "scenes/sandbox/ScriptedInput.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

using vrel::Helper;

// Runs two independent timers, one for badge pulses and one for lines, and answers taps with Pick.
// It reaches the scene's objects through Refs that the builder fills in.
class HelpersShowcase : public engine::Component {
  ENGINE_COMPONENT(HelpersShowcase)
 public:
  engine::Ref<engine::GameObject> badge;
  engine::Ref<engine::GameObject> shadows;
  engine::Ref<engine::GameObject> swatches;
  engine::Ref<engine::Text> pickLabel;
  float pulseEvery = 1.5f;

  void Update() override {
    pulseClock_ += engine::Time::deltaTime();
    if (pulseClock_ >= pulseEvery) {
      // The clock restarts from zero and drops any overshoot, so pulses are at least pulseEvery
      // apart and drift with the frame length.
      pulseClock_ = 0;
      Pulse();
    }
    lineClock_ += engine::Time::deltaTime();
    if (lineClock_ >= 0.2f) {
      lineClock_ = 0;
      const float a = engine::Time::time() * 1.7f;
      // Each line starts at (0, -6.8) and ends on an ellipse around that point, 3.2 wide and 1
      // high to each side. The angle grows by 1.7 radians a second, or about 0.34 between lines,
      // so some 18 lines make one turn.
      Helper::DrawLine({0, -6.8f, 0}, {3.2f * std::cos(a), -6.8f + 1.f * std::sin(a), 0},
                       engine::Color::Hex(0xffc857), nullptr, 1.2f);
    }
    if (engine::Input::GetMouseButtonDown(0)) Pick();
  }

 private:
  void Pulse() {
    // Both objects are needed, the badge as the source and the other to hold the shadows; if
    // either is gone the pulse is skipped.
    if (badge.Get() && shadows.Get()) Helper::ShadowEffect(badge.Get(), shadows.Get(), 2.2f, 0.9f, 3);
  }
  // The last swatch is never picked; the first two change places on every pick.
  void Pick() {
    engine::GameObject* row = swatches.Get();
    // The swap below takes children 0 and 1, so a row with fewer than two is left alone.
    if (!row || row->transform().childCount() < 2) return;
    // All swatches go back to normal size first, so only the newest pick stands out.
    for (engine::GameObject* child : row->transform().children()) child->transform().SetLocalScale({1, 1, 1});
    // The pick comes before the swap, so it is drawn from the row as it was. A null result is
    // allowed for: nothing grows and the label says "none".
    engine::GameObject* picked = Helper::GetRandomChild(row);
    if (picked) picked->transform().SetLocalScale({1.35f, 1.35f, 1});
    Helper::SwapObject(row->transform().GetChild(0)->gameObject(), row->transform().GetChild(1)->gameObject());
    ++picks_;
    if (engine::Text* t = pickLabel.Get())
      t->text = "pick " + std::to_string(picks_) + ": " + (picked ? picked->name() : std::string("none")) +
                "  (never the last)";
  }

  // Starting at 1.2 against an interval of 1.5 brings the first pulse after 0.3 seconds instead of
  // a full wait.
  float pulseClock_ = 1.2f;
  float lineClock_ = 0;
  int picks_ = 0;
};

}  // namespace

void BuildHelpersScene(engine::Engine& e, bool autoplay) {
  SandboxKit::AddCamera(e);
  engine::GameObject* canvas = SandboxKit::AddCanvas(e);
  SandboxKit::AddTitle(e, canvas, "Helper extras", "GetSuitString, ShadowEffect, DrawLine, Permutation");

  const std::string sentence =
      "Words are fitted to the box one line at a time: Supercalifragilisticexpialidocious is wider than the box "
      "and stands alone.";
  SandboxKit::AddImage(e, canvas, "box", "ui/panel.png", {0, -320}, {460, 300}, engine::Color::Hex(0x2b3a4c));
  // The text box is 400 by 280 on a panel of 460 by 300 with the same centre, which leaves a
  // margin of 30 at the sides and 10 above and below.
  engine::Text* fitted = SandboxKit::AddLabel(e, canvas, "fitted", "", {0, -320}, {400, 280}, 36);
  fitted->alignment = engine::TextAnchor::UpperLeft;
  fitted->horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // only our breaks
  // The label itself is passed in to be measured against, so its size and font must be set before
  // this call. A later change to either would need the string fitted again.
  fitted->text = Helper::GetSuitString(fitted, sentence);

  engine::GameObject* shadows = e.CreateGameObject("shadows", canvas);
  auto* shadowRect = shadows->AddComponent<engine::RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch this holder over the whole canvas.
  shadowRect->SetAnchors({0, 0}, {1, 1});
  shadowRect->sizeDelta = {0, 0};
  engine::UiImage* badge =
      SandboxKit::AddImage(e, canvas, "badge", "ui/badge.png", {0, -640}, {160, 160}, engine::Color::Hex(0x2bb3c0));

  engine::GameObject* row = e.CreateGameObject("swatches", canvas);
  auto* rowRect = row->AddComponent<engine::RectTransform>();
  rowRect->anchorMin = rowRect->anchorMax = {0.5f, 1.f};
  rowRect->anchoredPosition = {0, -860};
  rowRect->sizeDelta = {600, 120};
  // These become the object names, which Pick prints in its label; the names and colors are
  // matched by index.
  const char* names[] = {"red", "green", "blue", "last"};
  const uint32_t colors[] = {0xe4572e, 0x76b041, 0x2e86de, 0x888888};
  for (int i = 0; i < 4; ++i) {
    // Centres fall at -225, -75, 75 and 225, even about the row's middle with gaps of 50 between
    // the discs. The y of -60 is half the row's height of 120.
    engine::UiImage* swatch = SandboxKit::AddImage(e, row, names[i], "ui/disc.png", {-225.f + 150.f * i, -60},
                                                   {100, 100}, engine::Color::Hex(colors[i]));
    swatch->raycastTarget = false;
  }
  engine::Text* pickLabel =
      SandboxKit::AddLabel(e, canvas, "pick", "tap: a random swatch, the first two swap", {0, -960}, {700, 50}, 26);

  std::vector<char> abc = {'a', 'b', 'c'};
  std::string perms = "Permutation(abc):";
  for (const std::string& p : Helper::Permutation(abc)) perms += " " + p;
  SandboxKit::AddLabel(e, canvas, "perms", perms, {0, -1030}, {700, 50}, 28);

  auto* show = canvas->AddComponent<HelpersShowcase>();
  show->badge = badge->gameObject()->Self();
  show->shadows = shadows->Self();
  show->swatches = row->Self();
  show->pickLabel = pickLabel->Self<engine::Text>();

  if (!autoplay) return;
  auto* hand = e.CreateGameObject("Autoplay")->AddComponent<ScriptedInput>();
  // Taps fall every 0.7 seconds from 0.4 to 3.9. As loopLength stays 0, the script starts over one
  // second after the last tap, at 4.9.
  for (int i = 0; i < 6; ++i) hand->steps.push_back({0.4f + 0.7f * i, ScriptedInput::Action::Tap, {0.5f, 0.32f}});
  hand->loop = true;
}

}  // namespace orbit
