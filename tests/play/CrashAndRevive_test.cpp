// The crash, the revive decision and offer, and the rewind of the last flight, in the
// real main scene with the revive panel, run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraShaker.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShockWave.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "play/ArrowController.h"
#include "play/CircleController.h"
#include "play/CrashAndRevive.h"
#include "play/ReviveRun.h"
#include "play/SpikeController.h"
#include "scenes/ScriptedFlight.h"
#include "engine/services/ads/InterstitialAd.h"
#include "vrellib/AdsManager.h"

using engine::Vector2;
using engine::Vector3;
using orbit::ArrowController;
using orbit::CrashAndRevive;
using playtest::ReviveRun;
using playtest::ReviveSetup;
using ArrowState = orbit::ArrowController::State;
using Game = orbit::GameManager::State;

namespace {

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Needs the shadow child to exist, as the result of Find is used unchecked. A mismatch between the
// two sprites is recorded as a failure, but the plane's own state is still returned.
bool PlaneShown(ArrowController& arrow) {
  auto* sprite = arrow.GetComponent<engine::SpriteRenderer>();
  auto* shadow = arrow.transform().Find(ArrowController::kShadowName)->gameObject()->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->enabled(), shadow->enabled()) << "plane and shadow go together";
  return sprite->enabled();
}

// Makes a copy of the scene's template, so changing the returned spike leaves the template as it
// was.
engine::GameObject* PlaceSpike(ReviveRun& run, Vector3 at) {
  return run.h->engine().Instantiate(run.scene.spikeTemplate->gameObject(), at, Vector3{});
}

// A started game: the plane on the start circle, then launched straight up from its left side.
struct Flight {
  // Keeps a reference to the run, which must therefore outlive the flight.
  explicit Flight(ReviveRun& r) : run(r), script{*r.h, r.scene} {}
  bool Launch() {
    // The tap is tried only after a landing. Tests assert the result, because the launch point and
    // velocity stay zero when this returns false.
    if (!script.Land() || !script.TapAtLeftSide()) return false;
    // The front of the record is its oldest snapshot, which is where the plane left the circle and
    // where a rewind ends. It can be read only after the tap has started the record.
    launchPoint = run.arrow().photo_stack.front().position;
    velocity = run.arrow().rb->velocity();
    return true;
  }
  // Flies into a spike set ahead on the line; false when it never crashes.
  bool IntoSpike(float ahead = 2.5f) {
    // The spike goes above the plane's present position, not above the launch point, so frames
    // flown beforehand do not bring it closer. It relies on the flight being straight up.
    PlaceSpike(run, run.arrow().transform().position() + Vector3{0, ahead, 0});
    return run.Until([this] { return run.arrow().ArrowState() == ArrowState::DEAD; }, 2);
  }
  ReviveRun& run;
  scenetest::ScriptedFlight script;
  Vector3 launchPoint{};
  Vector2 velocity{};
};

TEST(CrashAndRevive, HidesAndStopsThePlaneAndShakesRipplesAndBursts) {
  ReviveRun run;
  Flight flight{run};
  ASSERT_TRUE(flight.Launch());
  run.Frames(10);
  ASSERT_TRUE(flight.IntoSpike());
  ArrowController& arrow = run.arrow();
  const Vector3 crashAt = arrow.transform().position();
  // Taken at the moment of the crash, to show later that no snapshots were added while the plane
  // lay dead.
  const size_t recorded = arrow.photo_stack.size();

  EXPECT_EQ(arrow.last_fly_speed, flight.velocity);
  EXPECT_EQ(arrow.rb->velocity(), (Vector2{0, 0}));
  EXPECT_FALSE(arrow.col2D->enabled());
  EXPECT_FALSE(arrow.circle);
  EXPECT_FALSE(PlaneShown(arrow));
  engine::GameObject* camera = engine::Camera::main()->gameObject();
  auto* wave = camera->GetComponent<engine::ShockWave>();
  ASSERT_NE(wave, nullptr);
  EXPECT_TRUE(wave->isPlaying());
  Vector3 viewport = engine::Camera::main()->WorldToViewportPoint(crashAt);
  EXPECT_NEAR(wave->center().x, viewport.x, 1e-4);
  EXPECT_NEAR(wave->center().y, viewport.y, 1e-4);
  auto* shaker = camera->GetComponent<engine::CameraShaker>();
  ASSERT_NE(shaker, nullptr);
  EXPECT_EQ(shaker->activeShakeCount(), 1);
  auto* burst = arrow.transform().Find("CrashParticles")->gameObject()->GetComponent<engine::ParticleSystem>();
  EXPECT_GT(burst->particleCount(), 0);

  // 1.5 s is long enough for the shake to finish and still short of the revive decision, so the
  // state seen here is that of the crash alone.
  run.Run(1.5f);
  EXPECT_EQ(arrow.photo_stack.size(), recorded) << "the record stopped at the crash";
  EXPECT_EQ(arrow.transform().position(), crashAt) << "a dead plane stays where it died";
  EXPECT_EQ(shaker->activeShakeCount(), 0);
  EXPECT_EQ(camera->transform().position(), ArrowController::kCameraStart) << "the shake puts the camera back";
  EXPECT_NE(run.GameState(), Game::Failed) << "no decision before 2 s";
}

