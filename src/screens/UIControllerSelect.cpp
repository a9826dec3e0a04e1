// Plane and effect selection and the unlock message of UIController.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTweens.h"
#include "play/ArrowController.h"
#include "play/SoundManager.h"
#include "progress/GameData.h"
#include "screens/EffectController.h"
#include "screens/UIController.h"
#include "vrellib/Helper.h"

namespace orbit {
namespace {

// Opening shrinks the panel body from three times its size to 1; closing grows it from 1 to 4. The
// closing fade (0.2 s) is shorter than the growth (0.3 s), so the backing has gone before the
// panel is switched off.
constexpr float kOpenScale = 3;
constexpr float kOpenSeconds = 0.4f;
constexpr float kCloseScale = 4;
constexpr float kCloseSeconds = 0.3f;
constexpr float kCloseFadeSeconds = 0.2f;
// The unlock notice pops in, holds long enough to be read and heard, then fades.
constexpr float kUnlockPopFrom = 0.6f;
constexpr float kUnlockPopSeconds = 0.25f;
constexpr float kUnlockHoldSeconds = 2.2f;
constexpr float kUnlockFadeSeconds = 0.5f;

// A null or childless object gives null, so callers can pass a reference's Get() straight in and
// test only the result.
engine::GameObject* FirstChild(engine::GameObject* obj) {
  if (!obj || obj->transform().childCount() == 0) return nullptr;
  return obj->transform().GetChild(0)->gameObject();
}

// The image that fades as the panel closes: on the first child of the panel body.
engine::UiImage* BackingImage(engine::GameObject* body) {
  engine::GameObject* first = FirstChild(body);
  return first ? first->GetComponent<engine::UiImage>() : nullptr;
}

}  // namespace

// The choice is stored before MarkChoices runs, because the mark is placed from what GameData
// holds, not from id.
void UIController::OnChosePlane(int id) {
  engine::Log("id:" + std::to_string(id));
  GameData::GetInstance()->SetChoosePlane(id);
  if (ArrowController* arrow = ArrowController::Instance()) arrow->ChangeSprite(id);
  MarkChoices();
}

// Reads the choices back from GameData and EffectController, so it can be called after any change.
// Planes count from 1 and effects from 0: a stored plane 3 marks slot 2, while effect type 3 marks
// tile 3. A plane's mark is looked up on the slot's first child, an effect's on the tile itself.
void UIController::MarkChoices() {
  auto mark = [](engine::Transform& choice, bool on) {
    if (engine::Transform* check = choice.Find(kCheckmarkName)) check->gameObject()->SetActive(on);
  };
  if (engine::RectTransform* planes = plane_contain.Get()) {
    const int chosen = GameData::GetInstance()->ChoosePlane();
    const auto& children = planes->transform().children();
    for (size_t k = 0; k < children.size(); ++k) {
      engine::Transform& slot = children[k]->transform();
      if (slot.childCount() > 0) mark(*slot.GetChild(0), static_cast<int>(k) + 1 == chosen);
    }
  }
  if (engine::RectTransform* effects = select_effect_contain.Get()) {
    EffectController* fx = EffectController::Instance();
    const auto& children = effects->transform().children();
    // A value outside the tiles applies no effect, which is the first tile's.
    int inForce = fx ? static_cast<int>(fx->m_effect_type) : 0;
    if (inForce < 0 || inForce >= static_cast<int>(children.size())) inForce = 0;
    for (size_t j = 0; j < children.size(); ++j) mark(children[j]->transform(), static_cast<int>(j) == inForce);
  }
}

// The number is put in as it is: needed 7 gives "7%" over "more" in English.
std::string UIController::LockCaption(int needed) {
  const std::string n = std::to_string(needed);
  return vrel::Helper::Lanugage("还差\n" + n + "%", n + "%\nmore");
}

namespace {

// Slot i of locks shows while choice i needs a level above the one reached, captioned with
// the progress to go; levelOf gives the level choice i needs.
template <class LevelOf>
void LabelLocks(engine::RectTransform* locks, int progress, LevelOf levelOf) {
  if (!locks) return;
  const auto& slots = locks->transform().children();
  for (size_t i = 0; i < slots.size(); ++i) {
    // Progress that exactly reaches the level gives 0 and counts as unlocked; 5 short of it gives
    // 5, which is also the number in the caption.
    const int needed = levelOf(static_cast<int>(i)) * GameData::PER_LEVEL - progress;
    slots[i]->SetActive(needed > 0);
    // An unlocked slot keeps its old caption, which is hidden along with the slot.
    if (needed <= 0) continue;
    if (engine::Transform* caption = slots[i]->transform().Find("need"))
      if (auto* text = caption->gameObject()->GetComponent<engine::Text>()) text->text = UIController::LockCaption(needed);
  }
}

}  // namespace

// Locks are decided by level * PER_LEVEL against progress, the choices themselves by their slot
// against UnlockLevel. Both must agree on where a level begins, or a slot would show its lock and
// its choice together, or neither. Plane k needs level k, so the first one needs level 0.
void UIController::CheckPlaneCanUse() {
  const int progress = GameData::GetInstance()->GetProgress();
  const int unlocked = GameData::UnlockLevel(progress);
  engine::Log("level:" + std::to_string(unlocked));
  LabelLocks(plane_locks.Get(), progress, [](int k) { return k; });
  LabelLocks(effect_locks.Get(), progress, [](int j) { return j + GameData::kFirstEnvironmentLevel; });
  if (engine::RectTransform* planes = plane_contain.Get()) {
    const auto& children = planes->transform().children();
    for (size_t k = 0; k < children.size(); ++k) children[k]->SetActive(static_cast<int>(k) <= unlocked);
  }
  engine::Button* next = select_next_btn.Get();
  // Below this progress the effect tiles stay as they were; hiding the button takes away its way
  // to their page. The effect locks have already been labelled above.
  if (progress < GameData::kEnvironmentListProgress) {
    if (next) next->gameObject()->SetActive(false);
    return;
  }
  if (next) next->gameObject()->SetActive(true);
  if (engine::RectTransform* effects = select_effect_contain.Get()) {
    const auto& children = effects->transform().children();
    for (size_t j = 0; j < children.size(); ++j)
      children[j]->SetActive(static_cast<int>(j) + GameData::kFirstEnvironmentLevel <= unlocked);
  }
}

// Without an EffectController nothing is applied, and MarkChoices falls back to marking the first
// tile.
void UIController::OnClickChangeEffect(int id) {
  if (EffectController* effects = EffectController::Instance())
    effects->ChangeEffect(static_cast<EffectController::EffectType>(id));
  MarkChoices();
}

// Each page flips from its own state, so the two take turns only if exactly one of them is active
// beforehand. Negating the x scale mirrors the button, and the next press turns it back.
void UIController::OnClickSelectNext() {
  if (engine::Button* next = select_next_btn.Get()) {
    engine::Vector3 s = next->transform().localScale();
    next->transform().SetLocalScale({-s.x, s.y, s.z});
  }
  if (engine::RectTransform* planes = select_plane_contain.Get())
    planes->gameObject()->SetActive(!planes->gameObject()->activeSelf());
  if (engine::RectTransform* effects = select_effect_contain.Get()) {
    effects->gameObject()->SetActive(!effects->gameObject()->activeSelf());
    // Read after the flip above, so the locks follow the state the effect page has just taken.
    if (engine::RectTransform* locks = effect_locks.Get()) locks->gameObject()->SetActive(effects->gameObject()->activeSelf());
  }
}

void UIController::OnShowSelectScreen() {
  engine::GameObject* panel = selectScreenUI.Get();
  engine::GameObject* body = FirstChild(panel);
  // Set before the panel is activated, so that it never appears at its old size first.
  if (body) body->transform().SetLocalScale({kOpenScale, kOpenScale, kOpenScale});
  if (panel) panel->SetActive(true);
  if (body) {
    // A closing scale still running would pull against the opening one and, on completing, switch
    // the panel off again.
    engine::Tweens::Kill(body);
    // Opened again while closing: the closing fade must not leave the backing faded.
    if (engine::UiImage* image = BackingImage(body)) {
      engine::Tweens::Kill(static_cast<engine::Graphic*>(image));  // fades are keyed by the graphic
      image->color = engine::Color::White();
    }
    engine::Tweens::Scale(body, 1.f, kOpenSeconds);
  }
  // Refreshed at each opening, since progress may have grown since the last one.
  CheckPlaneCanUse();
  MarkChoices();
}

void UIController::OnCloseSelectScreen() {
  engine::GameObject* body = FirstChild(selectScreenUI.Get());
  if (!body) return;
  body->transform().SetLocalScale({1, 1, 1});
  engine::Tweens::Kill(body);
  engine::UiImage* image = BackingImage(body);
  if (image) engine::UiTweens::Fade(image, 0, kCloseFadeSeconds);
  engine::Ref<engine::UiImage> backing = image ? image->Self<engine::UiImage>() : engine::Ref<engine::UiImage>();
  // The callback runs 0.3 s later, when the objects may be gone, so it holds references and tests
  // them. The backing turns white again only once the panel is hidden, ready for the next opening.
  engine::Tweens::Scale(body, kCloseScale, kCloseSeconds)
      .OnComplete([panel = selectScreenUI, backing] {
        if (engine::GameObject* p = panel.Get()) p->SetActive(false);
        if (engine::UiImage* b = backing.Get()) b->color = engine::Color::White();
      });
}

std::string UIController::UnlockNotice(bool environment) {
  return environment ? vrel::Helper::Lanugage("解锁新环境!!!", GameData::kEnvironmentNotice)
                     : vrel::Helper::Lanugage("解锁新飞机 !!!", GameData::kPlaneNotice);
}

// type_id 0 announces a plane, any other value an environment. The plate pops when there is one
// and carries the text, its child, with it; otherwise the text pops alone. The notice lasts 2.7 s:
// a 2.2 s hold, which includes the pop, then a 0.5 s fade.
void UIController::ShowUnlockInfo(int type_id) {
  engine::Text* text = unlock_info_text.Get();
  if (!text) return;
  engine::GameObject* plate = unlock_plate.Get();
  engine::UiImage* backing = plate ? plate->GetComponent<engine::UiImage>() : nullptr;
  engine::GameObject* popped = plate ? plate : text->gameObject();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayUnlock();
  // A second unlock in the same count starts the notice over.
  engine::Tweens::Kill(popped);
  // The fade is keyed by the text, not by the popped object, so it needs its own Kill. Left
  // running, the fade of a notice begun 2 s ago would start 0.2 s into the new one and hide it.
  engine::Tweens::Kill(text);
  if (plate) plate->SetActive(true);
  text->gameObject()->SetActive(true);
  text->text = UnlockNotice(type_id != 0);
  text->color.a = 1;
  if (backing) {
    // Taken only once, while the member is still negative. A later call may find the plate half
    // faded: reading 0.4 from a plate set to 0.8 would make every following notice fainter.
    if (unlockPlateAlpha_ < 0) unlockPlateAlpha_ = backing->color.a;  // the scene's own, before any fade
    backing->color.a = unlockPlateAlpha_;
  }
  popped->transform().SetLocalScale({kUnlockPopFrom, kUnlockPopFrom, 1});
  engine::Tweens::Scale(popped, 1.f, kUnlockPopSeconds);
  const float plateAlpha = unlockPlateAlpha_;
  // The value falls from 1 to 0 and serves the text as its alpha and the plate as a factor: at 0.5
  // a plate of 0.8 stands at 0.4, so both vanish together.
  engine::Tweens::Value(1.f, 0.f, kUnlockFadeSeconds,
                        [shown = text->Self<engine::Text>(), back = backing ? backing->Self<engine::UiImage>()
                                                                             : engine::Ref<engine::UiImage>(),
                         plateAlpha](float a) {
                          if (engine::Text* t = shown.Get()) t->color.a = a;
                          if (engine::UiImage* b = back.Get()) b->color.a = a * plateAlpha;
                        })
      .SetDelay(kUnlockHoldSeconds)
      .SetTarget(text->Self<engine::Text>())
      .OnComplete([shown = text->Self<engine::Text>(), plateRef = plate ? plate->Self() : engine::Ref<engine::GameObject>()] {
        engine::Text* t = shown.Get();
        if (!t) return;
        // Only the text gets its alpha back here; the plate stays at 0 until the next notice
        // restores it from unlockPlateAlpha_.
        t->color.a = 1;
        t->gameObject()->SetActive(false);
        if (engine::GameObject* p = plateRef.Get()) p->SetActive(false);
      });
}

}  // namespace orbit
