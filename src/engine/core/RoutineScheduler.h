#pragma once
// Owns every running routine. Slots are reused; handles carry a generation so a
// stopped routine's handle never resumes or stops a newer one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine to its first wait before returning.
  RoutineHandle Start(Component* owner, std::weak_ptr<void> ownerLife, std::string_view name, Routine routine);
  bool IsRunning(RoutineHandle h) const;
  // Returns how many routines were stopped.
  int StopByName(const Component* owner, std::string_view name);
  int StopAll(const Component* owner);
  bool Stop(RoutineHandle h);
  void StopEverything();

  // Sets the clock that waits started outside a tick are stamped with.
  void BeginFrame(uint64_t frame, double gameTime, double realTime);
  // Resumes the routines due in the frame's routine phase, or at its end.
  void TickFrame(uint64_t frame, double gameTime, double realTime);
  void TickEndOfFrame(uint64_t frame, double gameTime, double realTime);
  size_t RunningCount() const;

  static RoutineScheduler* Current();

 private:
  struct Slot {
    uint32_t generation = 1;
    Routine::Handle handle;
    Component* owner = nullptr;
    std::weak_ptr<void> ownerLife;
    std::string name;
    bool resuming = false;
    bool stopRequested = false;
  };
  void Tick(bool endOfFrame, uint64_t frame, double gameTime, double realTime);
  bool IsDue(const Slot& s, bool endOfFrame) const;
  void Resume(uint32_t index);
  void Free(uint32_t index);
  bool OwnerGone(const Slot& s) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint64_t tick_ = 0;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
  RoutineScheduler* previous_ = nullptr;
};

}  // namespace engine
