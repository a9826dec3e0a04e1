#pragma once
// Types the text of its UI text out character by character, with an optional cursor symbol,
// a typing sound at every change and a callback half a second after the end. Until the end
// the shown text is padded with spaces to the full length, so the layout does not move.
// Lengths count characters (code points), so Chinese text types one character at a time.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace vrel {

class TW_Regular : public engine::Component {
  ENGINE_COMPONENT(TW_Regular)
 public:
  bool LaunchOnStart = true;
  int32_t timeOut = 1;  // ticks per character
  float time_delta = 0.03f;
  int32_t pointer = 0;  // index into PointerSymbols; 0 means no cursor
  std::shared_ptr<const engine::AudioClip> typeing_sound;
  std::string ORIGINAL_TEXT;
  float time = 0;
  int32_t charIndex = 0;
  bool start = false;
  std::vector<int32_t> n_l_list;
  std::function<void()> _callback;
  static inline const std::array<std::string, 5> PointerSymbols = {"None", "<", "_", "|", ">"};
  engine::Ref<engine::AudioSource> audioSource;

  void OnEnable() override;
  void Init();
  engine::Routine StartTypewriter();
  // A new text stops a run in progress first, so two runs never fight over the text.
  engine::Routine StartWithString(std::string str, std::function<void()> callback);
  void SkipTypewriter();
  std::string GetPointerSymbol() const;
  // Byte positions of every "\n" in S.
  std::vector<int32_t> MakeList(const std::string& S);

  static constexpr const char* kRoutineName = "StartTypewriter";

 private:
  engine::Text* text() const;
};

}  // namespace vrel
