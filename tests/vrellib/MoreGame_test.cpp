// The more-games button against our own orbitleap-server, started here on a folder of the
// test's: the cycle of icons (this app's entry skipped), the cached list and icons used
// offline, a debug build and a list of nothing but this app, the tap, and lists from a
// server that cannot be trusted.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Assets.h"
#include "engine/services/FileWriter.h"
#include "engine/services/HostPlatform.h"
#include "engine/services/ServiceHost.h"
#include "engine/services/Services.h"
#include "engine/services/WebClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "support/AnalyticsLog.h"
#include "support/MoreGameServer.h"
#include "support/TempFolder.h"
#include "vrellib/AnalyticsManager.h"
#include "vrellib/MoreGame.h"
#include "vrellib/MoreGameConfig.h"

namespace {

namespace fs = std::filesystem;
using vrel::MoreGame;
constexpr float kDt = 1.f / 60.f;
constexpr const char* kSelf = "1460000001";

// A 4x4 PNG of one colour, written by hand (stored deflate blocks, CRCs computed).
std::string TinyPng() {
  auto crc = [](const std::string& data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  };
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& type, const std::string& body) {
    return be32(static_cast<uint32_t>(body.size())) + type + body + be32(crc(type + body));
  };
  std::string raw;
  for (int y = 0; y < 4; ++y) {
    raw += '\0';
    for (int x = 0; x < 4; ++x) raw += std::string("\x30\xc0\xf0\xff", 4);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  const uint16_t len = static_cast<uint16_t>(raw.size());
  std::string z = std::string("\x78\x01\x01", 3) + static_cast<char>(len & 0xff) + static_cast<char>(len >> 8) +
                  static_cast<char>(~len & 0xff) + static_cast<char>((~len >> 8) & 0xff) + raw + be32((b << 16) | a);
  std::string ihdr = be32(4) + be32(4) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

std::string Entry(const std::string& url, const std::string& appleId) {
  return nlohmann::json{{"url", url}, {"apple_id", appleId}, {"package_name", "com.example." + appleId}}.dump();
}

std::string List(const std::vector<std::string>& entries) {
  std::string out = R"({"all_parts": [)";
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
  return out + "]}";
}

// The folders of one test: the server's static folder, the app's read-only and writable
// folders, all under one temporary folder so "outside the writable folder" can be looked at.
class MoreGameTest : public ::testing::Test {
 protected:
  MoreGameTest() {
    SetAppInfo(R"({"apple_id": "1460000001"})");
    fs::create_directories(StaticDir() / "moregame/icons");
  }
  ~MoreGameTest() override {
    Quit();
    MoreGame::serverOverride.clear();
  }

  fs::path Root() const { return tmp.Path(); }
  fs::path StaticDir() const { return Root() / "static"; }
  fs::path DataDir() const { return Root() / "data"; }
  fs::path AssetsDir() const { return Root() / "assets"; }
  void SetAppInfo(const std::string& text) { enginetest::WriteFile(AssetsDir() / "AppInfo.json", text); }
  void Serve(const std::string& relative, const std::string& bytes) {
    enginetest::WriteFile(StaticDir() / relative, bytes);
  }
  void ServeList(const std::vector<std::string>& entries) { Serve("moregame/moregame.json", List(entries)); }
  std::string Icon(const std::string& name) {
    const std::string url = "moregame/icons/" + name + ".png";
    Serve(url, TinyPng());
    return url;
  }

  void StartServer() { server = std::make_unique<enginetest::MoreGameServer>(StaticDir(), Root() / "server"); }

  // One launch of the app: services on the folders, a scene with the button.
  void Launch(const std::string& base) {
    Quit();
    vrel::AnalyticsManager::ResetInstance();
    MoreGame::serverOverride = base;
    services = std::make_unique<engine::ServiceHost>(engine::ServiceHostDef{
        .assetsDir = AssetsDir(), .dataDir = DataDir(), .language = "en", .openUrls = false});
    h = std::make_unique<engine::Harness>();
    services->AttachTo(h->engine());
    h->engine().RegisterScene("More", [this](engine::Engine& e) {
      engine::GameObject* canvas = e.CreateGameObject("Canvas");
      canvas->AddComponent<engine::RectTransform>();
      canvas->AddComponent<engine::Canvas>();
      engine::GameObject* more = e.CreateGameObject("more_game", canvas);
      more->AddComponent<engine::RectTransform>()->sizeDelta = {110, 110};
      more->AddComponent<engine::UiImage>();
      more->AddComponent<engine::Button>();
      button = more->AddComponent<MoreGame>();
    });
    h->LoadScene("More");
  }
  void Quit() {
    h.reset();
    services.reset();
  }
  // Frames of 1/60 s of game time. A request in flight or a file being written is waited for
  // in wall time first, so game time stands while the server and the disk work.
  bool RunUntil(const std::function<bool()>& done, float maxGameSeconds = 20) {
    engine::WebClient* web = engine::Services::Current().web;
    engine::FileWriter* disk = engine::Services::Current().fileWriter;
    for (int i = 0; i < static_cast<int>(maxGameSeconds / kDt); ++i) {
      if (done()) return true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (((web && web->InFlight() > 0) || (disk && !disk->Idle())) && std::chrono::steady_clock::now() < until) {
        web->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      h->Step(kDt);
    }
    return done();
  }
  float Scale() const { return button->transform().localScale().x; }
  std::string Shown() const { return button->img->sprite.name; }
  // The icons that grow in, in order, over that much game time.
  std::vector<std::string> Cycle(float gameSeconds) {
    std::vector<std::string> shown;
    bool wasHidden = true;
    RunUntil([&] {
      if (Scale() > 0 && wasHidden) shown.push_back(Shown());
      wasHidden = Scale() == 0;
      return false;
    }, gameSeconds);
    return shown;
  }

  enginetest::TempFolder tmp;
  std::unique_ptr<enginetest::MoreGameServer> server;
  std::unique_ptr<engine::ServiceHost> services;
  std::unique_ptr<engine::Harness> h;
  MoreGame* button = nullptr;
};

TEST_F(MoreGameTest, ASecondEntryThatIsThisAppIsNeverShown) {
  ServeList({Entry(Icon("first"), "1"), Entry(Icon("self"), kSelf), Entry(Icon("third"), "3")});
  StartServer();
  Launch(server->BaseUrl());
  EXPECT_EQ(Scale(), 0);
  EXPECT_EQ(Cycle(14), (std::vector<std::string>{"first", "third", "first", "third"}));
  // The list and every icon, this app's too, are cached in the writable folder.
  EXPECT_TRUE(enginetest::Exists(DataDir() / "moregame.json"));
  for (const char* name : {"first", "self", "third"})
    EXPECT_TRUE(enginetest::Exists(DataDir() / "moregame/icons" / (std::string(name) + ".png"))) << name;
}

TEST_F(MoreGameTest, OneEntryComesBackAboutEveryFourPointOneSeconds) {
  ServeList({Entry(Icon("only"), "7")});
  StartServer();
  Launch(server->BaseUrl());
  std::vector<double> starts;
  bool wasHidden = true;
  RunUntil([&] {
    if (Scale() > 0 && wasHidden) starts.push_back(engine::Time::timeAsDouble());
    wasHidden = Scale() == 0;
    return starts.size() == 3;
  });
  ASSERT_EQ(starts.size(), 3u);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 4.1, 0.1);
  // Full size once grown, exactly.
  RunUntil([&] { return Scale() == 1; }, 1);
  EXPECT_EQ(Scale(), 1);
}

TEST_F(MoreGameTest, AfterOneOnlineStartTheCachedListAndIconsServeOffline) {
  ServeList({Entry(Icon("a"), "1"), Entry(Icon("b"), "2")});
  StartServer();
  Launch(server->BaseUrl());
  ASSERT_EQ(Cycle(8), (std::vector<std::string>{"a", "b"}));
  const std::string base = server->BaseUrl();
  server->Stop();
  engine::LogCapture log;
  Launch(base);
  EXPECT_EQ(Cycle(8), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(log.Contains("using the cached list"));
  EXPECT_FALSE(log.Contains("downloaded at")) << "a cached icon was fetched again";
}

TEST_F(MoreGameTest, NoNetworkAndNoCacheKeepsTheButtonHidden) {
  engine::LogCapture log;
  Launch("http://127.0.0.1:9/");
  EXPECT_EQ(Cycle(3), std::vector<std::string>{});
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame.json"));
  EXPECT_TRUE(log.Contains("more games: ")) << "the request's error is logged";
}

TEST_F(MoreGameTest, ADebugBuildFetchesNothingAndStaysHidden) {
  SetAppInfo(R"({"apple_id": "1460000001", "is_debug": true})");
  ServeList({Entry(Icon("a"), "1")});
  StartServer();
  Launch(server->BaseUrl());
  EXPECT_EQ(Cycle(5), std::vector<std::string>{});
  EXPECT_EQ(engine::Services::Current().web->InFlight(), 0u);
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame.json"));
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame"));
}

TEST_F(MoreGameTest, AListOfNothingButThisAppEndsAndStaysHidden) {
  ServeList({Entry(Icon("self"), kSelf), Entry(Icon("self2"), kSelf)});
  StartServer();
  engine::LogCapture log;
  Launch(server->BaseUrl());
  EXPECT_EQ(Cycle(5), std::vector<std::string>{});
  EXPECT_TRUE(log.Contains("nothing to show"));
}

TEST_F(MoreGameTest, ATapRecordsTheClickAndOpensTheShownGamesStoreLinkOnceAfterReloads) {
  ServeList({Entry(Icon("a"), "42")});
  StartServer();
  Launch(server->BaseUrl());
  ASSERT_TRUE(RunUntil([&] { return Scale() == 1; }));
  // Shown, hidden and shown again: the load completes twice.
  button->gameObject()->SetActive(false);
  button->gameObject()->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return Scale() == 1; }));
  engine::LogCapture log;
  const engine::Rect r = button->GetComponent<engine::RectTransform>()->ScreenRect();
  h->Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  h->RunFrames(2, kDt);
  EXPECT_EQ(enginetest::AnalyticsEvents(DataDir(), "custom_events", MoreGame::kClickEvent).size(), 1u);
  EXPECT_EQ(enginetest::AnalyticsEvents(DataDir(), "analytics", MoreGame::kClickEvent).size(), 1u);
  EXPECT_TRUE(log.Contains("open url itms-apps://apps.apple.com/app/id42")) << log.Text();
}