TEST(CrashAndRevive, WithNoReviveToOfferTheGameEndsTwoSecondsLaterWithoutAWipe) {
  struct Case {
    const char* what;
    engine::AdsMode mode;
    int reliveTime;
    bool videoHeldBack = false;  // a video just watched, so Watch could show no other
  };
  // Each row closes off the revive in a different way: the single revive is spent (relive_time 1),
  // no advert fills, or a video is loaded but may not be shown yet.
  for (const Case& c : {Case{"revive already used", engine::AdsMode::AlwaysFill, 1},
                        Case{"no advert ready", engine::AdsMode::NoFill, 0},
                        Case{"video ready but inside its interval, no interstitial", engine::AdsMode::AlwaysFill, 0,
                             true}}) {
    SCOPED_TRACE(c.what);
    ReviveRun run{ReviveSetup{.mode = c.mode}};
    run.arrow().relive_time = c.reliveTime;
    if (c.videoHeldBack) {
      vrel::AdsManager* ads = vrel::AdsManager::GetInstance();
      // Watches one video to its end so that its interval starts, then waits two fill delays for
      // the next one to load. Destroying the interstitial removes the other way to offer a revive.
      // What remains is a video that reports ready and still cannot be shown, so readiness alone
      // must not lead to an offer.
      ads->ShowVedioAds();
      ASSERT_TRUE(run.adverts().IsShowingVideo());
      run.Run(ReviveRun::kVideoLength + 0.1f);
      run.TapAdvertClose();
      run.Run(ReviveRun::kFillDelay * 2);
      ads->interstitial->Destroy();
      ASSERT_TRUE(ads->IsVedioReady());
      ASSERT_FALSE(ads->IsFullReady());
      // Drops whatever the watched video left on the event, so that the check at the end concerns
      // only the listener added next.
      ads->OnAdsCloseEvent.Clear();
    }
    // Something left on the close event from earlier must not survive the end of the game.
    vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Add([] {});
    std::vector<Game> states;
    run.scene.gameManager->gameStateChangeEvent.Add([&](Game s) { states.push_back(s); });
    run.Frames(1);
    run.Crash();
    // The two runs bracket the decision: nothing may have happened 0.05 s before it, and the game
    // must have failed 0.05 s after it.
    run.Run(CrashAndRevive::kReviveDecisionDelay - 0.05f);
    EXPECT_TRUE(states.empty());
    run.Run(0.1f);
    EXPECT_EQ(states, std::vector<Game>{Game::Failed});
    EXPECT_TRUE(vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Empty());
    // Three more seconds would reveal a late wipe, a late offer or a second Failed event.
    run.Run(3);
    EXPECT_EQ(run.Wipe(), nullptr);
    EXPECT_FALSE(run.OfferShown());
    EXPECT_EQ(states.size(), 1u);
    EXPECT_EQ(run.arrow().ArrowState(), ArrowState::DEAD);
  }
}

