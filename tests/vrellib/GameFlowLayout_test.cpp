// The generic game state manager, the phone-or-pad layout components and their presets as
// data, the follow camera, the layer scaler and the library's effect switcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "vrellib/BaseEffect.h"
#include "vrellib/BaseGameManager.h"
#include "vrellib/CameraConfig.h"
#include "vrellib/CameraFollow2D.h"
#include "vrellib/EffectController.h"
#include "vrellib/LayoutPresets.h"
#include "vrellib/Native2DLayerScaler.h"
#include "vrellib/PositionConfig.h"
#include "vrellib/ScaleConfig.h"

using namespace engine;
using State = vrel::BaseGameManager::State;

namespace {

// Records each hook by name in the order it is called, so comparing the whole vector catches a
// missing hook, an extra one and a wrong order alike.
class CountingManager : public vrel::BaseGameManager {
  ENGINE_COMPONENT(CountingManager)
 public:
  std::vector<std::string> hooks;
  void OnPreStart() override { hooks.push_back("PreStart"); }
  void OnLevelStart() override { hooks.push_back("LevelStart"); }
  void OnLevelFinish() override { hooks.push_back("LevelFinish"); }
  void OnLevelFail() override { hooks.push_back("LevelFail"); }
};

TEST(BaseGameManager, EachChangeRaisedOnceWithItsHookAndNoneForTheSameState) {
  Harness h;
  auto* gm = h.engine().CreateGameObject("gm")->AddComponent<CountingManager>();
  std::vector<std::pair<State, State>> raised;
  // The event passes the new state first and the old one second, and the pairs keep that order.
  gm->on_game_state_change.Add([&](State s, State old) { raised.emplace_back(s, old); });
  gm->InitData();  // a second time: still one handler
  gm->GameState(State::Home);
  gm->GameState(State::Home);
  gm->GameState(State::LevelStart);
  // Three calls give two changes: the second Home equals the current state and raises nothing. The
  // last pair is therefore LevelStart with Home as the old state.
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1], std::make_pair(State::LevelStart, State::Home));
  // Home has no hook, so a single entry is left. A handler added twice by InitData would put
  // "LevelStart" here twice.
  EXPECT_EQ(gm->hooks, std::vector<std::string>{"LevelStart"});

  struct Case {
    State state;
    const char* hook;  // null: none
  };
  // The rows run on from LevelStart, and neighbouring rows differ. A row equal to the state before
  // it would call no hook and fail. Home must stay last, because the check after the loop expects
  // it.
  const Case cases[] = {{State::PreStart, "PreStart"},       {State::LevelFail, "LevelFail"},
                        {State::LevelFinish, "LevelFinish"}, {State::ModeSelect, nullptr},
                        {State::None, nullptr},              {State::Home, nullptr}};
  for (const Case& c : cases) {
    gm->hooks.clear();
    gm->GameState(c.state);
    EXPECT_EQ(gm->hooks, c.hook ? std::vector<std::string>{c.hook} : std::vector<std::string>{})
        << static_cast<int>(c.state);
  }
  EXPECT_EQ(gm->GameState(), State::Home);
}

// The handler that turns a state change into a hook has to belong to the instance. One that still
// pointed at the template or at a sibling would leave a's list empty or add a line to b's.
TEST(BaseGameManager, ACopyDoesNotCallTheOriginal) {
  Harness h;
  GameObject* templ = h.engine().CreateTemplate("gm");
  templ->AddComponent<CountingManager>();
  auto* a = h.engine().Instantiate(templ)->GetComponent<CountingManager>();
  auto* b = h.engine().Instantiate(templ)->GetComponent<CountingManager>();
  a->GameState(State::LevelStart);
  EXPECT_EQ(a->hooks.size(), 1u);
  EXPECT_TRUE(b->hooks.empty());
}

// Screen size is global, so the fixture reads it into width_ and height_ before a test body runs
// and puts it back in the destructor. Without that, a test which ends in Portrait or Pad would
// change the layout seen by later tests.
class LayoutTest : public testing::Test {
 protected:
  ~LayoutTest() override { Screen::SetSize(width_, height_); }
  // 720 / 1280 is 0.5625, the 9 x 16 phone shape; Pad's 768 / 1024 is 0.75, the 3 x 4 one.
  void Portrait() { Screen::SetSize(720, 1280); }
  void Pad() { Screen::SetSize(768, 1024); }
  // An inactive object, so the fields are set before its creation hook.
  template <class T>
  T* Make(const char* name, bool ui = false) {
    // The caller fills in the fields and then calls SetActive(true), which is when the component
    // reads them. With ui set, the RectTransform is already on the object by then.
    GameObject* go = h.engine().CreateGameObject(name);
    go->SetActive(false);
    if (ui) go->AddComponent<RectTransform>();
    return go->AddComponent<T>();
  }
  int width_ = Screen::width(), height_ = Screen::height();
  Harness h;
};

