/*
 * Checks how shots are named and when they are requested. The recorder counts frames and puts its
 * folder under the writable folder, which the play fixture makes fresh for the test. No image is
 * drawn in a headless run, so the captured log stands in for the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"

#include "play/PlayFixture.h"
#include "play/ScreenshotRecorder.h"

using orbit::ScreenshotRecorder;

TEST(ScreenshotRecorder, NamesShotsByFrameWithAtLeastFourDigits) {
  EXPECT_EQ(ScreenshotRecorder::ShotPath("shots", 7), "shots/0007 shot.png");
  EXPECT_EQ(ScreenshotRecorder::ShotPath("shots", 1230), "shots/1230 shot.png");
  EXPECT_EQ(ScreenshotRecorder::ShotPath("shots", 123456), "shots/123456 shot.png");
}

class ScreenshotRecorderTest : public playtest::PlayTest {};

TEST_F(ScreenshotRecorderTest, MakesItsFolderInTheWritableFolderAndShootsEveryTenthFrame) {
  auto* rec = h.engine().CreateGameObject("rec")->AddComponent<ScreenshotRecorder>();
  engine::LogCapture logs;
  // Shots fall on frames 1, 11 and 21, so 21 frames is the shortest run that gives three.
  h.RunFrames(21);
  EXPECT_TRUE(std::filesystem::is_directory(temp / "ScreenshotFolder"));
  EXPECT_EQ(rec->counter, 21);
  // Without a window nothing is drawn, so each of the three requests says so.
  std::string text = logs.Text();
  int requests = 0;
  for (size_t at = text.find("screenshot: nothing drawn"); at != std::string::npos;
       at = text.find("screenshot: nothing drawn", at + 1))
    ++requests;
  EXPECT_EQ(requests, 3);
  EXPECT_TRUE(logs.Contains(temp / "ScreenshotFolder/0001 shot.png")) << text;
}
