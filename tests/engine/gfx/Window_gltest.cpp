/*
 * Runs the window on SDL's offscreen video driver and checks what it reports: no vsync, the
 * windowed size again after fullscreen, and a Screen that takes its size from the drawable.
 */
#include "engine/gfx/Window.h"

#include <SDL.h>

#include "support/GlTestContext.h"

namespace engine {
namespace {

using WindowTest = GlTest;

TEST_F(WindowTest, HeadlessReportsNoVsyncSoTheLoopCapsFrames) {
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  EXPECT_FALSE(window_->VsyncActive());
}

TEST_F(WindowTest, FullscreenToggleComesBackToTheWindowedSize) {
  window_->SetFullscreen(true);
  EXPECT_TRUE(window_->IsFullscreen());
  window_->SetFullscreen(false);
  EXPECT_FALSE(window_->IsFullscreen());
  EXPECT_EQ(window_->PointWidth(), GlTestContext::kWidth);
  EXPECT_EQ(window_->PointHeight(), GlTestContext::kHeight);
  EXPECT_EQ(Screen().Width(), GlTestContext::kWidth);
}

TEST_F(WindowTest, ScreenFollowsAResizedDrawable) {
  SDL_SetWindowSize(window_->Handle(), 120, 200);
  EXPECT_EQ(Screen().Width(), 120);
  EXPECT_EQ(Screen().Height(), 200);
  // Width over height: 120 / 200 = 0.6.
  EXPECT_FLOAT_EQ(Screen().Aspect(), 0.6f);
  // Puts back the size that the fullscreen test compares against.
  SDL_SetWindowSize(window_->Handle(), GlTestContext::kWidth, GlTestContext::kHeight);
}

}  // namespace
}  // namespace engine
