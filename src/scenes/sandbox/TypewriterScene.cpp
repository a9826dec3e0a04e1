// Texts typed out letter by letter with their cursors, a Chinese line typed a character at
// a time, a line that a tap replaces mid-typing, and a title that follows the language.
#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "scenes/sandbox/SandboxKit.h"
#include "scenes/sandbox/SandboxScenes.h"
#include "scenes/sandbox/ScriptedInput.h"
#include "vrellib/Localize.h"
#include "vrellib/TW_Regular.h"

namespace orbit {
namespace {

// Each tap starts the next line on the typewriter, replacing the one being typed.
class LineFeeder : public engine::Component {
  ENGINE_COMPONENT(LineFeeder)
 public:
  engine::Ref<vrel::TW_Regular> writer;
  engine::Ref<engine::Text> status;
  // Shown in order, starting over after the last one; while the list is empty a tap does nothing
  // and is not counted.
  std::vector<std::string> lines;

  void Update() override {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    vrel::TW_Regular* tw = writer.Get();
    if (!tw || lines.empty()) return;
    const std::string line = lines[next_ % lines.size()];
    ++next_;
    // Typing goes on over many frames, so the callback holds a handle instead of this; if the
    // feeder is gone when a line ends, the callback does nothing.
    engine::Ref<LineFeeder> self = Self<LineFeeder>();
    tw->StartCoroutine(tw->StartWithString(line, [self] {
      if (LineFeeder* f = self.Get()) f->Finished();
    }));
    // The new tap count shows at once; the finished count follows later through Finished.
    Show();
  }

 private:
  // Reached only through the callback handed to StartWithString, so the text the typewriter starts
  // with by itself is not counted.
  void Finished() {
    ++finished_;
    Show();
  }
  void Show() {
    if (engine::Text* t = status.Get())
      t->text = "taps " + std::to_string(next_) + ", lines finished " + std::to_string(finished_);
  }
  size_t next_ = 0;
  int finished_ = 0;
};

// Adds a label whose text is typed out, with its own sound source. Returns the typewriter, so that
// the caller can feed it more lines.
vrel::TW_Regular* AddTyped(engine::Engine& e, engine::GameObject* canvas, const char* name, const std::string& text,
                           float y, int pointer, int timeOut, bool launch) {
  engine::Text* label = SandboxKit::AddLabel(e, canvas, name, text, {0, y}, {640, 120}, 34);
  engine::GameObject* go = label->gameObject();
  go->SetActive(false);  // the typewriter takes its text when it is enabled
  auto* audio = go->AddComponent<engine::AudioSource>();
  audio->volume = 0.4f;
  auto* tw = go->AddComponent<vrel::TW_Regular>();
  tw->pointer = pointer;
  tw->timeOut = timeOut;
  tw->LaunchOnStart = launch;
  tw->typeing_sound = engine::AudioSource::LoadClip("sounds/typing.wav");
  // The settings above have to be in place by now, since this is where the typewriter starts its
  // work; switching the object on any earlier would let it begin with default values.
  go->SetActive(true);
  return tw;
}

}  // namespace

void BuildTypewriterScene(engine::Engine& e, bool autoplay) {
  SandboxKit::AddCamera(e);
  engine::GameObject* canvas = SandboxKit::AddCanvas(e);
  SandboxKit::AddTitle(e, canvas, "Typewriter", "TW_Regular types, Localize follows --lang");

  engine::Text* title = SandboxKit::AddLabel(e, canvas, "localized", "", {0, -220}, {640, 70}, 40);
  engine::GameObject* titleObject = title->gameObject();
  // Off while Localize gets its texts and sizes, so that it is enabled with both languages already
  // filled in.
  titleObject->SetActive(false);
  auto* loc = titleObject->AddComponent<vrel::Localize>();
  loc->english = "Orbit Leap, in English";
  loc->chinese = "轨道飞跃（中文）";
  loc->english_font_size = 40;
  loc->china_font_size = 44;
  titleObject->SetActive(true);
  engine::UiImage* flag = SandboxKit::AddImage(e, canvas, "localized_pic", "", {0, -300}, {80, 80}, {1, 1, 1, 1});
  engine::GameObject* flagObject = flag->gameObject();
  flagObject->SetActive(false);
  auto* pic = flagObject->AddComponent<vrel::Localize>();
  pic->english_pic = engine::Assets::LoadSprite("ui/home.png");
  pic->china_pic = engine::Assets::LoadSprite("ui/badge.png");
  flagObject->SetActive(true);

  AddTyped(e, canvas, "typed_cursor", "A cursor leads the letters; the line keeps its width.", -440, 2, 1, true);
  AddTyped(e, canvas, "typed_slow", "一个字一个字地出现", -600, 3, 6, true);
  // The only typewriter whose pointer is kept, because the feeder below drives it.
  vrel::TW_Regular* fed = AddTyped(e, canvas, "typed_fed", "Tap for a new line.", -800, 1, 1, true);
  // Same wording as LineFeeder::Show with both counts at zero, so the first tap changes only the
  // number.
  engine::Text* status = SandboxKit::AddLabel(e, canvas, "status", "taps 0, lines finished 0", {0, -940},
                                              {640, 50}, 26);
  status->color = engine::Color::Hex(0x9fb4c8);

  auto* feeder = canvas->AddComponent<LineFeeder>();
  feeder->writer = fed->Self<vrel::TW_Regular>();
  feeder->status = status->Self<engine::Text>();
  feeder->lines = {"This line is cut short by the next tap...", "A new line replaced the old one.",
                   "And a third, typed to its end."};

  if (!autoplay) return;
  auto* hand = e.CreateGameObject("Autoplay")->AddComponent<ScriptedInput>();
  // Three taps for three lines: the first has 0.5 s and the second 0.7 s before the next tap
  // replaces it, and no tap follows the third, so it can be typed to its end.
  for (float at : {0.8f, 1.3f, 2.0f}) hand->steps.push_back({at, ScriptedInput::Action::Tap, {0.5f, 0.2f}});
}

}  // namespace orbit