TEST(CrashAndRevive, WithAdvertsOffTheOfferIsShownAndWatchRevivesAtOnce) {
  ReviveRun run{ReviveSetup{.adsOff = true}};
  Flight flight{run};
  ASSERT_TRUE(flight.Launch());
  run.Frames(10);
  ASSERT_TRUE(flight.IntoSpike());
  // Just past the decision the wipe has begun but not finished, so its amount is already below the
  // open value while the offer is still hidden.
  run.Run(CrashAndRevive::kReviveDecisionDelay + 0.05f);
  ASSERT_NE(run.Wipe(), nullptr) << "the circle closes first";
  EXPECT_FALSE(run.OfferShown());
  EXPECT_LT(run.Wipe()->_amount, CrashAndRevive::kWipeOpen);
  ASSERT_TRUE(run.UntilOffered());
  EXPECT_NEAR(run.Wipe()->_amount, CrashAndRevive::kWipeClosed, 1e-4);
  EXPECT_EQ(run.Count(), "5");

  // With adverts off there is nothing to wait for, so the checks below hold right after the press,
  // without a frame in between.
  run.Press("contain/btn");
  EXPECT_FALSE(run.OfferShown());
  EXPECT_EQ(run.arrow().relive_time, 1);
  EXPECT_TRUE(PlaneShown(run.arrow()));
  EXPECT_TRUE(vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Empty());
  run.Run(CrashAndRevive::kWipeTime + 0.05f);
  EXPECT_NEAR(run.Wipe()->_amount, CrashAndRevive::kWipeOpen, 1e-4) << "the circle opens again";
  EXPECT_NE(run.GameState(), Game::Failed) << "a revived game never fails";
}

TEST(CrashAndRevive, DeclinedOrRunOutTheOfferEndsTheGameOnceAndOpensTheCircle) {
  for (bool pressClose : {true, false}) {
    SCOPED_TRACE(pressClose ? "closed" : "ran out");
    ReviveRun run;
    int failed = 0;
    // Counts the Failed events instead of reading the final state, so that ending the game twice
    // would show.
    run.scene.gameManager->gameStateChangeEvent.Add([&](Game s) { failed += s == Game::Failed; });
    run.Frames(1);
    run.Crash();
    ASSERT_TRUE(run.UntilOffered());
    // The countdown starts at 5 and drops about every half second, so five counts are over within
    // 2.6 s.
    if (pressClose) run.Press("contain/btn_close");
    else run.Run(2.6f);
    EXPECT_FALSE(run.OfferShown());
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(vrel::AdsManager::GetInstance()->OnAdsCloseEvent.Empty());
    run.Run(CrashAndRevive::kWipeTime + 0.05f);
    EXPECT_NEAR(run.Wipe()->_amount, CrashAndRevive::kWipeOpen, 1e-4);
    run.Run(3);
    EXPECT_EQ(failed, 1);
    // Declining does not use up the revive; the count goes up only when one is accepted.
    EXPECT_EQ(run.arrow().relive_time, 0);
    EXPECT_FALSE(PlaneShown(run.arrow()));
  }
}

TEST(CrashAndRevive, WatchPressedTwiceShowsOneAdvertAndItsCloseRevives) {
  struct Case {
    const char* what;
    bool videoOff;
    const char* shown;
    const char* notShown;
  };
  // With video switched off, Watch has to fall back to the interstitial. Each row also names the
  // log line that must not appear, so showing both kinds would fail.
  for (const Case& c : {Case{"video", false, "ads: video shown", "ads: interstitial shown"},
                        Case{"interstitial", true, "ads: interstitial shown", "ads: video shown"}}) {
    SCOPED_TRACE(c.what);
    ReviveRun run{ReviveSetup{.videoOff = c.videoOff}};
    run.Frames(1);
    run.Crash();
    ASSERT_TRUE(run.UntilOffered());
    // Capturing starts before the first press, so the log holds the lines of both presses.
    engine::LogCapture log;
    run.Press("contain/btn");
    ASSERT_TRUE(run.adverts().IsShowing());
    // The second press comes while the advert is up. It must be dropped before it reaches the
    // adverts, which is why the log may not even contain the refusal about another advert showing.
    run.Press("contain/btn");
    EXPECT_EQ(Occurrences(log.Text(), c.shown), 1) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), c.notShown), 0);
    EXPECT_EQ(Occurrences(log.Text(), "another advert is showing"), 0);
    EXPECT_TRUE(run.OfferShown()) << "the offer waits behind the advert";
    EXPECT_EQ(run.Count(), "5") << "the count-down stopped at the press";

    // Waits for the longer of the two times, so that the close button can be tapped whichever kind
    // is showing.
    run.Run(std::max(ReviveRun::kVideoLength, ReviveRun::kInterstitialWait) + 0.05f);
    run.TapAdvertClose();
    EXPECT_FALSE(run.adverts().IsShowing());
    // The advert is gone as soon as it is tapped, but the close event that revives comes after a
    // further delay.
    run.Run(vrel::AdsManager::kCloseDelaySeconds + 0.05f);
    EXPECT_FALSE(run.OfferShown());
    EXPECT_EQ(run.arrow().relive_time, 1);
    EXPECT_NE(run.GameState(), Game::Failed) << "the tap on the advert's close declined nothing";
  }
}

