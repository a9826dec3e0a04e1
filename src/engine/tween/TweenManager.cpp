/*
 * Steps pooled tween and sequence records once per Update and runs the user's getters, setters and
 * callbacks on the way. Allocate puts a record on the active list and Advance moves it forward.
 * Ending a record only marks it Dead; the sweep at the end of Update returns it to the free list,
 * so indices stay valid while callbacks run. Tweens added to a sequence are stepped by that
 * sequence, not from the list. User code may kill the very record it runs from, so stepping checks
 * the generation again after such calls before it goes on.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/internal/TweenManagerImpl.h"

namespace engine {

namespace {
constexpr uint32_t kNone = kNoTween;
// Frame times summed in float fall a hair short of a round wait (60 x 1/60 < 1):
// anything this close to an end counts as reaching it.
constexpr float kTimeEpsilon = 1e-5f;

void LogThrow(const char* what) { LogError(std::string("tween callback threw ") + what); }

// Runs a stored callback from a local copy, so the callback may replace or clear
// its own slot without destroying the function that is running.
void Invoke(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  fn();
  // A callback that was set while fn ran wins over the old one. If fn throws, this line is not
  // reached and the slot stays empty.
  if (!slot) slot = std::move(fn);
}
}  // namespace

// Counts nesting in busy, which Update reads to refuse a call from inside a callback. A throw ends
// root, which need not be the record that threw: code that steps or kills a tween inside a
// sequence passes the sequence. The exception stops here, so a loop over many tweens carries on
// with the next one.
template <class Fn>
void TweenManager::Impl::Guarded(uint32_t root, Fn&& fn) {
  ++busy;
  try {
    fn();
  } catch (const std::exception& e) {
    LogThrow(e.what());
    MarkDead(root);
  } catch (...) {
    LogThrow("unknown exception");
    MarkDead(root);
  }
  --busy;
}

// ---- records ----

TweenManager::Impl::Record* TweenManager::Impl::Find(uint32_t index, uint32_t generation) {
  if (index >= records.size()) return nullptr;
  Record& r = records[index];
  // Slots are reused, so the index alone could reach a stranger. The generation went up when the
  // slot's former tween ended, which makes old handles miss.
  return r.state == State::Active && r.generation == generation ? &r : nullptr;
}

// Unlike Find this does no bounds check, so index must be one that Allocate handed out.
bool TweenManager::Impl::Still(uint32_t index, uint32_t generation) const {
  const Record& r = records[index];
  return r.state == State::Active && r.generation == generation;
}

uint32_t TweenManager::Impl::Allocate(Kind kind) {
  uint32_t index = 0;
  // Freed slots are used first; the pool grows only when none is left.
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(records.size());
    records.emplace_back();
  }
  Record& r = records[index];
  r.Reset();
  r.kind = kind;
  r.state = State::Active;
  // Update takes the length of this list before it starts stepping, so a tween appended by a
  // callback waits for the next frame.
  active.push_back(index);
  return index;
}

// Leaves the generation untouched on purpose: starting it over would let handles of the slot's
// former tween match again.
void TweenRecord::Reset() {
  state = TweenState::Free;
  paused = began = captured = hasFrom = finished = ticked = false;
  parent = kNoTween;
  ease = Ease::OutQuad;
  loopType = LoopType::Restart;
  loops = 1;
  completedLoops = 0;
  delay = delayLeft = duration = position = lastInsertAt = 0;
  start = end = from = TweenValue{};
  target = nullptr;
  // Assigning empty functions drops the captures; the items keep their capacity.
  accessor = TweenAccessor{};
  alive = nullptr;
  onComplete = nullptr;
  onUpdate = nullptr;
  items.clear();
}

void TweenManager::Impl::MarkDead(uint32_t index) {
  Record& r = records[index];
  if (r.state != State::Active) return;
  r.state = State::Dead;
  // Raised here and not at release, so handles go stale at once, although the slot stays taken
  // until the sweep.
  ++r.generation;
  if (r.kind != Kind::Sequence) return;
  // Children end with their sequence. One that is already dead returns early above, so its
  // generation is not raised twice. AddToSequence accepts plain tweens only, so this goes one
  // level deep.
  for (size_t i = 0; i < r.items.size(); ++i)
    if (r.items[i].child != kNone) MarkDead(r.items[i].child);
}

void TweenManager::Impl::Release(uint32_t index) {
  Record& r = records[index];
  if (r.state == State::Free) return;
  // MarkDead already raised the generation of a Dead record; only one that is still Active needs
  // it here.
  if (r.state == State::Active) ++r.generation;
  // Children are dropped from the active list once they belong to a sequence, so their slots come
  // back through this loop.
  for (const Item& item : r.items)
    if (item.child != kNone) Release(item.child);
  r.Reset();
  freeList.push_back(index);
}

// ---- values and targets ----

bool TweenManager::Impl::IsTargetAlive(const Record& r) const { return !r.alive || r.alive(); }

TweenValue TweenManager::Impl::Read(const Record& r) const {
  return std::visit(
      [](const auto& a) {
        return a.get ? TweenValue::Pack(a.get()) : TweenValue{};
      },
      r.accessor);
}

void TweenManager::Impl::Write(Record& r, const TweenValue& value) {
  std::visit(
      [&value](auto& a) {
        using T = std::remove_cvref_t<decltype(a.get())>;
        if (a.set) a.set(value.template Unpack<T>());
      },
      r.accessor);
}

void TweenManager::Impl::Capture(Record& r) {
  // The start is read once and kept. Later loops and Rewind reuse it; reading again would start
  // the next loop from wherever the last one left the value.
  if (r.captured) return;
  r.start = r.hasFrom ? r.from : Read(r);
  r.captured = true;
}

bool TweenManager::Impl::EndsAtStart(const Record& r) {
  // Two yoyo loops run to the end and back, so the final value is the start; three finish on the
  // end. Endless tweens have no final loop and are ruled out by loops > 0.
  return r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
}

// ---- stepping ----

void TweenManager::Impl::Advance(uint32_t index, float dt) {
  if (records[index].kind == Kind::Sequence)
    AdvanceSequence(index, dt);
  else
    AdvanceTween(index, dt);
}

void TweenManager::Impl::AdvanceTween(uint32_t index, float dt) {
  Record& r = records[index];
  const uint32_t generation = r.generation;
  // Set even while the delay still runs, because AddToSequence refuses a tween that has been
  // stepped at all.
  r.ticked = true;
  if (!IsTargetAlive(r)) {
    Log("tween: target destroyed, tween stopped");
    MarkDead(index);
    return;
  }
  if (!r.began) {
    r.delayLeft -= dt;
    if (r.delayLeft > kTimeEpsilon) return;
    // The part of the frame beyond the delay counts as play time: with 0.1 left and a dt of 0.25,
    // the tween begins 0.15 in.
    dt = std::max(0.f, -r.delayLeft);
    r.delayLeft = 0;
    r.began = true;
    Capture(r);
    // Capture may have run the user's getter, which can kill this tween.
    if (!Still(index, generation)) return;
  }
  r.position += dt;
  // Keeps the divisions below away from zero. Such a tween completes on its first step after the
  // delay, whatever its loop count, even when set to loop forever.
  if (r.duration <= kTimeEpsilon) {
    Complete(index);
    return;
  }
  if (r.position >= r.duration - kTimeEpsilon) {
    // How many loop ends this step crossed; a long frame can cross several.
    float crossed = std::floor((r.position + kTimeEpsilon) / r.duration);
    // The cap keeps the conversion to int in range when a tiny duration meets a huge frame time.
    int passed = static_cast<int>(std::min(crossed, 1e6f));
    if (r.loops >= 0 && r.completedLoops + passed >= r.loops) {
      Complete(index);
      return;
    }
    r.completedLoops += passed;
    if (r.loops < 0) r.completedLoops %= 2;  // endless: only the yoyo direction matters
    // With duration 0.5 and position 1.2, two loop ends were passed and 0.2 carries over into the
    // third loop. The max covers a loop counted slightly early by the epsilon, where the
    // difference falls just below 0.
    r.position = std::max(0.f, r.position - static_cast<float>(passed) * r.duration);
  }
  float t = r.position / r.duration;
  // Time is mirrored before the ease is applied, so the way back retraces the same curve: a
  // quarter into a backward loop the ease sees 0.75.
  if (r.loopType == LoopType::Yoyo && r.completedLoops % 2 == 1) t = 1.f - t;
  Write(r, TweenValue::Lerp(r.start, r.end, ApplyEase(r.ease, t)));
  if (!Still(index, generation)) return;
  Invoke(records[index].onUpdate);
}

// A tween reached its end: it dies, or inside a sequence waits for the next loop.
void TweenManager::Impl::Complete(uint32_t index) {
  // Marked dead before Finalize, so OnComplete already sees an inactive handle. A tween in a
  // sequence stays Active, since Rewind passes over any other state and could not play it again.
  if (records[index].parent == kNone)
    MarkDead(index);
  else
    records[index].finished = true;
  Finalize(index);
}

// Writes the final value and runs OnComplete, also for a tween already marked dead.
void TweenManager::Impl::Finalize(uint32_t index) {
  Record& r = records[index];
  if (!IsTargetAlive(r)) {
    MarkDead(index);
    return;
  }
  // A tween killed during its delay has not read its start yet. It is read now only if that is the
  // value to finish on.
  if (EndsAtStart(r)) Capture(r);
  Write(r, EndsAtStart(r) ? r.start : r.end);
  Invoke(r.onComplete);
}

void TweenManager::Impl::AdvanceSequence(uint32_t index, float dt) {
  const uint32_t generation = records[index].generation;
  {
    Record& s = records[index];
    s.ticked = true;
    if (!IsTargetAlive(s)) {
      Log("tween: sequence target destroyed, sequence stopped");
      MarkDead(index);
      return;
    }
    if (!s.began) {
      s.delayLeft -= dt;
      if (s.delayLeft > kTimeEpsilon) return;
      dt = std::max(0.f, -s.delayLeft);
      s.delayLeft = 0;
      s.began = true;
    }
  }
  float remaining = dt;
  // Each pass plays up to the end of the current loop or of the step, whichever comes first. With
  // length 1, position 0.75, dt 0.5 and a loop left, the first pass runs to 1, Rewind starts over,
  // and the second pass plays the remaining 0.25.
  for (;;) {
    // Items are sorted by start time; a callback may kill the sequence at any point,
    // so nothing here holds a reference across a call.
    const float from = records[index].position;
    const float length = records[index].duration;
    const float to = from + remaining;
    const bool loopEnd = to >= length - kTimeEpsilon;
    const float stop = loopEnd ? length : to;
    for (size_t i = 0; i < records[index].items.size(); ++i) {
      Item& item = records[index].items[i];
      if (item.at > stop + kTimeEpsilon) break;
      if (item.child == kNone) {
        // Keeps a callback to one run per loop, as the scan starts from the first item on every
        // step; Rewind clears the mark.
        if (item.fired) continue;
        item.fired = true;
        Invoke(item.callback);
      } else {
        const Record& child = records[item.child];
        if (child.state != State::Active || child.finished) continue;
        // The child gets only the time after its own start: moving from 0.4 to 0.7 gives a tween
        // placed at 0.5 a step of 0.2.
        AdvanceTween(item.child, std::max(0.f, stop - std::max(item.at, from)));
        // Rounding in a long timeline can leave a tween a hair short of its end.
        if (loopEnd && Still(index, generation)) {
          const Record& c = records[records[index].items[i].child];
          if (c.state == State::Active && !c.finished) Complete(records[index].items[i].child);
        }
      }
      if (!Still(index, generation)) return;
    }
    records[index].position = stop;
    if (!loopEnd) return;

    Record& s = records[index];
    ++s.completedLoops;
    if (s.loops >= 0 && s.completedLoops >= s.loops) {
      FinishSequence(index);
      return;
    }
    // An endless sequence has no use for the count, so it is kept from growing without limit.
    if (s.loops < 0) s.completedLoops = 0;
    Rewind(index);
    if (!Still(index, generation)) return;
    records[index].position = 0;
    remaining = std::max(0.f, to - length);
    // An empty endless sequence would spin here forever: one loop per Update.
    if (length <= kTimeEpsilon) return;
  }
}

void TweenManager::Impl::Rewind(uint32_t index) {
  const uint32_t generation = records[index].generation;
  // Backwards, so when several tweens drive one value the earliest start wins.
  for (size_t i = records[index].items.size(); i-- > 0;) {
    Item& item = records[index].items[i];
    item.fired = false;
    if (item.child == kNone) continue;
    Record& child = records[item.child];
    if (child.state != State::Active) continue;
    child.began = false;
    child.finished = false;
    // The delay is part of the child's place in the timeline, so it runs again in every loop.
    child.delayLeft = child.delay;
    child.position = 0;
    child.completedLoops = 0;
    // A tween that never read its start has nothing to put back; it reads one when it begins in
    // the next loop.
    if (!child.captured) continue;
    if (!IsTargetAlive(child)) {
      // Only this child drops out; the sequence goes on looping without it.
      MarkDead(item.child);
      continue;
    }
    Write(child, child.start);
    if (!Still(index, generation)) return;
  }
}

void TweenManager::Impl::FinishSequence(uint32_t index) {
  // Ends the children too and makes the handle stale before OnComplete runs. Finalize is not used
  // because a sequence has no value of its own to write.
  MarkDead(index);
  if (IsTargetAlive(records[index])) Invoke(records[index].onComplete);
}

// ---- killing ----

void TweenManager::Impl::Kill(uint32_t index, bool complete) {
  Record& r = records[index];
  if (r.state != State::Active) return;
  if (!complete) {
    MarkDead(index);
    return;
  }
  if (r.kind == Kind::Tween) {
    if (r.parent != kNone) r.finished = true;
    // Dead first, so a Kill from the tween's own setter or OnComplete finds a stale handle and
    // cannot finish it twice.
    MarkDead(index);
    Finalize(index);
    return;
  }
  // A sequence plays out what is left: callbacks fire, tweens jump to their end.
  const bool targetAlive = IsTargetAlive(r);
  // Has to run before MarkDead(index), which turns the live children Dead as well. After that only
  // finished tells which of them still need their end value.
  for (const Item& item : r.items)
    if (item.child != kNone && records[item.child].state != State::Active)
      records[item.child].finished = true;  // killed before: stays as it is
  MarkDead(index);
  if (!targetAlive) return;
  // Runs in order of start time, so when several tweens drive one value the latest start writes
  // last and decides the result.
  for (size_t i = 0; i < records[index].items.size(); ++i) {
    Item& item = records[index].items[i];
    if (item.child == kNone) {
      if (item.fired) continue;
      item.fired = true;
      Invoke(item.callback);
      continue;
    }
    if (records[item.child].finished) continue;
    records[item.child].finished = true;
    Finalize(item.child);
  }
  Invoke(records[index].onComplete);
}

int TweenManager::Impl::KillTarget(const void* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  // Tweens made by completion callbacks join the list behind us and are left alone.
  const size_t count = active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active[i];
    Record& r = records[index];
    // A tween just added to a sequence stays on this list until the next sweep. It is reached
    // through its sequence below, so that a throw ends the whole sequence.
    if (r.state != State::Active || r.parent != kNone) continue;
    // A matching sequence counts as one kill; its children are not counted on top.
    if (r.target == target) {
      Guarded(index, [&] { Kill(index, complete); });
      ++killed;
      continue;
    }
    if (r.kind != Kind::Sequence) continue;
    for (size_t k = 0; k < records[index].items.size(); ++k) {
      const uint32_t child = records[index].items[k].child;
      if (child == kNone || records[child].state != State::Active) continue;
      if (records[child].target != target) continue;
      Guarded(index, [&] { Kill(child, complete); });
      ++killed;
      // The child's callbacks may have killed the sequence, or a throw may have ended it.
      if (records[index].state != State::Active) break;
    }
  }
  return killed;
}

// From a handle, outside or inside Update: a throw inside a sequence's tween ends the
// whole sequence, as it would in Update.
void TweenManager::Impl::KillFromHandle(uint32_t index, bool complete) {
  const uint32_t parent = records[index].parent;
  const uint32_t root = parent == kNone ? index : parent;
  Guarded(root, [&] { Kill(index, complete); });
}

void TweenManager::Impl::KillAll(bool complete) {
  // Tweens created by completion callbacks land beyond this count and survive.
  const size_t count = active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active[i];
    if (records[index].state != State::Active || records[index].parent != kNone) continue;
    Guarded(index, [&] { Kill(index, complete); });
  }
}

// ---- frame ----

void TweenManager::Impl::Update(float dt) {
  // Its sweep frees records, which must not happen under a running callback.
  if (busy > 0) {
    LogWarning("tween update ignored: called from a tween callback");
    return;
  }
  if (!(dt > 0.f)) dt = 0.f;  // negative or NaN
  const size_t count = active.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t index = active[i];
    const Record& r = records[index];
    if (r.state != State::Active || r.parent != kNone || r.paused) continue;
    Guarded(index, [&] { Advance(index, dt); });
  }
  // Drop what ended; tweens handed to a sequence leave the list but live on in it.
  size_t kept = 0;
  // Covers the whole list, including tweens added while stepping, and closes the gaps in place so
  // the order of creation is kept.
  for (size_t i = 0; i < active.size(); ++i) {
    const uint32_t index = active[i];
    Record& r = records[index];
    // A child released with its sequence earlier in this sweep has no parent any more, so Free is
    // tested too. Keeping it would list the slot twice once Allocate reuses it.
    if (r.parent != kNone || r.state == State::Free) continue;
    if (r.state == State::Dead) {
      Release(index);
      continue;
    }
    active[kept++] = index;
  }
  active.resize(kept);
}

// ---- builders ----

void TweenManager::Impl::AddToSequence(uint32_t sequence, uint32_t sequenceGeneration, float at,
                                       const Tween& tween) {
  Record* s = Find(sequence, sequenceGeneration);
  if (!s) return;
  if (s->ticked) {
    LogWarning("sequence add ignored: sequence already playing");
    return;
  }
  Record* t = tween.manager == nullptr ? nullptr : Find(tween.index, tween.generation);
  // A handle from another manager can match a record here by chance, so its owner is compared as
  // well.
  if (!t || tween.manager->impl.get() != this || t->kind != Kind::Tween) {
    LogWarning("sequence add ignored: tween not active");
    return;
  }
  if (t->parent != kNone || t->ticked) {
    LogWarning("sequence add ignored: tween already playing");
    return;
  }
  // An endless tween has no length, and the sequence needs one to know where its own loop ends.
  if (t->loops < 0) {
    LogWarning("sequence tween loops -1 played once");
    t->loops = 1;
  }
  t->parent = sequence;
  // The delay counts once, the duration per loop: delay 0.5, duration 1 and 2 loops make 2.5.
  // These are read only here, so they should be set before the tween is added.
  const float length = t->delay + t->duration * static_cast<float>(t->loops);
  at = std::isfinite(at) ? std::max(0.f, at) : 0.f;
  Item item;
  item.at = at;
  item.child = tween.index;
  // After items with the same start, so equal times keep the order they were added in.
  auto where = std::upper_bound(s->items.begin(), s->items.end(), at,
                                [](float value, const Item& i) { return value < i.at; });
  s->items.insert(where, std::move(item));
  s->duration = std::max(s->duration, at + length);
  // AddCallback leaves this alone, so it stays the start of the tween added last.
  s->lastInsertAt = at;
}

void TweenManager::Impl::AddCallback(uint32_t sequence, uint32_t sequenceGeneration, float at,
                                     std::function<void()> callback) {
  Record* s = Find(sequence, sequenceGeneration);
  if (!s) return;
  if (s->ticked) {
    LogWarning("sequence add ignored: sequence already playing");
    return;
  }
  at = std::isfinite(at) ? std::max(0.f, at) : 0.f;
  Item item;
  item.at = at;
  item.callback = std::move(callback);
  auto where = std::upper_bound(s->items.begin(), s->items.end(), at,
                                [](float value, const Item& i) { return value < i.at; });
  s->items.insert(where, std::move(item));
  // A callback takes no time but still stretches the sequence to its start, so one placed after
  // the last tween is reached before the loop ends.
  s->duration = std::max(s->duration, at);
}

void TweenManager::Impl::SetFrom(uint32_t index, uint32_t generation, int kind,
                                 const TweenValue& value) {
  Record* r = Find(index, generation);
  if (!r) return;
  // The variant index is the value type. A Vector2 packed for a float tween would lose its y
  // without notice.
  if (static_cast<int>(r->accessor.index()) != kind) {
    LogWarning("tween from ignored: value type differs from the tween's");
    return;
  }
  if (r->captured) return;  // already running from its own start
  r->from = value;
  r->hasFrom = true;
  // Writing runs the user's setter, so a throw here kills the tween instead of reaching the code
  // that builds it.
  Guarded(index, [&] {
    if (IsTargetAlive(*r)) Write(*r, value);
  });
}

// ---- TweenManager ----

TweenManager::TweenManager() : impl(std::make_unique<Impl>()) {}

// Defaulted here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
TweenManager::~TweenManager() = default;

Tween TweenManager::Create(TweenAccessor&& accessor, const TweenValue& end, float duration) {
  const uint32_t index = impl->Allocate(Impl::Kind::Tween);
  Impl::Record& r = impl->records[index];
  r.accessor = std::move(accessor);
  r.end = end;
  // A duration that is not finite becomes 0, so the tween jumps to its end on the first step after
  // its delay.
  r.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  return Tween(this, index, r.generation);
}

Sequence TweenManager::CreateSequence() {
  const uint32_t index = impl->Allocate(Impl::Kind::Sequence);
  return Sequence(this, index, impl->records[index].generation);
}

void TweenManager::Update(float scaledDt) { impl->Update(scaledDt); }

int TweenManager::KillTarget(const void* target, bool complete) {
  return impl->KillTarget(target, complete);
}

void TweenManager::KillAll(bool complete) { impl->KillAll(complete); }

int TweenManager::ActiveCount() const {
  int count = 0;
  for (uint32_t index : impl->active) {
    const Impl::Record& r = impl->records[index];
    // Paused tweens count; dead ones still waiting for the sweep do not.
    if (r.state == Impl::State::Active && r.parent == kNone) ++count;
  }
  return count;
}

void TweenManager::Reserve(int count) {
  // Clamped before use, since a negative count would turn into a huge size_t.
  const size_t want = static_cast<size_t>(std::max(0, count));
  impl->active.reserve(want);
  impl->freeList.reserve(want);
  // Adds only the slots that are missing, so a count below the present pool size changes nothing.
  while (impl->records.size() < want) {
    impl->freeList.push_back(static_cast<uint32_t>(impl->records.size()));
    impl->records.emplace_back();
  }
}

}  // namespace engine
