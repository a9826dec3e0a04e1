/*
 * Flies a probe upwards through box zones and logs the enter and exit events its detector passes
 * on. The detector's mask holds the circle layer alone, so contacts with other layers must not
 * reach the log. A second test copies the probe and checks which parts of the detector go along.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/app/Harness.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/Layers.h"
#include "play/TriggerDetector.h"

using namespace engine;
using orbit::TriggerDetector;

namespace {

class TriggerDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* go = h.engine().CreateGameObject("probe");
    go->AddComponent<CircleCollider2D>()->radius = 0.2f;
    // At 6 units a second the probe moves 0.1 units a frame, starting below the zones.
    go->AddComponent<Rigidbody2D>()->SetVelocity({0, 6});
    detector = go->AddComponent<TriggerDetector>();
    detector->_layerMask = orbit::Layers::Bit(orbit::Layers::kCircle);
    detector->TriggerEnterEvent.Add([this](Collider2D* c) { log.push_back("enter " + c->name()); });
    detector->TriggerExitEvent.Add([this](Collider2D* c) { log.push_back("exit " + c->name()); });
  }
  void Zone(const char* name, float y, int layer) {
    auto* go = h.engine().CreateGameObject(name);
    go->transform().SetPosition({0, y, 0});
    go->SetLayer(layer);
    go->AddComponent<BoxCollider2D>()->size = {3, 0.5f};
  }
  Harness h;
  TriggerDetector* detector = nullptr;
  std::vector<std::string> log;
};

TEST_F(TriggerDetectorTest, PassesContactsOnItsLayersOnly) {
  Zone("obstacle", 1, orbit::Layers::kObstacle);
  Zone("circle", 2, orbit::Layers::kCircle);
  h.RunFrames(45);  // 4.5 units: through both zones
  // The obstacle zone is crossed first, so a detector that ignored its mask would log four
  // entries.
  EXPECT_EQ(log, (std::vector<std::string>{"enter circle", "exit circle"}));
}

TEST_F(TriggerDetectorTest, ACopyKeepsTheMaskButNotTheSubscribers) {
  Zone("circle", 2, orbit::Layers::kCircle);
  GameObject* copy = h.engine().Instantiate(detector->gameObject(), Vector3{5, 0, 0}, Vector3{});
  auto* copied = copy->GetComponent<TriggerDetector>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->_layerMask, detector->_layerMask);
  // The handlers capture this fixture and write to its log, so a copy that kept them would add its
  // own contacts to the probe's.
  EXPECT_TRUE(copied->TriggerEnterEvent.Empty());
  EXPECT_TRUE(copied->TriggerExitEvent.Empty());
}

}  // namespace
