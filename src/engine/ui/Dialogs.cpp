/*
 * Shows modal popups one at a time from a queue, and a single toast independent of them, both
 * drawn as an overlay. HandleInput turns the back key, presses and releases into PressButton or
 * Dismiss; both close the popup, which brings up the next in the queue, and then run the chosen
 * action. Drawing and hit testing share layout_, which is in canvas units and is recomputed from
 * the screen size before either uses it. The toast keeps its own text and end time and takes no
 * input.
 */
#include "engine/ui/Dialogs.h"

#include "engine/ui/ClearPlace.h"
#include <algorithm>
#include <cmath>

#include "engine/render/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/SpriteBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClearPlace.h"
#include "engine/ui/TextWrapper.h"
#include "engine/gfx/UiFont.h"
#include "engine/ui/UiPainter.h"

namespace engine {
namespace {

// Canvas units on the 720x1280 reference.
constexpr Vector2 kReference{720, 1280};
constexpr float kMatch = 0.5f;
constexpr float kPanelWidth = 600;
constexpr float kMargin = 40;
constexpr float kPadding = 40;
constexpr float kTitleSize = 40;
constexpr float kMessageSize = 32;
constexpr float kTitleGap = 20;
constexpr float kButtonsGap = 40;
constexpr float kButtonHeight = 96;
constexpr float kButtonGap = 24;
constexpr float kButtonLabelSize = 34;
constexpr float kToastSize = 32;
constexpr float kToastWidth = 600;
constexpr float kToastCentreY = 200;  // above the bottom edge, when that covers no button
constexpr float kToastStep = 40;
constexpr Vector2 kToastPadding{28, 18};
constexpr UiBorder kPanelBorderPixels{48, 48, 48, 48};
constexpr UiBorder kButtonBorderPixels{56, 56, 56, 56};
constexpr Color kBackdrop{0, 0, 0, 0.5f};
constexpr Color kMessageColor = Color::Hex(0xD8DCE8);
constexpr Color kButtonColor = Color::Hex(0xF2F4F8);
constexpr Color kButtonPressedColor = Color::Hex(0xB4B9C6);
constexpr Color kButtonLabelColor = Color::Hex(0x1E2A3A);

// Boundary to game code: an empty action does nothing, and a throw ends here as a log line, so it
// cannot break input handling or the frame.
void Run(const std::function<void()>& action, const char* what) {
  if (!action) return;
  try {
    action();
  } catch (const std::exception& e) {
    LogError(std::string("dialog ") + what + "-failed " + e.what());
  } catch (...) {
    LogError(std::string("dialog ") + what + "-failed unknown error");
  }
}

TextStyle Style(float size, Color color, TextVerticalAlign vertical, float ppu) {
  TextStyle s;
  s.size = size;
  s.align = TextAlign::Center;
  s.verticalAlign = vertical;
  s.color = color;
  s.pixelsPerUnit = ppu;
  return s;
}

// borderUnits is how thick the border is drawn, borderPixels how much of the texture it is cut
// from; the two may differ.
void DrawSliced(SpriteBatch& batch, const Matrix4& model, const Sprite& sprite, const Rect& r,
                UiBorder borderUnits, UiBorder borderPixels, Color color) {
  UiPainter painter(batch, model, sprite.texture.get(), color);
  painter.Sliced(r, borderUnits, sprite.UvMin(), sprite.UvMax(), UiPainter::UvBorder(sprite, borderPixels));
}

}  // namespace

Dialogs::Dialogs(Engine& engine) : engine_(engine) {
  // Both live as long as the engine, as this does, so nothing is unregistered later.
  engine.GetSystem<RenderSystem>().AddOverlay(this);
  engine.GetSystem<EventSystem>();
  layout_.buttons.reserve(4);
}

Dialogs::~Dialogs() = default;

Dialogs& Dialogs::Current() { return Engine::Current()->GetSystem<Dialogs>(); }

void Dialogs::Show(std::shared_ptr<DialogPopup> popup) {
  // A popup that is showing or already queued is ignored, so it can never wait twice. Once closed
  // it may be shown again, even from its own action.
  if (!popup || popup == showing_ || std::find(queue_.begin(), queue_.end(), popup) != queue_.end()) return;
  queue_.push_back(std::move(popup));
  if (!showing_) ShowNext();
}

void Dialogs::ShowNext() {
  if (queue_.empty()) return;
  showing_ = std::move(queue_.front());
  queue_.pop_front();
  // HandleInput compares this with the current frame, so input from the frame of opening cannot
  // answer the popup.
  shownFrame_ = Time::frameCount();
  press_ = Press{};
  Log("dialog show " + showing_->title());
}

void Dialogs::Close() {
  showing_.reset();
  press_ = Press{};
  ShowNext();
}

// The order matters: the action is copied, the popup closed, then the action run. By then the next
// queued popup is already showing, so one the action shows goes behind those waiting.
bool Dialogs::PressButton(size_t index) {
  if (!showing_ || index >= showing_->buttons().size()) return false;
  std::function<void()> action = showing_->buttons()[index].action;  // the popup may go with Close
  Close();
  Run(action, "button");
  return true;
}

// A popup without a dismiss action still closes and returns true; false means nothing was showing.
bool Dialogs::Dismiss() {
  if (!showing_) return false;
  std::function<void()> action = showing_->dismissAction();
  Close();
  Run(action, "dismiss");
  return true;
}

void Dialogs::ShowToast(std::string text, float seconds) {
  toastText_ = std::move(text);
  toastSeconds_ = seconds > 0 && std::isfinite(seconds) ? seconds : kToastSeconds;
  // Unscaled time, so a toast still runs out while game time is frozen. A new toast replaces the
  // current one instead of queueing.
  toastEnd_ = Time::unscaledTimeAsDouble() + toastSeconds_;
  Log("toast " + toastText_);
}

bool Dialogs::IsToastShowing() const { return !toastText_.empty() && Time::unscaledTimeAsDouble() < toastEnd_; }

float Dialogs::ToastAlpha() const {
  if (!IsToastShowing()) return 0;
  double left = toastEnd_ - Time::unscaledTimeAsDouble();
  // Fully opaque until kToastFadeSeconds remain, then linear: with half of that time left the
  // alpha is 0.5.
  return std::min(1.f, float(left / kToastFadeSeconds));
}

void Dialogs::RequestPermission(std::string_view permission, std::function<void(bool)> onResult) {
  Log("dialog permission-granted " + std::string(permission));
  // The answer is always yes, and onResult runs before this call returns.
  if (onResult) Run([&onResult] { onResult(true); }, "permission");
}

void Dialogs::PrepareImageSharing() { Log("dialog image-sharing ready (nothing to prepare here)"); }

// Lays out the popup in canvas units with y growing upwards, and wraps its texts into the strings
// DrawPopup draws. At scale 1 on a 720x1280 canvas the panel is 600 wide at x 60, leaving 520
// inside the padding.
void Dialogs::ComputeLayout(int w, int h) {
  Layout& l = layout_;
  l.buttons.clear();
  l.scale = Canvas::ScaleWithScreen(w, h, kReference, kMatch);
  l.canvas = {float(std::max(0, w)) / l.scale, float(std::max(0, h)) / l.scale};
  if (!showing_) {
    // Only the popup's boxes are cleared: scale and canvas stay set because a toast without a
    // popup needs them.
    l.panel = l.title = l.message = Rect{};
    return;
  }
  Font& font = UiFont::Get();
  float panelWidth = std::clamp(l.canvas.x - 2 * kMargin, 0.f, kPanelWidth);
  float inner = std::max(0.f, panelWidth - 2 * kPadding);
  int titleLines = TextWrapper::Wrap(font, showing_->title(), inner, kTitleSize, l.scale, titleWrapped_);
  int messageLines = TextWrapper::Wrap(font, showing_->message(), inner, kMessageSize, l.scale, messageWrapped_);
  float titleHeight = float(titleLines) * font.LineHeight(kTitleSize, 1, l.scale);
  float messageHeight = float(messageLines) * font.LineHeight(kMessageSize, 1, l.scale);
  size_t n = showing_->buttons().size();
  // The title gap counts only when both texts have lines, and the button row only when there are
  // buttons, so a missing part leaves no hole.
  float height = 2 * kPadding + titleHeight + messageHeight + (titleLines && messageLines ? kTitleGap : 0) +
                 (n ? kButtonsGap + kButtonHeight : 0);
  l.panel = {(l.canvas.x - panelWidth) / 2, (l.canvas.y - height) / 2, panelWidth, height};
  // Title and message are stacked downwards from the panel's top edge; the buttons are placed from
  // its bottom edge.
  float top = l.panel.y + height - kPadding;
  l.title = {l.panel.x + kPadding, top - titleHeight, inner, titleHeight};
  top -= titleHeight + (titleLines && messageLines ? kTitleGap : 0);
  l.message = {l.panel.x + kPadding, top - messageHeight, inner, messageHeight};
  if (n == 0) return;
  // All buttons share one row equally. Two in 520 units get (520 - 24) / 2 = 248 each, at x 100
  // and 372 when the panel starts at 60.
  float width = (inner - kButtonGap * float(n - 1)) / float(n);
  for (size_t i = 0; i < n; ++i)
    l.buttons.push_back({l.panel.x + kPadding + float(i) * (width + kButtonGap), l.panel.y + kPadding, width,
                         kButtonHeight});
}

Rect Dialogs::ToScreen(const Rect& r) const {
  float s = layout_.scale;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Computes the layout afresh, so the answer does not depend on a draw having happened; without a
// popup the rectangle is empty.
Rect Dialogs::PanelRect() {
  ComputeLayout(Screen::width(), Screen::height());
  return ToScreen(layout_.panel);
}

Rect Dialogs::ToastRect() const { return IsToastShowing() ? ToScreen(toastRect_) : Rect{}; }

Rect Dialogs::ButtonRect(size_t index) {
  ComputeLayout(Screen::width(), Screen::height());
  return index < layout_.buttons.size() ? ToScreen(layout_.buttons[index]) : Rect{};
}

// Needs a current layout_. Buttons are tested before the panel because they lie inside it;
// otherwise they would never be hit.
int Dialogs::HitTest(Vector2 screen) const {
  Vector2 p = screen / layout_.scale;
  for (size_t i = 0; i < layout_.buttons.size(); ++i)
    if (layout_.buttons[i].Contains(p)) return static_cast<int>(i);
  return layout_.panel.Contains(p) ? kHitInside : kHitOutside;
}

void Dialogs::HandleInput(const std::vector<PointerEvent>& events) {
  if (!showing_ || shownFrame_ >= Time::frameCount()) return;  // not the tap or key that opened it
  // A released back key uses up the frame even when the popup does not let it dismiss: pointer
  // events that came with it are dropped.
  if (Input::GetKeyUp(kKeyBack)) {
    if (showing_->backKeyDismisses()) Dismiss();
    return;
  }
  if (events.empty()) return;
  ComputeLayout(Screen::width(), Screen::height());
  // Used only for comparing, as an answer inside the loop may release the popup.
  const DialogPopup* popup = showing_.get();
  for (const PointerEvent& e : events) {
    if (showing_.get() != popup) return;  // answered: the next one waits for fresh input
    switch (e.type) {
      case PointerEvent::Type::Down:
        // One press is tracked at a time: a second finger going down replaces the first, whose
        // release is then ignored.
        press_ = Press{true, e.pointerId, HitTest(e.position)};
        break;
      case PointerEvent::Type::Up: {
        if (!press_.active || press_.pointerId != e.pointerId) break;
        int target = press_.target;
        press_ = Press{};
        // The release must land where the press began: down on button 0 and up on button 1 does
        // nothing, nor does sliding off the panel from inside it.
        if (HitTest(e.position) != target) break;
        // A press on the panel between the buttons matches neither branch, so it leaves the popup
        // open.
        if (target >= 0) PressButton(static_cast<size_t>(target));
        else if (target == kHitOutside) Dismiss();
        break;
      }
      case PointerEvent::Type::Cancel:
        if (press_.pointerId == e.pointerId) press_ = Press{};
        break;
    }
  }
}

void Dialogs::LoadSprites() {
  // While the panel texture is missing, loading is tried again at the next draw.
  if (spritesLoaded_ && panelSprite_.texture) return;
  panelSprite_ = Assets::LoadSprite("ui/panel.png");
  // A dialog opens over other panels (quit over pause): its own hides what is under it.
  popupSprite_ = Assets::LoadSprite("ui/panel_solid.png");
  if (!popupSprite_.texture) popupSprite_ = panelSprite_;
  buttonSprite_ = Assets::LoadSprite("ui/button.png");
  spritesLoaded_ = true;
}

void Dialogs::DrawPopup(SpriteBatch& batch, const Matrix4& model) {
  Font& font = UiFont::Get();
  const Layout& l = layout_;
  // The backdrop has no texture and covers the whole canvas, dimming what was drawn before it.
  UiPainter(batch, model, nullptr, kBackdrop).Stretched({0, 0, l.canvas.x, l.canvas.y}, {0, 0}, {1, 1});
  DrawSliced(batch, model, popupSprite_, l.panel, kPanelBorderPixels, kPanelBorderPixels, Color::White());
  font.Draw(batch, titleWrapped_, l.title, Style(kTitleSize, Color::White(), TextVerticalAlign::Top, l.scale), model);
  font.Draw(batch, messageWrapped_, l.message, Style(kMessageSize, kMessageColor, TextVerticalAlign::Top, l.scale),
            model);
  const auto& buttons = showing_->buttons();
  for (size_t i = 0; i < l.buttons.size() && i < buttons.size(); ++i) {
    // The target is fixed at the press, so the button stays highlighted while the finger slides
    // off it.
    bool pressed = press_.active && press_.target == static_cast<int>(i);
    DrawSliced(batch, model, buttonSprite_, l.buttons[i], UiBorder{48, 48, 48, 48}, kButtonBorderPixels,
               pressed ? kButtonPressedColor : kButtonColor);
    font.Draw(batch, buttons[i].title, l.buttons[i],
              Style(kButtonLabelSize, kButtonLabelColor, TextVerticalAlign::Middle, l.scale), model);
  }
}

void Dialogs::DrawToast(SpriteBatch& batch, const Matrix4& model) {
  Font& font = UiFont::Get();
  const Layout& l = layout_;
  // Padding comes off before wrapping so that the finished box keeps to the limit: on a 720 wide
  // canvas the text gets 600 - 56 = 544 units.
  float maxWidth = std::clamp(l.canvas.x - 2 * kMargin, 0.f, kToastWidth) - 2 * kToastPadding.x;
  TextWrapper::Wrap(font, toastText_, maxWidth, kToastSize, l.scale, toastWrapped_);
  Vector2 text = font.Measure(toastWrapped_, kToastSize, 1, l.scale);
  Vector2 box = text + kToastPadding * 2;
  // Placed once a toast, at its first frame: nearest the usual height that covers no button.
  if (toastPlacedFor_ != toastEnd_) {
    toastPlacedFor_ = toastEnd_;
    // ClearPlace works in screen pixels, so each length is scaled up and the result scaled back.
    // At scale 1.5 the preferred 200 becomes 300 pixels and the step 60.
    toastCentreY_ = ClearPlace::CentreY(box * l.scale, l.canvas * l.scale, kToastCentreY * l.scale,
                                        kToastStep * l.scale, kMargin * l.scale, ClearPlace::ButtonRects(engine_)) /
                    l.scale;
  }
  Rect back{(l.canvas.x - box.x) / 2, toastCentreY_ - box.y / 2, box.x, box.y};
  // Kept in canvas units for ToastRect, which converts it to pixels.
  toastRect_ = back;
  float alpha = ToastAlpha();
  DrawSliced(batch, model, panelSprite_, back, UiBorder{24, 24, 24, 24}, kPanelBorderPixels, Color{1, 1, 1, alpha});
  font.Draw(batch, toastWrapped_, back, Style(kToastSize, Color{1, 1, 1, alpha}, TextVerticalAlign::Middle, l.scale),
            model);
}

void Dialogs::DrawOverlay(SpriteBatch& batch, int w, int h) {
  bool toast = IsToastShowing();
  if (!showing_ && !toast) return;
  LoadSprites();
  // Must come before both draws: they read the scale, boxes and wrapped texts it leaves behind.
  ComputeLayout(w, h);
  // The model turns canvas units into pixels, and the projection below takes pixels with the
  // origin at the bottom left.
  Matrix4 model = Matrix4::Scale({layout_.scale, layout_.scale, 1});
  batch.Begin(Matrix4::Ortho(0, float(w), 0, float(h), -1, 1));
  if (showing_) DrawPopup(batch, model);
  // Drawn last, so a toast stays visible above the popup and its backdrop.
  if (toast) DrawToast(batch, model);
  batch.End();
}

}  // namespace engine
