// The typewriter tick by tick, and the language picker of texts and images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/app/Harness.h"
#include "engine/core/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "vrellib/Localize.h"
#include "vrellib/ServiceRun.h"
#include "vrellib/TW_Regular.h"

using vrel::TW_Regular;

namespace {

// Make builds a typed object and leaves it inactive, the test switches it on, or starts a
// coroutine on it, and then steps the harness to watch the text. The members object and text point
// to what the latest Make built, so a test that calls it repeatedly must destroy the earlier
// object first.
class Typewriter : public testing::Test {
 protected:
  // An inactive object, so the fields are set before the enable hook reads them.
  TW_Regular* Make(const std::string& content, int pointer, int timeOut = 1, bool launch = true) {
    object = h.engine().CreateGameObject("typed");
    object->SetActive(false);
    object->AddComponent<engine::RectTransform>();
    text = object->AddComponent<engine::Text>();
    text->text = content;
    auto* audio = object->AddComponent<engine::AudioSource>();
    (void)audio;
    auto* tw = object->AddComponent<TW_Regular>();
    tw->pointer = pointer;
    tw->timeOut = timeOut;
    tw->LaunchOnStart = launch;
    tw->typeing_sound = engine::AudioSystem::Get().Load("sounds/typing.wav");
    return tw;
  }
  // The texts shown, one entry per change, until `frames` have run.
  std::vector<std::string> Shown(int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      h.Step();
      // Compares only with the last entry, so a text held for several frames is listed once, while
      // one that comes back after a change is listed again.
      if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
    }
    return seen;
  }
  engine::Harness h;
  engine::GameObject* object = nullptr;
  engine::Text* text = nullptr;
};

