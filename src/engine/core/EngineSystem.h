#pragma once
// A module the engine drives at fixed points of the frame (physics, tweens, web,
// rendering, audio). Systems are owned elsewhere and register with the engine.
namespace engine {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}              // frame step 1, before input (the screen's size)
  virtual void FixedStep(float dt) {}       // frame step 4, once per fixed step
  virtual void BeforeRoutines() {}          // frame step 6, before routines (web polling)
  virtual void AfterRoutines(float dt) {}   // frame step 6, after delayed calls (tweens)
  virtual void Render() {}                  // frame step 8
  virtual void EndOfFrame() {}              // frame step 9, after end-of-frame routines
  virtual void Present() {}                 // frame step 9, last
  virtual void SceneUnloading() {}          // before the old scene's objects go
  // An overlay up over everything (an advert card) that handles the pointer itself: the
  // UI beneath sees none of its presses, including the one that takes the overlay down.
  virtual bool TakesPointer() const { return false; }
};

}  // namespace engine