TEST_F(MoreGameTest, OnAndroidATapOpensTheMarketLink) {
  engine::HostPlatform::platformOverride = engine::Platform::Android;
  ServeList({Entry(Icon("a"), "42")});
  StartServer();
  Launch(server->BaseUrl());
  const bool shown = RunUntil([&] { return Scale() == 1; });
  engine::HostPlatform::platformOverride.reset();
  ASSERT_TRUE(shown);
  EXPECT_EQ(button->open_url, "market://details?id=com.example.42");
}

// Lists from a server we do not control: a bad icon path writes nothing outside the
// writable folder and is skipped with one line; the good entry after it still shows.
TEST_F(MoreGameTest, UnsafeIconPathsAreSkippedWithOneLineAndWriteNothingOutside) {
  const std::string good = Icon("good");
  const std::string unsafe[] = {"../x.png", "/etc/x", "a/../../x", "..\\x", "%2e%2e/x", "", std::string(10000, 'n')};
  // The files a traversal would aim at exist on the server side, so only the client's check stops it.
  Serve("x.png", TinyPng());
  StartServer();
  for (const std::string& url : unsafe) {
    SCOPED_TRACE(url.substr(0, 20));
    fs::remove_all(DataDir());
    ServeList({Entry(url, "9"), Entry(good, "8")});
    engine::LogCapture log;
    Launch(server->BaseUrl());
    EXPECT_EQ(Cycle(4), std::vector<std::string>{"good"});
    EXPECT_EQ(log.Text().find("entry 0 skipped"), log.Text().rfind("entry 0 skipped")) << "more than one line";
    EXPECT_TRUE(log.Contains("entry 0 skipped")) << log.Text();
    Quit();
    std::vector<std::string> outside;
    for (const fs::directory_entry& e : fs::directory_iterator(Root()))
      if (e.path().filename() != "data" && e.path().filename() != "static" && e.path().filename() != "assets" &&
          e.path().filename() != "server")
        outside.push_back(e.path().filename());
    EXPECT_EQ(outside, std::vector<std::string>{});
    EXPECT_FALSE(enginetest::Exists("/etc/x"));
  }
}

