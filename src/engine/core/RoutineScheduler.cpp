/*
 * Runs coroutines in reusable slots. Start resumes a routine at once up to its first wait, and the
 * awaiter stamps that wait into the promise using the clock that Resume published. Later ticks
 * compare the stamp with the current frame and times and resume what is due. BeginFrame publishes
 * the same clock for code running between ticks, so it has to come before that code in a frame.
 */
#include "engine/core/RoutineScheduler.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

double detail::RoutineClock::gameTime = 0;
double detail::RoutineClock::realTime = 0;
uint64_t detail::RoutineClock::frame = 0;
uint64_t detail::RoutineClock::tick = 0;

// Clears what the previous wait left behind, so awaiters must set condition or other after this
// call. The old until stays, but only the seconds-waits read it.
void detail::Stamp(RoutineWait& w, WaitKind kind) {
  w.kind = kind;
  w.frame = RoutineClock::frame;
  w.tick = RoutineClock::tick;
  w.condition = nullptr;
  w.other = {};
}

namespace {
RoutineScheduler* g_current = nullptr;
// Waits ending within this of now count as due: 30 frames of 1/60 s sum to just under 0.5.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

bool IsRoutineRunning(RoutineHandle h) {
  return g_current && g_current->IsRunning(h);
}

// The newest scheduler becomes the current one; destroying schedulers in reverse order brings the
// earlier one back.
RoutineScheduler::RoutineScheduler() : previous_(g_current) { g_current = this; }

RoutineScheduler::~RoutineScheduler() {
  StopEverything();
  if (g_current == this) g_current = previous_;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Component* owner, std::weak_ptr<void> ownerLife, std::string_view name,
                                      Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.handle = h;
  s.owner = owner;
  s.ownerLife = std::move(ownerLife);
  s.name.assign(name);
  s.resuming = false;
  s.stopRequested = false;
  // Built before Resume, which may free the slot and raise its generation: a routine that never
  // waits then yields a handle that already reads as finished.
  RoutineHandle handle{index, s.generation};
  Resume(index);  // runs to the first wait, as a started routine should
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (!h.IsValid() || h.index >= slots_.size()) return false;
  const Slot& s = slots_[h.index];
  return s.generation == h.generation && s.handle && !s.stopRequested;
}

bool RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return false;
  Slot& s = slots_[h.index];
  if (s.resuming) s.stopRequested = true;  // a routine stopping itself ends at its next wait
  else Free(h.index);
  return true;
}

int RoutineScheduler::StopByName(const Component* owner, std::string_view name) {
  int n = 0;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.handle || s.stopRequested || s.owner != owner || s.name != name) continue;
    Stop({i, s.generation});
    ++n;
  }
  return n;
}

int RoutineScheduler::StopAll(const Component* owner) {
  int n = 0;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.handle || s.stopRequested || s.owner != owner) continue;
    Stop({i, s.generation});
    ++n;
  }
  return n;
}

void RoutineScheduler::StopEverything() {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].handle) {
      if (slots_[i].resuming) slots_[i].stopRequested = true;
      else Free(i);
    }
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (auto& s : slots_) n += (s.handle && !s.stopRequested) ? 1 : 0;
  return n;
}

void RoutineScheduler::Free(uint32_t index) {
  Slot& s = slots_[index];
  // The slot is emptied before the frame is destroyed, because destructors of the frame's locals
  // may call back into the scheduler.
  Routine::Handle h = s.handle;
  s.handle = {};
  s.owner = nullptr;
  s.ownerLife.reset();
  s.stopRequested = false;
  s.resuming = false;
  // Outdates the handles given out so far: one holding generation 1 no longer matches once this
  // reads 2.
  ++s.generation;
  free_.push_back(index);
  if (h) h.destroy();  // locals of the frame go now; no more of its code runs
}

bool RoutineScheduler::OwnerGone(const Slot& s) const {
  // The weak pointer is tested first, since the raw owner pointer must not be followed once it has
  // expired. An inactive object counts as gone too, so a tick ends its routines instead of pausing
  // them.
  if (s.ownerLife.expired() || !s.owner) return true;
  return s.owner->IsDestroyed() || !s.owner->gameObject() || !s.owner->gameObject()->activeInHierarchy();
}

bool RoutineScheduler::IsDue(const Slot& s, bool endOfFrame) const {
  const RoutineWait& w = s.handle.promise().wait;
  // Compared by tick, not by frame: a wait begun in TickFrame at tick 7 is due in the same frame's
  // TickEndOfFrame at tick 8, while one begun during tick 8 is not.
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame && w.tick < tick_;
  // A wait begun in frame 10 is first looked at in frame 11, so even a wait of zero seconds takes
  // a frame.
  if (w.kind == WaitKind::EndOfFrame || w.frame >= frame_) return false;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return gameTime_ >= w.until - kTimeEpsilon;
    case WaitKind::SecondsRealtime: return realTime_ >= w.until - kTimeEpsilon;
    case WaitKind::Routine: return !IsRunning(w.other);
    case WaitKind::Until: {
      bool ok = true;
      try {
        ok = !w.condition || w.condition();
      } catch (...) {
        ok = true;  // a throwing condition ends the wait; the routine's own code decides the rest
      }
      return ok;
    }
    default: return false;
  }
}

void RoutineScheduler::Resume(uint32_t index) {
  Slot& s0 = slots_[index];
  Routine::Handle h = s0.handle;
  // While this is set, Stop only leaves a request and Tick skips the slot, as a coroutine must not
  // be destroyed or resumed while it is executing.
  s0.resuming = true;
  detail::RoutineClock::gameTime = gameTime_;
  detail::RoutineClock::realTime = realTime_;
  detail::RoutineClock::frame = frame_;
  detail::RoutineClock::tick = tick_;
  h.resume();
  Slot& s = slots_[index];  // the vector may have grown during the resume
  s.resuming = false;
  if (h.promise().exception) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(h.promise().exception);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    LogError("routine error: " + (s.owner ? s.owner->name() : std::string("?")) + " " + s.name + ": " + what);
    Free(index);
    return;
  }
  // A finished coroutine stays suspended at its final point, so its frame has to be destroyed
  // here. A stop requested during the resume is also carried out now that the frame is suspended.
  if (h.done() || s.stopRequested) Free(index);
}

void RoutineScheduler::Tick(bool endOfFrame, uint64_t frame, double gameTime, double realTime) {
  ++tick_;
  frame_ = frame;
  gameTime_ = gameTime;
  realTime_ = realTime;
  size_t n = slots_.size();  // routines started during this tick wait for the next
  for (uint32_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    if (!s.handle || s.resuming) continue;
    if (s.stopRequested || OwnerGone(s)) {
      Free(i);
      continue;
    }
    // A routine started during this tick in a reused slot may still be visited, but its fresh
    // stamps keep it from being due.
    if (!IsDue(s, endOfFrame)) continue;
    Resume(i);
  }
}

void RoutineScheduler::BeginFrame(uint64_t frame, double gameTime, double realTime) {
  frame_ = frame;
  gameTime_ = gameTime;
  realTime_ = realTime;
  detail::RoutineClock::gameTime = gameTime;
  detail::RoutineClock::realTime = realTime;
  detail::RoutineClock::frame = frame;
  detail::RoutineClock::tick = tick_;
}

void RoutineScheduler::TickFrame(uint64_t frame, double gameTime, double realTime) {
  Tick(false, frame, gameTime, realTime);
}
void RoutineScheduler::TickEndOfFrame(uint64_t frame, double gameTime, double realTime) {
  Tick(true, frame, gameTime, realTime);
}

}  // namespace engine
