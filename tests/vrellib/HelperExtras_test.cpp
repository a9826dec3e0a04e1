// Text fitting, shadow pulses, lines, the folder helpers, permutations and the small scene
// helpers of the library's toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "vrellib/Helper.h"
#include "vrellib/ServiceRun.h"

using engine::LogCapture;
using enginetest::Exists;
using enginetest::WriteFile;
using vrel::Helper;
using vreltest::ServiceRun;

namespace {

// Expected breaks are tied to the font's own advances rather than to pixel numbers, so the cases
// do not depend on how wide the font's characters are.
class TextFitting : public testing::Test {
 protected:
  engine::Text* MakeText() {
    auto* go = h.engine().CreateGameObject("text");
    go->AddComponent<engine::RectTransform>();
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize = 30;
    return t;
  }
  // Adds up the advances byte by byte, which equals the text's width only for one-byte characters
  // such as the ASCII used here. The cast keeps a byte above 127 from turning into a negative
  // character code.
  float Width(engine::Text* t, const std::string& s) {
    float w = 0;
    for (char c : s) w += t->CharacterAdvance(static_cast<unsigned char>(c));
    return w;
  }
  engine::Harness h;
};

// A break goes in after the space, so each broken line keeps its trailing space. With room for "aa
// bb ", the word "cc" no longer fits and starts the next line; a word wider than the line is not
// split but gets a line to itself.
TEST_F(TextFitting, BreaksAfterTheLastWordThatFitsAndPutsAnOverlongWordAlone) {
  engine::Text* t = MakeText();
  // If the advances were 0, every text would fit every line and the cases would say nothing about
  // breaking.
  ASSERT_GT(Width(t, "a"), 0) << "the font measures";
  struct Case {
    const char* text;
    const char* widthOf;  // the line width is this text's, plus half a pixel
    const char* expected;
  };
  const Case cases[] = {
      {"one two", "one two", "one two"},                      // fits: unchanged
      {"aaa bbb ccc", "aaa bbb ", "aaa bbb \nccc"},           // two lines, the first keeps its space
      {"aa bb cc dd ee", "aa bb ", "aa bb \ncc dd \nee"},     // three lines
      {"Supercalifragilistic go", "go go", "Supercalifragilistic \ngo"},  // too wide: alone
      {"Supercalifragilistic", "go", "Supercalifragilistic"},  // too wide and alone: as it is
      {"tiny Supercalifragilistic end", "tiny end", "tiny \nSupercalifragilistic \nend"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The extra half pixel keeps rounding in the sum from deciding whether a text of exactly this
    // width fits.
    t->rectTransform()->sizeDelta = {Width(t, c.widthOf) + 0.5f, 100};
    EXPECT_EQ(Helper::GetSuitString(t, c.text), c.expected);
  }
  // Without a text component there is nothing to measure with, so the string comes back unchanged.
  EXPECT_EQ(Helper::GetSuitString(nullptr, "no text"), "no text");
}

// The order is that of swapping each character in turn into the first place and then permuting the
// rest. For "abc", swapping a and c gives "cba", so that comes before "cab". Equal characters are
// not merged, so "aa" appears twice, and no characters give an empty list rather than one empty
// string.
TEST(Permutation, FollowsTheSwapRecursionAndLeavesTheCharactersAsTheyWere) {
  struct Case {
    std::vector<char> chars;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{'a', 'b', 'c'}, {"abc", "acb", "bac", "bca", "cba", "cab"}},
      {{'a', 'b'}, {"ab", "ba"}},
      {{'a', 'a'}, {"aa", "aa"}},
      {{'x'}, {"x"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<char> str = c.chars;
    EXPECT_EQ(Helper::Permutation(str), c.expected);
    // The recursion swaps in place, so each swap has to be undone for the caller's characters to
    // come back in their old order.
    EXPECT_EQ(str, c.chars);
  }
}

TEST(RandomChild, NeverTheLastUnlessItIsTheOnlyOne) {
  // A fixed seed gives the same generator sequence in each run, so the counts do not change from
  // one run to the next.
  std::mt19937 rng(7);
  for (int count : {1, 2, 3, 5}) {
    std::vector<int> seen(static_cast<size_t>(count), 0);
    // With five children four can be drawn, about 500 times each if the draws are even, so a count
    // of 0 means that an index is left out and not bad luck.
    for (int i = 0; i < 2000; ++i) ++seen[static_cast<size_t>(Helper::RandomChildIndex(count, rng))];
    if (count == 1) {
      EXPECT_EQ(seen[0], 2000);
      continue;
    }
    EXPECT_EQ(seen.back(), 0) << count << " children";
    for (int k = 0; k < count - 1; ++k) EXPECT_GT(seen[static_cast<size_t>(k)], 0) << "child " << k << " of " << count;
  }

  engine::Harness h;
  auto* parent = h.engine().CreateGameObject("parent");
  {
    LogCapture log;
    // An object without children gives null and one log line.
    EXPECT_EQ(Helper::GetRandomChild(parent), nullptr);
    EXPECT_EQ(log.Count(), 1);
  }
  auto* only = h.engine().CreateGameObject("only", parent);
  EXPECT_EQ(Helper::GetRandomChild(parent), only);
  auto* first = only;
  h.engine().CreateGameObject("last", parent);
  // Of two children the last is left out, so each draw has to return the first.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Helper::GetRandomChild(parent), first);
}

TEST(SceneHelpers, SwapObjectSpriteAndDumps) {
  engine::Harness h;
  auto* a = h.engine().CreateGameObject("a");
  auto* b = h.engine().CreateGameObject("b");
  a->transform().SetLocalPosition({1, 2, 3});
  b->transform().SetLocalPosition({-4, 5, 0});
  // The whole local position changes places, z included, which is why the two z values differ.
  Helper::SwapObject(a, b);
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(-4, 5, 0));
  EXPECT_EQ(b->transform().localPosition(), engine::Vector3(1, 2, 3));

  engine::Sprite sprite;
  sprite.rect = {0, 0, 8, 4};
  a->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
  b->AddComponent<engine::UiImage>()->sprite = sprite;
  // The same call finds the picture in a SpriteRenderer on one object and in a UiImage on the
  // other.
  EXPECT_EQ(Helper::GetSprite(a).rect, sprite.rect);
  EXPECT_EQ(Helper::GetSprite(b).rect, sprite.rect);
  {
    LogCapture log;
    // With neither component the result is an empty sprite, recognised by its width of 0, and one
    // line is logged.
    EXPECT_EQ(Helper::GetSprite(h.engine().CreateGameObject("bare")).rect.width, 0);
    EXPECT_EQ(log.Count(), 1);
  }

  LogCapture log;
  // The label is joined directly to the numbers, with no space between, and whole numbers print
  // without decimals: "p" and {1, 2} give "p1,2".
  Helper::DumpVecter2({1, 2}, "p");
  Helper::DumpVecter3({0.5f, -1, 0}, "debug:");
  EXPECT_TRUE(log.Contains("p1,2")) << log.Text();
  EXPECT_TRUE(log.Contains("debug:0.5,-1,0")) << log.Text();
  EXPECT_EQ(log.Count(), 2);
}

TEST(DrawLine, TwoPointsATenthWideGoneAfterTheDuration) {
  engine::Harness h;
  engine::GameObject* line = Helper::DrawLine({0, 0, 0}, {3, 4, 0}, engine::Color::Red(), nullptr, 0.5f);
  ASSERT_NE(line, nullptr);
  auto* renderer = line->GetComponent<engine::LineRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->positionCount(), 2);
  EXPECT_EQ(renderer->GetPosition(1), engine::Vector3(3, 4, 0));
  EXPECT_FLOAT_EQ(renderer->startWidth, 0.1f);
  EXPECT_EQ(renderer->endColor, engine::Color::Red());
  // The Ref reads as null once the object is destroyed, whereas the plain pointer would dangle and
  // must not be used after the line has expired.
  engine::Ref<engine::GameObject> ref = line->Self();
  // 0.4 s is inside the duration of 0.5 s; the further 0.2 s make 0.6 s and pass it.
  h.RunSeconds(0.4f);
  EXPECT_NE(ref.Get(), nullptr);
  h.RunSeconds(0.2f);
  EXPECT_EQ(ref.Get(), nullptr);
}

// The source and the container are siblings under one canvas. The container starts empty, so its
// children are exactly the copies a pulse has made or a test has placed there.
class ShadowPulse : public testing::Test {
 protected:
  void SetUp() override {
    auto* canvas = h.engine().CreateGameObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    source = h.engine().CreateGameObject("badge", canvas);
    auto* rect = source->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {100, 100};
    rect->anchoredPosition = {10, 20};
    source->AddComponent<engine::UiImage>()->color = {1, 0.5f, 0, 1};
    container = h.engine().CreateGameObject("shadows", canvas);
    container->AddComponent<engine::RectTransform>();
  }
  // Returns a list of its own, so one taken before a second pulse can be compared with the state
  // after it.
  std::vector<engine::GameObject*> Copies() const {
    std::vector<engine::GameObject*> out(container->transform().children());
    return out;
  }
  engine::Harness h;
  engine::GameObject* source = nullptr;
  engine::GameObject* container = nullptr;
};

// With 0.9 s and three copies the starts are 0.3 s apart, at 0, 0.3 and 0.6 s. Each copy grows
// from 1.2 to the given scale of 2 over 0.9 s, so they end at 0.9, 1.2 and 1.5 s.
TEST_F(ShadowPulse, CopiesStartAtEvenIntervalsAndAreReusedByTheNextPulse) {
  Helper::ShadowEffect(source, container, 2, 0.9f, 3);
  std::vector<engine::GameObject*> copies = Copies();
  ASSERT_EQ(copies.size(), 3u);
  for (engine::GameObject* c : copies) {
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FLOAT_EQ(c->transform().localScale().x, 1.2f);
    auto* image = c->GetComponent<engine::UiImage>();
    EXPECT_FLOAT_EQ(image->color.a, 0.3f);
    EXPECT_FALSE(image->raycastTarget);
  }
  h.RunSeconds(0.45f);  // copy 0 half grown, copy 1 a sixth, copy 2 not yet
  // At 0.45 s copy 0 is halfway: 1.2 + 0.8 / 2 = 1.6. Copy 1 has run 0.15 of its 0.9 s, a sixth of
  // the growth, which gives about 1.33.
  EXPECT_NEAR(copies[0]->transform().localScale().x, 1.6f, 0.05f);
  EXPECT_NEAR(copies[1]->transform().localScale().x, 1.2f + 0.8f / 6, 0.05f);
  EXPECT_FLOAT_EQ(copies[2]->transform().localScale().x, 1.2f);
  h.RunSeconds(0.5f);
  EXPECT_FALSE(copies[0]->activeSelf()) << "done after 0.9 s";
  EXPECT_TRUE(copies[2]->activeSelf());
  // Brings the total to 1.55 s, just past the end of the last copy at 1.5 s.
  h.RunSeconds(0.6f);
  for (engine::GameObject* c : copies) EXPECT_FALSE(c->activeSelf());

  Helper::ShadowEffect(source, container, 2, 0.9f, 3);
  // Compares object pointers, so newly made copies would fail here even if they looked the same.
  EXPECT_EQ(Copies(), copies) << "the same three copies again";
  for (engine::GameObject* c : copies) EXPECT_TRUE(c->activeSelf());

  // A count of 0 has no interval to split the duration into; the copies from before stay in the
  // container.
  Helper::ShadowEffect(source, container, 2, 0.9f, 0);
  EXPECT_EQ(Copies().size(), 3u) << "a count of 0 starts none";
}

// A copy placed in the container beforehand may carry a text of its own and a label below:
// the pulse shows its picture with neither.
TEST_F(ShadowPulse, HidesTheLabelsButNeverTheCopyItself) {
  engine::GameObject* placed = h.engine().CreateGameObject("badge", container);
  placed->AddComponent<engine::RectTransform>();
  placed->AddComponent<engine::UiImage>();
  auto* ownText = placed->AddComponent<engine::Text>();
  ownText->text = "own";
  engine::GameObject* label = h.engine().CreateGameObject("label", placed);
  label->AddComponent<engine::RectTransform>();
  label->AddComponent<engine::Text>()->text = "label";
  // Inactive, as a copy is once its pulse has ended, so the next pulse can take it.
  placed->SetActive(false);

  Helper::ShadowEffect(source, container, 2, 0.9f, 1);
  ASSERT_EQ(Copies().size(), 1u) << "the placed copy is reused";
  EXPECT_TRUE(placed->activeInHierarchy()) << "the pulse shows";
  // The copy's own text is disabled as a component, because switching off its object would hide
  // the picture as well. The label below is a separate object and is switched off whole.
  EXPECT_FALSE(ownText->enabled());
  EXPECT_FALSE(label->activeSelf());
  EXPECT_FLOAT_EQ(placed->GetComponent<engine::UiImage>()->color.a, 0.3f);
}

class FolderHelpers : public testing::Test {
 protected:
  // Joins the strings without tidying the path, so a ".." in rel reaches the helper as written.
  std::string Assets(const std::string& rel) const { return run.AssetsDir() + "/" + rel; }
  ServiceRun run{{.ownAssets = true}};
};

TEST_F(FolderHelpers, DeleteTakesTheMetaFileAndEveryEmptyFolderAboveUpToTheDataFolder) {
  WriteFile(Assets("a/b/c/pic.png"), "x");
  WriteFile(Assets("a/b/c/pic.png.meta"), "m");
  WriteFile(Assets("a/keep.txt"), "k");
  // Once the picture and its .meta file are gone, c is empty and goes, then b; a still holds
  // keep.txt, so the climb ends there.
  Helper::DeleteFile(Assets("a/b/c/pic.png"));
  EXPECT_FALSE(Exists(Assets("a/b/c/pic.png.meta")));
  EXPECT_FALSE(std::filesystem::exists(Assets("a/b")));
  EXPECT_TRUE(Exists(Assets("a/keep.txt"))) << "the climb stops at the folder that holds a file";

  // A missing file still climbs; the data folder itself stays even when empty.
  std::filesystem::create_directories(Assets("x/y"));
  std::filesystem::remove(Assets("a/keep.txt"));
  Helper::DeleteFile(Assets("x/y/missing.png"));
  EXPECT_FALSE(std::filesystem::exists(Assets("x")));
  Helper::DeleteFile(Assets("a/gone.png"));
  EXPECT_FALSE(std::filesystem::exists(Assets("a")));
  EXPECT_TRUE(std::filesystem::is_directory(run.AssetsDir()));
}

TEST_F(FolderHelpers, AFolderOfFoldersStopsTheClimb) {
  std::filesystem::create_directories(Assets("p/q/r"));
  std::filesystem::create_directories(Assets("p/other"));
  // Takes the path of a file, which need not exist, and starts at the folder holding it. r and q
  // are removed in turn, while p stays because it still holds "other", even though that folder is
  // empty.
  Helper::DeleteEmptyFolder(Assets("p/q/r/none.png"));
  EXPECT_FALSE(std::filesystem::exists(Assets("p/q")));
  EXPECT_TRUE(std::filesystem::is_directory(Assets("p/other")));
}

TEST_F(FolderHelpers, CopyMakesTheFolderAndReplacesAnOldFile) {
  WriteFile(run.tmp() / "source.txt", "new");
  WriteFile(Assets("copied/old.txt"), "old");
  // Neither deep nor er exists yet, so the copy has to create both before it can write.
  Helper::CopyFileToStream(run.tmp() / "source.txt", Assets("deep/er/copy.txt"));
  EXPECT_EQ(enginetest::ReadFile(Assets("deep/er/copy.txt")), "new");
  Helper::CopyFileToStream(run.tmp() / "source.txt", Assets("copied/old.txt"));
  EXPECT_EQ(enginetest::ReadFile(Assets("copied/old.txt")), "new");
  LogCapture log;
  Helper::CopyFileToStream(run.tmp() / "missing.txt", Assets("m.txt"));
  EXPECT_EQ(log.Count(), 1) << "a missing source: one line";
}

// A link inside the writable folder must not let a copy write, or a delete remove, a file
// outside: a linked folder on the way, or a link as the target itself.
TEST_F(FolderHelpers, LinksInTheDataFolderLeadNowhereOutside) {
  namespace fs = std::filesystem;
  // Lies beside the writable folder and not in it, so the only way there from DataDir is through
  // the links made below.
  const std::string outside = run.tmp() / "outside";
  WriteFile(outside + "/victim.txt", "stays");
  WriteFile(outside + "/linked.txt", "stays");
  fs::create_directories(outside + "/empty");
  WriteFile(run.tmp() / "source.txt", "new");
  fs::create_directories(run.DataDir());
  fs::create_symlink(outside, run.DataDir() + "/out");
  fs::create_symlink(outside + "/linked.txt", run.DataDir() + "/link.txt");

  LogCapture log;
  // Five calls follow, three copies and two deletes, and each must be refused with one log line.
  Helper::CopyFileToStream(run.tmp() / "source.txt", run.DataDir() + "/out/victim.txt");
  // The folder "new" does not exist, so the check has to come before any folder is made, or one
  // would be left behind outside.
  Helper::CopyFileToStream(run.tmp() / "source.txt", run.DataDir() + "/out/new/made.txt");
  Helper::CopyFileToStream(run.tmp() / "source.txt", run.DataDir() + "/link.txt");
  Helper::DeleteFile(run.DataDir() + "/out/victim.txt");
  // There is no such file, so only the climb could do harm: it would find the linked folder empty
  // and remove it.
  Helper::DeleteFile(run.DataDir() + "/out/empty/none.png");
  EXPECT_EQ(log.Count(), 5) << log.Text();
  EXPECT_EQ(enginetest::ReadFile(outside + "/victim.txt"), "stays");
  EXPECT_EQ(enginetest::ReadFile(outside + "/linked.txt"), "stays");
  EXPECT_FALSE(fs::exists(outside + "/new"));
  EXPECT_TRUE(fs::is_directory(outside + "/empty"));

  // Deleting the link takes the link, never what it points at.
  Helper::DeleteFile(run.DataDir() + "/link.txt");
  // is_symlink looks at the link itself, whereas exists would follow it to its target.
  EXPECT_FALSE(fs::is_symlink(run.DataDir() + "/link.txt"));
  EXPECT_EQ(enginetest::ReadFile(outside + "/linked.txt"), "stays");

  // A link that stays inside is resolved and works: the copy lands in the real folder.
  fs::create_directories(run.DataDir() + "/real");
  fs::create_symlink(run.DataDir() + "/real", run.DataDir() + "/alias");
  // What counts is where the resolved path ends up, not whether a link lies on the way.
  Helper::CopyFileToStream(run.tmp() / "source.txt", run.DataDir() + "/alias/in.txt");
  EXPECT_EQ(enginetest::ReadFile(run.DataDir() + "/real/in.txt"), "new");
}

TEST_F(FolderHelpers, PathsOutsideTheDataFoldersAreRefused) {
  WriteFile(run.tmp() / "outside/file.txt", "stays");
  LogCapture log;
  Helper::DeleteFile(run.tmp() / "outside/file.txt");
  Helper::CopyFileToStream(run.tmp() / "outside/file.txt", run.tmp() / "outside/copy.txt");
  // This path begins with the assets folder's own text but leaves it through "..", so comparing
  // the beginnings of the unresolved strings would let it pass.
  Helper::DeleteFile(Assets("../outside/file.txt"));
  EXPECT_TRUE(Exists(run.tmp() / "outside/file.txt"));
  EXPECT_FALSE(Exists(run.tmp() / "outside/copy.txt"));
  // One line for each of the three refused calls.
  EXPECT_EQ(log.Count(), 3) << log.Text();
  // The climb from a file in the writable folder stops at that folder.
  WriteFile(run.DataDir() + "/cache/icon.png", "i");
  // Removing the icon empties cache, which goes too; the writable folder above it is the limit and
  // stays.
  Helper::DeleteFile(run.DataDir() + "/cache/icon.png");
  EXPECT_FALSE(std::filesystem::exists(run.DataDir() + "/cache"));
  EXPECT_TRUE(std::filesystem::is_directory(run.DataDir()));
}

}  // namespace
