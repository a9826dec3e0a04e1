/*
 * Gathers notes in one static list while enabled, ignoring further ones once it holds 64.
 */
#include "engine/core/FrameNotes.h"

namespace engine {
namespace {
constexpr size_t kMaxNotesPerFrame = 64;  // a burst of uploads says enough by then
}  // namespace

void FrameNotes::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) notes_.clear();
}

void FrameNotes::Add(std::string_view what) {
  if (!enabled_ || notes_.size() >= kMaxNotesPerFrame) return;
  notes_.emplace_back(what);
}

void FrameNotes::Add(std::string_view what, std::string_view detail) {
  if (!enabled_ || notes_.size() >= kMaxNotesPerFrame) return;
  // Built only after the check above, so a disabled or full log costs no string work.
  std::string note(what);
  note += ' ';
  note.append(detail);
  notes_.push_back(std::move(note));
}

}  // namespace engine