// Both passes share one harness, so the objects of the phone pass still exist under the same names
// during the pad pass. The checks use the returned pointers and don't look anything up by name.
TEST_F(LayoutTest, CameraPositionAndScaleFollowThePhoneOrPadRule) {
  for (bool phone : {true, false}) {
    SCOPED_TRACE(phone ? "9 x 16" : "3 x 4");
    // The shape has to be set before the objects are activated, since the components choose their
    // value then.
    phone ? Portrait() : Pad();
    auto* config = Make<vrel::CameraConfig>("camera");
    auto* camera = config->gameObject()->AddComponent<Camera>();
    config->phone_and_pad = {5, 6};
    config->gameObject()->SetActive(true);
    // No frame runs between activation and this check: the size must be applied by the activation
    // itself.
    EXPECT_FLOAT_EQ(camera->orthographicSize, phone ? 5 : 6);

    auto* ui = Make<vrel::PositionConfig>("button", true);
    ui->phone_pos = {10, 20};
    ui->pad_pos = {30, 40};
    ui->gameObject()->SetActive(true);
    EXPECT_EQ(ui->GetComponent<RectTransform>()->anchoredPosition, phone ? Vector2(10, 20) : Vector2(30, 40));

    auto* world = Make<vrel::PositionConfig>("sprite");
    // The configured positions have only x and y, so the depth of 7 has to survive both passes.
    world->transform().SetLocalPosition({0, 0, 7});
    world->phone_pos = {1, 2};
    world->pad_pos = {3, 4};
    world->gameObject()->SetActive(true);
    EXPECT_EQ(world->transform().localPosition(), phone ? Vector3(1, 2, 7) : Vector3(3, 4, 7));
    world->transform().SetLocalPosition({-5, -6, 7});
    // Save works the other way, from the transform into the field of the current shape. On the
    // phone pass phone_pos becomes (-5, -6) while pad_pos keeps (3, 4); on the pad pass the roles
    // change.
    world->Save();
    EXPECT_EQ(phone ? world->phone_pos : world->pad_pos, Vector2(-5, -6));
    EXPECT_EQ(phone ? world->pad_pos : world->phone_pos, phone ? Vector2(3, 4) : Vector2(1, 2));

    auto* scale = Make<vrel::ScaleConfig>("logo");
    scale->phone_scale = {2, 2, 1};
    scale->pad_scale = {0.5f, 0.5f, 1};
    scale->gameObject()->SetActive(true);
    // The scale is read after one frame, unlike the camera size and the positions above.
    h.Step();
    EXPECT_EQ(scale->transform().localScale(), phone ? Vector3(2, 2, 1) : Vector3(0.5f, 0.5f, 1));
  }
}

TEST_F(LayoutTest, FollowKeepsItsFirstFrameDistanceAndTheLayerScalerFollowsTheCanvas) {
  GameObject* player = h.engine().CreateGameObject("player");
  player->transform().SetPosition({1, 2, 0});
  auto* follow = Make<vrel::CameraFollow2D>("camera");
  follow->transform().SetPosition({0, 5, -10});
  follow->player = player->Self();
  follow->gameObject()->SetActive(true);
  // The distance is taken in this first frame: (0, 5, -10) minus (1, 2, 0) is (-1, 3, -10). The
  // player may move only afterwards, or the distance would be a different one.
  h.Step();
  player->transform().SetPosition({4, -3, 2});
  h.Step();
  // Player (4, -3, 2) plus the distance (-1, 3, -10) gives (3, 0, -8), so depth follows as well as
  // x and y.
  EXPECT_EQ(follow->transform().position(), Vector3(3, 0, -8));

  Portrait();
  auto* canvas = h.engine().CreateGameObject("Canvas")->AddComponent<Canvas>();
  Screen::SetSize(360, 640);  // half the reference: half a pixel per canvas unit
  auto* scaler = Make<vrel::Native2DLayerScaler>("layer");
  scaler->referenceCanvas = canvas->Self<Canvas>();
  scaler->gameObject()->SetActive(true);
  h.Step();
  // 360 of 720 pixels makes the canvas factor 0.5, and the expected layer scale is a hundred times
  // that.
  EXPECT_NEAR(scaler->transform().localScale().x, 50, 1e-3f);
}