TEST_F(MoreGameTest, BrokenIconsAndEntriesWithoutFieldsAreSkippedWithoutACrash) {
  Serve("moregame/icons/text.png", "this is no picture");
  // Over the server's own limit for a file: it refuses to send it.
  {
    std::ofstream big(StaticDir() / "moregame/icons/huge.png", std::ios::binary);
    big.write("\x89PNG\r\n\x1a\n", 8);
  }
  fs::resize_file(StaticDir() / "moregame/icons/huge.png", 100u * 1024u * 1024u);
  ServeList({Entry("moregame/icons/text.png", "1"), Entry("moregame/icons/huge.png", "2"), "{}",
             R"({"url": 5, "apple_id": []})", R"("not an object")", Entry(Icon("fine"), "3")});
  StartServer();
  engine::LogCapture log;
  Launch(server->BaseUrl());
  EXPECT_EQ(Cycle(8), (std::vector<std::string>{"fine", "fine"}));
  EXPECT_TRUE(log.Contains("entry 2 skipped"));
  EXPECT_TRUE(log.Contains("entry 3 skipped"));
  EXPECT_TRUE(log.Contains("entry 4 skipped"));
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame/icons/huge.png"));
}

// The web client's own limit, without a server that refuses first: a 100 MB icon read
// straight from a folder is cut off and nothing is written.
TEST_F(MoreGameTest, AHundredMegabyteIconIsCutOffByTheClient) {
  {
    std::ofstream big(StaticDir() / "moregame/icons/huge.png", std::ios::binary);
    big.write("\x89PNG\r\n\x1a\n", 8);
  }
  fs::resize_file(StaticDir() / "moregame/icons/huge.png", 100u * 1024u * 1024u);
  ServeList({Entry("moregame/icons/huge.png", "2"), Entry(Icon("fine"), "3")});
  Launch("file://" + StaticDir().string() + "/");
  EXPECT_EQ(Cycle(4), std::vector<std::string>{"fine"});
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame/icons/huge.png"));
}

TEST(MoreGameConfig, MapsByFieldNameAndRefusesWhatIsNoList) {
  const auto config = vrel::MoreGameConfig::FromText(
      R"({"all_parts": [{"url": "a/b.png", "apple_id": "1", "extra": 2}, {"url": "c.jpg", "package_name": "p"}]})");
  ASSERT_TRUE(config);
  ASSERT_EQ(config->all_parts.size(), 2u);
  EXPECT_EQ(config->all_parts[0].url, "a/b.png");
  EXPECT_EQ(config->all_parts[0].package_name, "");
  EXPECT_EQ(config->all_parts[1].PLAYSTORE_LINK(), "market://details?id=p");
  for (const char* bad : {"", "[]", "{", "null", "\"x\""}) EXPECT_FALSE(vrel::MoreGameConfig::FromText(bad)) << bad;
  EXPECT_TRUE(vrel::MoreGameConfig::FromText("{}")->all_parts.empty());
}

}  // namespace