TEST(CrashAndRevive, AnAdvertThatNeverClosesLeavesTheOfferWaitingForItsCloseButton) {
  struct Case {
    const char* what;
    engine::AdsMode mode;
  };
  // In the first row the video counts as ready and then fails when shown; in the second it is
  // shown and nobody closes it. In both, no close event arrives to settle the offer.
  for (const Case& c : {Case{"video fails to show", engine::AdsMode::Fail},
                        Case{"advert left open", engine::AdsMode::AlwaysFill}}) {
    SCOPED_TRACE(c.what);
    ReviveRun run{ReviveSetup{.mode = c.mode}};
    run.Frames(1);
    run.Crash();
    ASSERT_TRUE(run.UntilOffered()) << "a video counted ready";
    // Lets the count fall from 5 to 4 first, so that a stopped countdown can be told from one set
    // back to its start.
    run.Run(0.6f);
    std::string count = run.Count();
    EXPECT_EQ(count, "4");
    run.Press("contain/btn");
    // Ten seconds is far beyond the 2.6 s in which an untouched offer runs out, so the press must
    // have stopped the countdown for good.
    run.Run(10);
    EXPECT_TRUE(run.OfferShown());
    EXPECT_EQ(run.Count(), count);
    EXPECT_NE(run.GameState(), Game::Failed);
    EXPECT_EQ(run.arrow().ArrowState(), ArrowState::DEAD);

    run.Press("contain/btn_close");
    // Only the advert left open takes this branch and ends its row here. The failed video has no
    // card on screen, so its close press reaches the offer and declines it.
    if (run.adverts().IsShowing()) {
      // The card covers the screen and takes every tap: the offer beneath is not pressed.
      EXPECT_TRUE(run.OfferShown());
      EXPECT_NE(run.GameState(), Game::Failed);
      continue;
    }
    EXPECT_FALSE(run.OfferShown());
    EXPECT_EQ(run.GameState(), Game::Failed);
    run.Run(1);
    EXPECT_EQ(run.arrow().relive_time, 0) << "an advert closed after a decline revives nothing";
    EXPECT_EQ(run.arrow().ArrowState(), ArrowState::DEAD);
  }
}

