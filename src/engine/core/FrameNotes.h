#pragma once
// What a frame did that may cost time (a texture uploaded, a shader compiled, a level piece
// laid out), gathered for the frame-time log. Nothing is kept unless the log is on.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FrameNotes {
 public:
  static void SetEnabled(bool on);
  static bool Enabled() { return enabled_; }
  // One short note for the frame under way, e.g. "texture bg/bg_2.png 720x1280".
  static void Add(std::string_view what);
  static void Add(std::string_view what, std::string_view detail);
  // This frame's notes so far; Clear() starts the next frame's.
  static const std::vector<std::string>& Current() { return notes_; }
  static void Clear() { notes_.clear(); }

 private:
  static inline bool enabled_ = false;
  static inline std::vector<std::string> notes_;
};

}  // namespace engine
