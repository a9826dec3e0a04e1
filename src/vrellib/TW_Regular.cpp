#include "vrellib/TW_Regular.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"

namespace vrel {
namespace {

// Byte offset of every code point, and the text's length in bytes at the end.
std::vector<size_t> CodePointStarts(const std::string& s) {
  // For "aé" this gives 0, 1, 3, so starts[n] is the byte length of the first n characters and a
  // cut never splits one.
  std::vector<size_t> starts;
  for (size_t at = 0; at < s.size();) {
    starts.push_back(at);
    engine::Utf8::Next(s, at);
  }
  starts.push_back(s.size());
  return starts;
}

}  // namespace

engine::Text* TW_Regular::text() const { return GetComponent<engine::Text>(); }

void TW_Regular::OnEnable() {
  auto* source = GetComponent<engine::AudioSource>();
  audioSource = source ? source->Self<engine::AudioSource>() : engine::Ref<engine::AudioSource>();
  // Taken before Init clears the text, or there would be nothing left to type.
  if (engine::Text* t = text()) ORIGINAL_TEXT = t->text;
  Init();
  if (LaunchOnStart) StartCoroutine(kRoutineName, StartTypewriter());
}

void TW_Regular::Init() {
  if (engine::Text* t = text()) {
    t->text.clear();
    t->layoutText.clear();
  }
}

engine::Routine TW_Regular::StartTypewriter() {
  start = true;
  charIndex = 0;
  time = 0;
  // The run types the text as it was when it began; a new text comes through StartWithString.
  const std::string T = ORIGINAL_TEXT;
  const std::string P = GetPointerSymbol();
  const std::vector<size_t> starts = CodePointStarts(T);
  const int L = static_cast<int>(starts.size()) - 1;
  const int cursorLength = static_cast<int>(engine::Utf8::CountCodePoints(P));
  std::string shown;
  while (true) {
    start = false;
    if (charIndex >= L + 1) {
      if (engine::Text* t = text()) t->layoutText.clear();
      co_await engine::WaitForSeconds{0.5f};
      if (_callback) _callback();
      co_return;
    }
    const int count = std::clamp(charIndex, 0, L);
    shown.assign(T, 0, starts[static_cast<size_t>(count)]);
    if (count < L) {
      shown += P;
      shown.append(static_cast<size_t>(std::max(0, L - cursorLength - count)), ' ');
    }
    engine::Text* t = text();
    engine::AudioSource* audio = audioSource.Get();
    if (t && t->text != shown && audio) {
      // Once, beside the source's own clip, which stays what the scene gave it.
      audio->Stop();
      audio->PlayOneShot(typeing_sound);
    }
    if (t) {
      // Laid out as the whole text, so the padding holds each letter's place to come.
      if (t->layoutText != T) t->layoutText = T;
      t->text = shown;
    }
    time += 1;
    co_await engine::WaitForSeconds{0.001f};
    if (time >= static_cast<float>(timeOut)) {
      time = 0;
      charIndex += 1;
    }
    start = true;
    co_await engine::WaitForSeconds{0.003f};
  }
}

engine::Routine TW_Regular::StartWithString(std::string str, std::function<void()> callback) {
  StopCoroutine(kRoutineName);
  ORIGINAL_TEXT = std::move(str);
  _callback = std::move(callback);
  Init();
  co_await StartCoroutine(kRoutineName, StartTypewriter());
}

void TW_Regular::SkipTypewriter() {
  const int length = static_cast<int>(engine::Utf8::CountCodePoints(ORIGINAL_TEXT));
  // Stops one short of the full length, so a running loop takes the last steps itself and the
  // callback still comes.
  charIndex = std::max(0, length - 1);
}

std::string TW_Regular::GetPointerSymbol() const {
  // Index 0 holds the word "None", which is not a cursor to show.
  if (pointer <= 0 || pointer >= static_cast<int32_t>(PointerSymbols.size())) return {};
  return PointerSymbols[static_cast<size_t>(pointer)];
}

std::vector<int32_t> TW_Regular::MakeList(const std::string& S) {
  n_l_list.clear();
  for (size_t i = 0; i < S.size(); ++i)
    if (S[i] == '\n') n_l_list.push_back(static_cast<int32_t>(i));
  return n_l_list;
}

}  // namespace vrel