TEST(CrashAndRevive, ARecordOfNFramesRewindsInNMovesTwoFramesEachAndHoldsWhileTimeStands) {
  ReviveRun run{ReviveSetup{.adsOff = true}};
  Flight flight{run};
  ASSERT_TRUE(flight.Launch());
  run.Frames(20);
  ASSERT_TRUE(flight.IntoSpike());
  ArrowController& arrow = run.arrow();
  // Each snapshot turned its own way, so the rotation shows which one was played.
  for (size_t i = 0; i < arrow.photo_stack.size(); ++i) arrow.photo_stack[i].rotation = {0, 0, float(i)};
  const size_t n = arrow.photo_stack.size();
  const Vector3 launch = arrow.photo_stack.front().position;
  // The 20 frames flown before the spike was placed are all recorded, so a shorter record would
  // mean snapshots were lost.
  ASSERT_GT(n, 20u);
  ASSERT_TRUE(run.UntilOffered());

  // Accepted while the game is paused: nothing moves until time runs again.
  const Vector3 crashAt = arrow.transform().position();
  // Time is stopped before the press so that the very first move is held back as well. The scale
  // is global and has to be set back to 1 before the rewind can be measured.
  engine::Time::SetTimeScale(0);
  run.Press("contain/btn");
  ASSERT_EQ(arrow.relive_time, 1);
  run.Frames(10);
  EXPECT_EQ(arrow.photo_stack.size(), n);
  EXPECT_EQ(arrow.transform().position(), crashAt);
  engine::Time::SetTimeScale(1);

  std::vector<int> pops;
  std::vector<float> played;
  int endFrame = -1;
  size_t left = n;
  // A rewind of n snapshots should take 2n + 1 frames, so the limit of 4n ends the loop if it gets
  // stuck.
  for (int frame = 1; frame <= 4 * int(n) && endFrame < 0; ++frame) {
    run.Frames(1);
    // The stack shrinking marks a move. Two snapshots taken in one frame would add a single entry,
    // and the count of moves would then fall short of n.
    if (arrow.photo_stack.size() < left) {
      left = arrow.photo_stack.size();
      pops.push_back(frame);
      played.push_back(arrow.transform().eulerAngles().z);
    }
    if (arrow.ArrowState() != ArrowState::DEAD) endFrame = frame;
  }
  ASSERT_EQ(pops.size(), n) << "one move per recorded frame";
  EXPECT_EQ(pops.front(), 1);
  for (size_t i = 1; i < n; ++i) EXPECT_EQ(pops[i] - pops[i - 1], 2) << "move " << i;
  // With n = 21 the moves fall on frames 1, 3, 5 and so on up to 41, and the plane leaves DEAD on
  // frame 43.
  EXPECT_EQ(endFrame, pops.back() + 2) << "the last move's wait, then the end step";
  // The rotation was set to the snapshot's index, so with n = 21 the first move shows 20 and the
  // last shows 0.
  for (size_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(played[i], float(n - 1 - i)) << "newest first";
  EXPECT_EQ(arrow.ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_EQ(arrow.transform().position(), launch);
}

TEST(CrashAndRevive, AReviveTurnsTheSpikesBackwardsAndRestoresEachExactly) {
  ReviveRun run{ReviveSetup{.adsOff = true}};
  Flight flight{run};
  ASSERT_TRUE(flight.Launch());
  run.Frames(10);
  struct Spike {
    engine::GameObject* obj;
    // The sense the spike had before the revive, which it must have again afterwards.
    bool clockwise;
  };
  // Both senses, one pooled away before the revive and one taken away during it.
  std::vector<Spike> spikes;
  // Spikes 0 and 2 turn clockwise, 1 and 3 do not. They stand at x = 3, 5, 7 and 9; the one the
  // plane hits is a fifth, placed by IntoSpike.
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* obj = PlaceSpike(run, {3.f + 2.f * float(i), 4, 0});
    bool clockwise = i % 2 == 0;
    obj->GetComponent<orbit::SpikeController>()->isClockWise = clockwise;
    spikes.push_back({obj, clockwise});
  }
  // Inactive before the revive, so it is never reversed. Flipping every spike at the end, rather
  // than only the reversed ones, would leave this one wrong.
  spikes[3].obj->SetActive(false);
  ASSERT_TRUE(flight.IntoSpike());
  ASSERT_TRUE(run.UntilOffered());
  run.Press("contain/btn");
  auto sense = [](const Spike& s) { return s.obj->GetComponent<orbit::SpikeController>()->isClockWise; };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sense(spikes[i]), !spikes[i].clockwise) << i;
  EXPECT_EQ(sense(spikes[3]), spikes[3].clockwise) << "a pooled spike is not found";
  EXPECT_FALSE(run.scene.spikeTemplate->isClockWise) << "the template keeps its sense";
  run.Frames(4);
  // Goes inactive after it was reversed. A fresh search for active spikes at the end would miss
  // it, so the revive has to remember which ones it turned.
  spikes[2].obj->SetActive(false);
  ASSERT_TRUE(run.Until([&] { return run.arrow().ArrowState() != ArrowState::DEAD; }, 5));
  for (const Spike& s : spikes) EXPECT_EQ(sense(s), s.clockwise);
}

