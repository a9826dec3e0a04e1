#pragma once
// Stepwise routines as C++20 coroutines. A routine is started on a component through
// Component::StartCoroutine and waits with the awaitables below, all in game time.
#include "engine/core/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool IsValid() const { return index != UINT32_MAX; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Routine, Until };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;          // game or real time at which a seconds-wait ends
  uint64_t frame = 0;        // frame in which the wait began
  uint64_t tick = 0;         // scheduler tick in which the wait began
  RoutineHandle other;       // the routine waited for
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr exception;
    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    // Frames come from a pool of freed frames, so starting routines in play allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

namespace detail {
// Filled by the scheduler before each resume so awaiters can stamp their waits.
struct RoutineClock {
  static double gameTime;
  static double realTime;
  static uint64_t frame;
  static uint64_t tick;
};
void Stamp(RoutineWait& w, WaitKind kind);
}  // namespace detail

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Stamp(h.promise().wait, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    detail::Stamp(w, WaitKind::Seconds);
    w.until = detail::RoutineClock::gameTime + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    detail::Stamp(w, WaitKind::SecondsRealtime);
    w.until = detail::RoutineClock::realTime + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Stamp(h.promise().wait, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

// Checked once a frame after the frame steps; resumes in the first frame it holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) {
    auto& w = h.promise().wait;
    detail::Stamp(w, WaitKind::Until);
    w.condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

bool IsRoutineRunning(RoutineHandle h);

// co_await on a handle waits until that routine has finished or was stopped.
struct WaitForRoutine {
  RoutineHandle other;
  bool await_ready() const { return !IsRoutineRunning(other); }
  void await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    detail::Stamp(w, WaitKind::Routine);
    w.other = other;
  }
  void await_resume() const noexcept {}
};
inline WaitForRoutine operator co_await(RoutineHandle h) { return WaitForRoutine{h}; }

}  // namespace engine