TEST_F(LayoutTest, PresetsApplyAndAnUnknownLayoutKeepsTheDefaultWithOneLine) {
  Portrait();
  GameObject* cam = h.engine().CreateGameObject("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 8;
  GameObject* logo = h.engine().CreateGameObject("logo");
  logo->transform().SetLocalPosition({0, 0, 3});
  // The number of values depends on the layout: one for the camera, two for a position, three for
  // a scale. The unknown layout stands second, so the entries after it show that a bad one is
  // skipped without ending the list.
  const char* presets = R"([
    {"object": "Main Camera", "layout": "CameraConfig", "phone": 7, "pad": 6},
    {"object": "logo", "layout": "TabletConfig", "phone": [9, 9], "pad": [9, 9]},
    {"object": "logo", "layout": "PositionConfig", "phone": [1, 2], "pad": [3, 4]},
    {"object": "logo", "layout": "ScaleConfig", "phone": [2, 2, 1], "pad": [1, 1, 1]}
  ])";
  {
    LogCapture log;
    // The result counts the entries applied: four in the list less the unknown one.
    EXPECT_EQ(vrel::LayoutPresets::Apply(h.engine(), presets), 3);
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("TabletConfig")) << log.Text();
  }
  EXPECT_FLOAT_EQ(camera->orthographicSize, 7);
  // x and y come from the phone pair, z is the 3 set before. The (9, 9) of the unknown layout must
  // not show up here.
  EXPECT_EQ(logo->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(logo->transform().localScale(), Vector3(2, 2, 1));

  struct Bad {
    const char* text;
    int applied;
  };
  // In order: an unknown layout, an object that isn't in the scene, a number where a pair is
  // needed, an object in place of the list, and text that doesn't parse. A failure gives 0 and one
  // log line, not an exception.
  const Bad bad[] = {
      {R"([{"object": "logo", "layout": "Nothing"}])", 0},
      {R"([{"object": "nobody", "layout": "PositionConfig", "phone": [0, 0], "pad": [0, 0]}])", 0},
      {R"([{"object": "logo", "layout": "PositionConfig", "phone": 1, "pad": [0, 0]}])", 0},
      {R"({"not": "an array"})", 0},
      {"not json at all", 0},
  };
  for (const Bad& b : bad) {
    LogCapture log;
    EXPECT_EQ(vrel::LayoutPresets::Apply(h.engine(), b.text), b.applied) << b.text;
    EXPECT_EQ(log.Count(), 1) << b.text << ": " << log.Text();
    // The position left by the good list serves as the witness, so a row that wrote half its
    // values before failing would be noticed.
    EXPECT_EQ(logo->transform().localPosition(), Vector3(1, 2, 3)) << "unchanged by " << b.text;
  }
}

TEST(LibraryEffectController, DrivesTheBaseEffectOnItsObject) {
  Harness h;
  GameObject* cam = h.engine().CreateGameObject("Main Camera");
  auto* effect = cam->AddComponent<vrel::BaseEffect>();
  auto* controller = cam->AddComponent<vrel::EffectController>();
  controller->gray_material = std::make_shared<Material>();
  // The controller has found the BaseEffect beside it by the end of this frame; ChangeEffect comes
  // after it because it works on that effect.
  h.Step();
  EXPECT_EQ(controller->effect.Get(), effect);
  controller->ChangeEffect(vrel::EffectController::EffectType::Gray);
  EXPECT_EQ(effect->curMaterial, controller->gray_material);
  EXPECT_EQ(controller->m_effect_type, vrel::EffectController::EffectType::Gray);
  // The gray material is still set from the call before, so the null checks show that a value of 9
  // clears the effect and doesn't just leave it alone.
  controller->ChangeEffect(static_cast<vrel::EffectController::EffectType>(9));
  EXPECT_EQ(effect->curMaterial, nullptr);
  EXPECT_EQ(effect->curShader, nullptr);
}

}  // namespace