TEST(CrashAndRevive, AReviveAfterAMidAirRelaunchEndsMidAirAndFliesOnWithContactsLive) {
  ReviveRun run{ReviveSetup{.adsOff = true}};
  Flight flight{run};
  ASSERT_TRUE(flight.Launch());
  run.Frames(8);
  // A tap in mid-air launches the plane again and starts a new record, so the rewind ends at this
  // point and not on the start circle.
  run.h->Tap({360, 640});
  run.Frames(1);
  ArrowController& arrow = run.arrow();
  const Vector3 relaunch = arrow.photo_stack.front().position;
  EXPECT_GT(relaunch.y, flight.launchPoint.y + 1) << "the record restarted in the air";
  ASSERT_TRUE(flight.IntoSpike());
  int crashes = 0;
  int revivesLanded = 0;
  // Both listeners are added after the first crash, so a count of 1 means the second crash.
  arrow.arrowCrashed.Add([&] { ++crashes; });
  arrow.reviveLanded.Add([&] { ++revivesLanded; });
  ASSERT_TRUE(run.UntilOffered());
  run.Press("contain/btn");
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() != ArrowState::DEAD; }, 5));
  // The plane is in the ON_CIRCLE state with no circle attached: the rewind ended in the air, and
  // the restored velocity carries it on.
  EXPECT_EQ(arrow.ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_FALSE(arrow.circle);
  EXPECT_EQ(arrow.transform().position(), relaunch);
  EXPECT_EQ(arrow.rb->velocity(), flight.velocity);
  EXPECT_TRUE(arrow.col2D->enabled());
  // Along its old line it meets the same spike again.
  ASSERT_TRUE(run.Until([&] { return crashes == 1; }, 2));
  Vector2 along = arrow.transform().position().xy() - relaunch.xy();
  // The cross product of the path and the launch velocity is zero when they are parallel. The
  // tolerance grows with the distance flown, so it limits the angle and not the sideways offset.
  EXPECT_NEAR(along.x * flight.velocity.y - along.y * flight.velocity.x, 0, 1e-3 * along.Magnitude());
  // The revive is used: this crash ends the game after its 2 s, with no second wipe.
  run.Run(CrashAndRevive::kReviveDecisionDelay + 0.05f);
  EXPECT_EQ(run.GameState(), Game::Failed);
  EXPECT_FALSE(run.OfferShown());
  EXPECT_NEAR(run.Wipe()->_amount, CrashAndRevive::kWipeOpen, 1e-4);
  EXPECT_EQ(revivesLanded, 0) << "a revive that crashes before a landing did not land";
}

TEST(CrashAndRevive, APlaneDeadOnItsCircleRewindsToThePreviousLaunchAndRidesItClockwise) {
  ReviveRun run{ReviveSetup{.adsOff = true}};
  Flight flight{run};
  // The second circle must be in place before the plane flies to it.
  flight.script.PlaceSecond();
  ASSERT_TRUE(flight.Launch());
  ASSERT_TRUE(flight.script.FlyToSecond());
  ArrowController& arrow = run.arrow();
  // The circle fades away under the plane and takes it with it.
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() == ArrowState::DEAD; }, orbit::MainScene::kFadeSeconds + 1));
  // The plane had landed and was not flying when it died, so there is no speed to give back after
  // the rewind.
  EXPECT_EQ(arrow.last_fly_speed, (Vector2{0, 0}));
  ASSERT_TRUE(run.UntilOffered());
  run.Press("contain/btn");
  ASSERT_TRUE(run.Until([&] { return arrow.ArrowState() != ArrowState::DEAD; }, 5));
  // Landing did not clear the record, so the rewind goes back past the second circle to the launch
  // from the first.
  EXPECT_EQ(arrow.transform().position(), flight.launchPoint);
  // The launch point touches the start circle, so the plane is caught again almost at once even
  // with zero velocity.
  ASSERT_TRUE(run.Until([&] { return arrow.circle.Get() != nullptr; }, 0.1f));
  EXPECT_EQ(arrow.circle.Get(), run.scene.startCircle);
  EXPECT_TRUE(arrow.movingClockwise) << "it arrives with no velocity";
  run.Run(1);
  EXPECT_EQ(arrow.ArrowState(), ArrowState::ON_CIRCLE);
  EXPECT_EQ(arrow.relive_time, 1);
}

// Each block builds its own run, which is destroyed at the closing brace before the next one
// starts.
TEST(CrashAndRevive, MissingPiecesNeverLeaveTheGameHanging) {
  // The effect facade kept the camera of a scene that is gone: the wipe finds the new one.
  {
    ReviveRun run{ReviveSetup{.staleEffects = true}};
    run.Frames(1);
    run.Crash();
    ASSERT_TRUE(run.UntilOffered());
    EXPECT_NE(run.Wipe(), nullptr);
  }
  // No screen controller to offer the revive: the game ends after the wipe, with a line.
  {
    ReviveRun run{ReviveSetup{.withUi = false}};
    engine::LogCapture log;
    run.Frames(1);
    run.Crash();
    // The game may fail only after the decision delay and the closing wipe have both passed; 0.1 s
    // is added as slack.
    run.Run(CrashAndRevive::kReviveDecisionDelay + CrashAndRevive::kWipeTime + 0.1f);
    EXPECT_EQ(run.GameState(), Game::Failed);
    EXPECT_TRUE(log.Contains("no UIController")) << log.Text();
  }
}

}  // namespace
