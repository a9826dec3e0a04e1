/*
 * Checks how the sprite loaders behave from frame to frame: when a picture appears, what ends up
 * in the cache and how often the callback runs. The fixture joins a service host to a harness
 * engine, and a Starter component runs the coroutines, which ties each load to the life of its
 * object. A test starts a routine, steps the harness and then compares the renderer or UI image,
 * the shared TextureCache and the calls counter. Lifetime tests start and destroy objects within
 * one late step, so that a request is still open when its target or its owner goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/MessageBroadcaster.h"
#include "engine/services/ServiceHost.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/WebClient.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "vrellib/EventConst.h"
#include "vrellib/Helper.h"
#include "vrellib/ResLoader.h"
#include "vrellib/ServiceRun.h"
#include "vrellib/TextureCache.h"

using engine::LogCapture;
using vrel::Helper;
using vrel::TextureCache;
using vreltest::ServiceRun;

namespace {

// Owns the coroutines under test: destroying its object ends the loads it started.
struct Starter : engine::Component {
  ENGINE_COMPONENT(Starter)
 public:
  // Runs once, in the late frame step.
  std::function<void()> late;
  void LateUpdate() override {
    // The exchange empties late before the call, so later frames find nothing to run. The closure
    // lives in the local run meanwhile, which matters because a test's closure destroys this very
    // object.
    if (auto run = std::exchange(late, nullptr)) run();
  }
};

// The game's own images, read without GL: sprites carry the image's size.
class SpriteLoading : public testing::Test {
 protected:
  SpriteLoading() {
    run.host().AttachTo(harness.engine());
    starter = harness.engine().CreateGameObject("starter")->AddComponent<Starter>();
    renderer = harness.engine().CreateGameObject("ship")->AddComponent<engine::SpriteRenderer>();
  }
  // Expected sizes come from the image itself, so replacing the art does not break the tests.
  static engine::Rect SizeOf(const std::string& key) { return engine::Assets::LoadSprite(key).rect; }
  TextureCache& cache() { return *TextureCache::GetInstance(); }

  // Must stay above run: members are destroyed in reverse order, so the host goes before the
  // engine it is attached to.
  engine::Harness harness;
  ServiceRun run;
  Starter* starter = nullptr;
  engine::SpriteRenderer* renderer = nullptr;
  int calls = 0;
  std::function<void()> count = [this] { ++calls; };
};

TEST_F(SpriteLoading, AnEmptyListWaitsOneFrameThenCallsBack) {
  starter->StartCoroutine(Helper::LoadSpritesAsny({}, count));
  // StartCoroutine runs the routine up to its first wait, so zero here proves that even an empty
  // list waits before calling back.
  EXPECT_EQ(calls, 0);
  harness.Step();
  EXPECT_EQ(calls, 1);
}

TEST_F(SpriteLoading, ACachedKeyIsSetAtOnceAndNeverCallsBack) {
  engine::Sprite cached;
  // A made-up size and name mark this sprite. A fresh load would name it after its file, as the
  // tests below show with ship_1, and would be noticed.
  cached.rect = {0, 0, 7, 9};
  cached.name = "cached";
  cache().AddSprite("hero/ship_2.png", cached);
  starter->StartCoroutine(Helper::ChangeSpriteAsny("hero/ship_2.png", renderer, count));
  EXPECT_EQ(renderer->sprite.name, "cached");  // before the routine's first wait
  // Extra frames give a wrong, late callback time to show up.
  harness.RunFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(renderer->sprite.rect.width, 7);
}

TEST_F(SpriteLoading, AnUncachedKeyIsSetAfterItsRequestThenCachedAndCalledBack) {
  const engine::Rect expected = SizeOf("hero/ship_2.png");
  // Without this, an image read as empty would let the size comparisons below pass as 0 == 0.
  ASSERT_GT(expected.width, 0);
  starter->StartCoroutine(Helper::ChangeSpriteAsny("hero/ship_2.png", renderer, count));
  EXPECT_FALSE(renderer->HasSprite());  // read like a web address: not before the next frame
  harness.Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(renderer->sprite.rect.width, expected.width);
  EXPECT_EQ(renderer->sprite.rect.height, expected.height);
  EXPECT_EQ(renderer->sprite.pivot, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(renderer->sprite.pixelsPerUnit, 100);
  ASSERT_TRUE(cache().IsContains("hero/ship_2.png"));
  EXPECT_EQ(cache().GetSprite("hero/ship_2.png").rect.width, expected.width);
  EXPECT_EQ(run.host().web().InFlight(), 0u);
}

TEST_F(SpriteLoading, AMissingImageGivesThePlaceholderAndStillCallsBack) {
  LogCapture log;
  starter->StartCoroutine(Helper::ChangeSpriteAsny("hero/none.png", renderer, count));
  harness.RunFrames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(renderer->sprite.rect.width, 64);
  EXPECT_EQ(renderer->sprite.rect.height, 64);
  // The placeholder is cached under the missing key, so a later ChangeSpriteAsny for that key
  // takes the cached path and does not call back.
  EXPECT_TRUE(cache().IsContains("hero/none.png"));
  EXPECT_TRUE(log.Contains("hero/none.png"));
}

TEST_F(SpriteLoading, AListLoadsEachKeyOnceAndLeavesCachedOnesAlone) {
  engine::Sprite kept;
  kept.name = "kept";
  cache().AddSprite("bg/bg_3.png", kept);
  // Four entries but two loads: bg_3 is already cached, and the second bg_1 finds the result of
  // the first.
  starter->StartCoroutine(Helper::LoadSpritesAsny({"bg/bg_1.png", "bg/bg_3.png", "bg/bg_2.png", "bg/bg_1.png"}, count));
  size_t mostInFlight = 0;
  // The limit of ten frames turns a lost callback into a failed check instead of an endless loop.
  // Requests are counted before each step, while one may still be open.
  for (int i = 0; i < 10 && calls == 0; ++i) {
    mostInFlight = std::max(mostInFlight, run.host().web().InFlight());
    harness.Step();
  }
  EXPECT_EQ(calls, 1);
  EXPECT_LE(mostInFlight, 1u);  // one after another
  // bg_1, bg_2 and the bg_3 added by hand; this relies on the cache being empty when the test
  // starts.
  EXPECT_EQ(cache().Count(), 3u);
  EXPECT_EQ(cache().GetSprite("bg/bg_1.png").rect.width, SizeOf("bg/bg_1.png").width);
  EXPECT_EQ(cache().GetSprite("bg/bg_3.png").name, "kept");
  harness.RunFrames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(SpriteLoading, ALoadWhoseObjectIsDestroyedNeverCallsBack) {
  // Started and destroyed in the late step, so the object is gone before the request ends.
  starter->late = [this] {
    starter->StartCoroutine(Helper::LoadSpriteAsny("hero/ship_3.png", count));
    // Destroying the starter takes its coroutine along, so nobody is left to cache the sprite or
    // call back when the request ends.
    harness.engine().Destroy(starter->gameObject());
  };
  harness.RunFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(cache().IsContains("hero/ship_3.png"));
}

TEST_F(SpriteLoading, ARendererGoneBeforeTheImageArrivesIsSkipped) {
  starter->late = [this] {
    // Here the coroutine belongs to starter, which lives on. It does resume after the request, and
    // has to notice by itself that the renderer is gone.
    starter->StartCoroutine(Helper::ChangeSpriteAsny("hero/ship_4.png", renderer, count));
    harness.engine().Destroy(renderer->gameObject());
  };
  LogCapture log;
  harness.RunFrames(3);  // under AddressSanitizer, a write to the gone renderer fails here
  // The callback is skipped along with the write, so a caller cannot count on it once its renderer
  // is destroyed.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains("renderer gone"));
}

TEST_F(SpriteLoading, ResLoaderPutsItsImagesInPlaceThenBroadcasts) {
  int ended = 0;
  // Registered before the loader exists, so the broadcast cannot be missed.
  auto listener = engine::MessageBroadcaster::Instance().AddListener(vrel::EventConst::LOAD_RES_END, [&] { ++ended; });
  engine::GameObject* bg = harness.engine().CreateGameObject("bg");
  auto* bgRenderer = bg->AddComponent<engine::SpriteRenderer>();
  auto* bgImage = bg->AddComponent<engine::UiImage>();  // both get the picture
  auto* loader = harness.engine().CreateGameObject("loader")->AddComponent<vrel::ResLoader>();
  // Both images are queued before the first step, so one LOAD_RES_END covers the pair.
  loader->AddLoadAsset("bg/bg_2.png", bg);
  loader->AddLoadAsset("hero/ship_5.png", renderer->gameObject());
  EXPECT_EQ(vrel::ResLoader::Instance(), loader);
  for (int i = 0; i < 10 && ended == 0; ++i) harness.Step();
  // The broadcaster is shared and outlives this test, while the listener holds a reference to the
  // local ended. It has to be removed before the test returns.
  engine::MessageBroadcaster::Instance().RemoveListener(vrel::EventConst::LOAD_RES_END, listener);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(bgRenderer->sprite.rect.width, SizeOf("bg/bg_2.png").width);
  EXPECT_EQ(bgImage->sprite.name, "bg_2");
  EXPECT_EQ(renderer->sprite.rect.width, SizeOf("hero/ship_5.png").width);
}

// UI images: a canvas-less tree is enough, the loaders only set sprites.
class UiSpriteLoading : public SpriteLoading {
 protected:
  // Without a parent the object is a root. The RectTransform is what ChangeSpritesAsny takes as
  // the list whose children it fills.
  engine::UiImage* Image(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = harness.engine().CreateGameObject(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go->AddComponent<engine::UiImage>();
  }
};

TEST_F(UiSpriteLoading, OnlyIndexZeroShowsAndCachesTheImageButBothCallBack) {
  struct Case {
    int index;
    bool shown;
  };
  for (const Case c : {Case{0, true}, Case{1, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.index);
    // The cases share one cache. Left uncleared, the badge stored by index 0 would send index 1
    // down the cached path: shown at once, with calls still 0.
    cache().Clear();
    calls = 0;
    engine::UiImage* image = Image("icon");
    image->sprite.rect = {0, 0, 5, 5};  // an old picture: replaced or cleared
    starter->StartCoroutine(Helper::ChangeSpriteAsny("ui/badge.png", image, c.index, count));
    harness.RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image->hasSprite(), c.shown);
    EXPECT_EQ(image->sprite.name, c.shown ? "badge" : "");
    EXPECT_EQ(cache().IsContains("ui/badge.png"), c.shown);
  }
}

TEST_F(UiSpriteLoading, ACachedImageIsSetAtOnceWhateverTheIndex) {
  engine::Sprite cached;
  cached.rect = {0, 0, 3, 3};
  cached.name = "cached";
  cache().AddSprite("ui/badge.png", cached);
  engine::UiImage* image = Image("icon");
  // Index 2 would clear the picture on an uncached load, as the test above shows with 1 and -1; a
  // cache hit comes before the index is looked at.
  starter->StartCoroutine(Helper::ChangeSpriteAsny("ui/badge.png", image, 2, count));
  EXPECT_EQ(image->sprite.name, "cached");
  harness.RunFrames(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(UiSpriteLoading, ChildrenGetNumberedImagesInOrderThenOneCallBack) {
  engine::UiImage* list = Image("list");
  std::vector<engine::UiImage*> ships;
  for (const char* name : {"first", "second", "third"}) ships.push_back(Image(name, list->gameObject()));
  // The number put into {0} is the child's position plus one: child 0 gets ship_1, child 2 gets
  // ship_3.
  starter->StartCoroutine(Helper::ChangeSpritesAsny("hero/ship_{0}.png", list->GetComponent<engine::RectTransform>(), count));
  // A file read ends in the frame after it starts: one child a frame, in child order.
  for (int frame = 1; frame <= 3; ++frame) {
    harness.Step();
    // After frame 2, children 0 and 1 have pictures and child 2 has none; the callback waits for
    // frame 3.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ships[k]->hasSprite(), k < frame) << "frame " << frame << " child " << k;
    EXPECT_EQ(calls, frame == 3 ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(ships[0]->sprite.name, "ship_1");
  EXPECT_EQ(ships[1]->sprite.name, "ship_2");
  EXPECT_EQ(ships[2]->sprite.name, "ship_3");
  EXPECT_EQ(cache().Count(), 0u);  // numbered images are not cached
  harness.RunFrames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(UiSpriteLoading, AChildWithoutAnImageIsSkippedWithALine) {
  engine::UiImage* list = Image("list");
  engine::UiImage* first = Image("first", list->gameObject());
  // A plain object at position 1. It still uses up number 2, so the third child gets bg_3 and not
  // bg_2.
  harness.engine().CreateGameObject("label", list->gameObject());
  engine::UiImage* third = Image("third", list->gameObject());
  LogCapture log;
  starter->StartCoroutine(Helper::ChangeSpritesAsny("bg/bg_{0}.png", list->GetComponent<engine::RectTransform>(), count));
  harness.RunFrames(6);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(first->sprite.name, "bg_1");
  EXPECT_EQ(third->sprite.name, "bg_3");
  EXPECT_EQ(log.Count(), 1) << log.Text();
}

TEST(HelperFormatKey, EveryPlaceholderTakesTheNumber) {
  struct Case {
    const char* format;
    int number;
    const char* key;
  };
  // Covers one placeholder, a repeated one, none at all, and {1}, which is left as it stands
  // because only {0} is replaced.
  const Case cases[] = {{"hero/ship_{0}.png", 3, "hero/ship_3.png"},
                        {"{0}/{0}.png", 12, "12/12.png"},
                        {"bg/bg.png", 1, "bg/bg.png"},
                        {"bg_{1}.png", 1, "bg_{1}.png"}};
  for (const Case& c : cases) EXPECT_EQ(Helper::FormatKey(c.format, c.number), c.key);
}

}  // namespace
