#pragma once
// Counters the draw layer bumps so tests and the frame report can see batching at work.
namespace engine {

struct RenderStats {
  int drawCalls = 0;  // every glDrawElements/glDrawArrays we issue
  int quads = 0;      // quads submitted through SpriteBatch
  int blits = 0;      // full-screen passes

  // Process-wide: there is one GL context and one frame loop.
  static RenderStats& Current();
  static void Reset();
};

}  // namespace engine