// Each state is the typed part, then the cursor, then spaces up to the full length. The cursor
// takes the place of one space, so it vanishes with the last character. "Hello" has 5 characters
// and so 6 states, counting the one before the first letter, and 6 sounds.
TEST_F(Typewriter, FixedWidthWithTheCursorAndOneSoundPerChange) {
  struct Case {
    const char* content;
    int pointer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Hello", 2, {"_    ", "H_   ", "He_  ", "Hel_ ", "Hell_", "Hello"}},
      {"Hi", 0, {"  ", "H ", "Hi"}},
      {"你好世界", 3, {"|   ", "你|  ", "你好| ", "你好世|", "你好世界"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // The play count runs on across cases and tests, so only the difference is checked.
    const int before = engine::AudioSystem::Get().playCount();
    Make(c.content, c.pointer);
    object->SetActive(true);
    std::vector<std::string> seen = Shown(60);
    // The empty text left by enabling is not a typing state: it has no padding and no sound, so it
    // would upset both the list and the sound count.
    if (!seen.empty() && seen.front().empty()) seen.erase(seen.begin());  // cleared on enable
    EXPECT_EQ(seen, c.expected);
    // Width is counted in code points, not bytes: the Chinese case is 4 characters but 12 bytes,
    // and padding by bytes would make the line shift.
    for (const std::string& s : seen)
      EXPECT_EQ(engine::Utf8::CountCodePoints(s), engine::Utf8::CountCodePoints(c.content)) << "'" << s << "'";
    EXPECT_EQ(engine::AudioSystem::Get().playCount() - before, static_cast<int>(c.expected.size()))
        << "one typing sound per change";
    h.engine().Destroy(object);
    h.Step();
  }
}

TEST_F(Typewriter, SlowTypingHoldsEachCharacterForItsTicksAndSoundsOnlyOnChanges) {
  Make("abc", 0, 3);
  // The source's own clip (a scene's music, say) is not replaced by the typing sound.
  auto* audio = object->GetComponent<engine::AudioSource>();
  audio->clip = engine::AudioSystem::Get().Load("sounds/click.wav");
  const auto ownClip = audio->clip;
  const int before = engine::AudioSystem::Get().playCount();
  object->SetActive(true);
  int framesOnFirst = 0;
  for (int i = 0; i < 80; ++i) {
    h.Step();
    if (text->text == "a  ") ++framesOnFirst;
  }
  EXPECT_EQ(text->text, "abc");
  // Every change, including the first blank one, counts for a sound, but the frames in which "a  "
  // is merely held do not.
  EXPECT_EQ(framesOnFirst, 6) << "three ticks of two waits, a frame each";
  EXPECT_EQ(engine::AudioSystem::Get().playCount() - before, 4) << "'   ', 'a  ', 'ab ', 'abc'";
  EXPECT_EQ(audio->clip, ownClip) << "the typing sound plays once beside the source's clip";
}

TEST_F(Typewriter, SkipShowsTheWholeTextWithinTwoTicksAndTheCallbackFollows) {
  // Launching on start is off, so the run started by hand below is the one that types.
  TW_Regular* tw = Make("", 2, 1, false);
  object->SetActive(true);
  int calls = 0;
  tw->StartCoroutine(tw->StartWithString("A longer line of text", [&] { ++calls; }));
  h.RunFrames(6);
  // Guards the test itself: if the 21 characters were already typed by now, the skip would prove
  // nothing.
  ASSERT_NE(text->text, "A longer line of text");
  tw->SkipTypewriter();
  h.RunFrames(4);
  EXPECT_EQ(text->text, "A longer line of text");
  // Skipping shortens the typing but not the half-second pause before the callback, so it has not
  // been called yet.
  EXPECT_EQ(calls, 0);
  h.RunSeconds(0.55f);
  EXPECT_EQ(calls, 1);
  // A further second shows that the callback is not repeated.
  h.RunSeconds(1);
  EXPECT_EQ(calls, 1);
}

// With no characters to type, the callback still waits for the usual pause: it must come after
// 0.45 seconds and by 0.6.
TEST_F(Typewriter, AnEmptyTextEndsAfterOneTickAndHalfASecond) {
  TW_Regular* tw = Make("", 2, 1, false);
  object->SetActive(true);
  int calls = 0;
  tw->StartCoroutine(tw->StartWithString("", [&] { ++calls; }));
  tw->SkipTypewriter();  // nothing to skip: must not reach before the text
  h.RunSeconds(0.45f);
  EXPECT_EQ(calls, 0);
  h.RunSeconds(0.15f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text->text, "");
}

TEST_F(Typewriter, ANewTextWhileTypingReplacesTheRunInProgress) {
  TW_Regular* tw = Make("", 0, 1, false);
  object->SetActive(true);
  int first = 0, second = 0;
  tw->StartCoroutine(tw->StartWithString("The first text, quite long", [&] { ++first; }));
  h.RunFrames(8);
  tw->StartCoroutine(tw->StartWithString("Hi", [&] { ++second; }));
  // Checked before any step, so starting the second run must itself clear the old text and not
  // leave that to a later frame.
  EXPECT_LE(text->text.size(), 2u) << "the old text is gone at once";
  std::vector<std::string> seen = Shown(90);
  EXPECT_EQ(seen.back(), "Hi");
  for (const std::string& s : seen) EXPECT_LE(s.size(), 2u) << "the old run no longer writes: '" << s << "'";
  // The replaced run's callback is dropped with it, so a caller waiting on the first text hears
  // nothing.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// These two methods work on a bare component with no game object or text behind it.
TEST(TypewriterParts, PointerSymbolsAndLineBreaks) {
  TW_Regular tw;
  const char* expected[] = {"", "<", "_", "|", ">"};
  for (int i = 0; i < 5; ++i) {
    tw.pointer = i;
    EXPECT_EQ(tw.GetPointerSymbol(), expected[i]);
  }
  // The list holds the zero-based index of each line break, so two in a row give neighbouring
  // entries, here 4 and 5. It is returned and also kept in n_l_list.
  EXPECT_EQ(tw.MakeList("a\nbc\n\nd"), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(tw.n_l_list, (std::vector<int32_t>{1, 4, 5}));
  EXPECT_TRUE(tw.MakeList("none").empty());
}

// The service host supplies the language, so it is created before the object is switched on, which
// is when Localize picks its content. With only_change_font the placed text stays, yet the font
// size and the picture still follow the language.
TEST(LocalizeTexts, ContentAndSizeByLanguageOnceAtCreation) {
  struct Case {
    const char* language;
    bool onlyFont;
    const char* text;
    int size;
    int spriteWidth;
  };
  const Case cases[] = {
      {"en", false, "Play", 30, 8},
      {"zh", false, "开始", 40, 16},
      {"en", true, "as placed", 30, 8},
      {"zh", true, "as placed", 40, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.onlyFont ? " font only" : ""));
    vreltest::ServiceRun run({.language = c.language});
    engine::Harness h;
    auto* go = h.engine().CreateGameObject("label");
    // Inactive until the fields below are filled in, since activation reads them.
    go->SetActive(false);
    auto* text = go->AddComponent<engine::Text>();
    text->text = "as placed";
    auto* image = go->AddComponent<engine::UiImage>();
    auto* loc = go->AddComponent<vrel::Localize>();
    loc->only_change_font = c.onlyFont;
    loc->english = "Play";
    loc->chinese = "开始";
    loc->english_font_size = 30;
    loc->china_font_size = 40;
    loc->english_pic.rect = {0, 0, 8, 8};
    loc->china_pic.rect = {0, 0, 16, 16};
    go->SetActive(true);
    EXPECT_EQ(text->text, c.text);
    EXPECT_EQ(text->fontSize, c.size);
    EXPECT_EQ(image->sprite.rect.width, c.spriteWidth);
    // Forcing a language ignores both the host's language and only_change_font: the text is
    // replaced even in the font-only cases.
    loc->ForceEnglish();
    EXPECT_EQ(text->text, "Play");
    EXPECT_EQ(text->fontSize, 30);
    loc->ForceChina();
    EXPECT_EQ(text->text, "开始");
    EXPECT_EQ(image->sprite.rect.width, 16);
    text->text = "changed";
    // Goes back to the host's language, so the ForceChina above does not stick: an "en" run shows
    // "Play" again. It too writes the text in the font-only cases.
    loc->UpdateText();
    EXPECT_EQ(text->text, std::string(c.language) == "zh" ? "开始" : "Play");
  }
}

}  // namespace
