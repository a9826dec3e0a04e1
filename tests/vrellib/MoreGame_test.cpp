// The more-games button against our own orbitleap-server, started here on a folder of the
// test's: the cycle of icons (this app's entry skipped), the cached list and icons used
// offline, a debug build and a list of nothing but this app, the tap, and lists from a
// server that cannot be trusted.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <mutex>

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
#include "engine/ui/Dialogs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "support/AnalyticsLog.h"
#include "support/BombPng.h"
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

// A hostile stand-in for the more-games server: cpp-httplib serving the test's folder as it
// is at each request, counting the requests per path.
class FolderServer {
 public:
  explicit FolderServer(const fs::path& dir) {
    server_.set_mount_point("/", dir.string());
    // One request a connection: stopping then never waits out a kept-alive one.
    server_.set_keep_alive_max_count(1);
    server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex_);
      ++hits_[req.path];
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(server_.is_running());
  }
  ~FolderServer() { Stop(); }
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, int> hits_;
};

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
  // Frames of 1/60 s of game time. A request in flight, a file being written or the list being
  // parsed is waited for in wall time first, so game time stands while they work.
  bool RunUntil(const std::function<bool()>& done, float maxGameSeconds = 20) {
    engine::WebClient* web = engine::Services::Current().web;
    engine::FileWriter* disk = engine::Services::Current().fileWriter;
    for (int i = 0; i < static_cast<int>(maxGameSeconds / kDt); ++i) {
      if (done()) return true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (((web && web->InFlight() > 0) || (disk && !disk->Idle()) || button->Parsing()) &&
             std::chrono::steady_clock::now() < until) {
        web->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const auto start = std::chrono::steady_clock::now();
      h->Step(kDt);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      longestStepMs = std::max(longestStepMs, ms);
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
  double longestStepMs = 0;  // the longest step RunUntil took, waits for the server apart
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

struct TapCase {
  const char* name;
  std::optional<engine::Platform> platform;
  const char* opened;
  const char* toast;  // "" when none: a phone brings its store app up by itself
};

class MoreGameTapTest : public MoreGameTest, public ::testing::WithParamInterface<TapCase> {
 protected:
  ~MoreGameTapTest() override { engine::HostPlatform::platformOverride.reset(); }
};

// One tap after the button has loaded twice: one click recorded, one link opened. Off a
// phone no store app answers a store link, so the game's web page opens, with a toast.
TEST_P(MoreGameTapTest, OpensTheShownGamesLinkOnceAfterReloads) {
  const TapCase& c = GetParam();
  engine::HostPlatform::platformOverride = c.platform;
  SetAppInfo(R"({"apple_id": "1460000001", "web_page": "https://games.example/orbit-leap"})");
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
  const std::string text = log.Text();
  const std::string line = "open url " + std::string(c.opened);
  int opened = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++opened;
  EXPECT_EQ(opened, 1) << text;
  engine::Dialogs& dialogs = engine::Dialogs::Current();
  EXPECT_EQ(dialogs.IsToastShowing() ? dialogs.toastText() : std::string(), c.toast);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, MoreGameTapTest,
    ::testing::Values(TapCase{"Desktop", engine::Platform::Desktop, "https://games.example/orbit-leap",
                              "Opened in your browser: https://games.example/orbit-leap"},
                      TapCase{"IOS", engine::Platform::IOS, "itms-apps://apps.apple.com/app/id42", ""},
                      TapCase{"Android", engine::Platform::Android, "market://details?id=com.example.42", ""}),
    [](const auto& info) { return std::string(info.param.name); });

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

// Pictures far too large for a button, each a small file: refused from their headers
// before any decoding, never stored, and no frame holds more than one icon's decoding.
// Frames are the game's steps, timed in wall time while nothing is waited for.
TEST_F(MoreGameTest, OversizedIconsAreRefusedFromTheirHeaderAndNoFrameStalls) {
  std::vector<std::string> entries;
  std::vector<std::string> refused;
  for (int i = 0; i < 12; ++i) {
    const std::string url = "moregame/icons/blank" + std::to_string(i) + ".png";
    Serve(url, enginetest::BombPng(4096, 4096));
    entries.push_back(Entry(url, std::to_string(100 + i)));
    refused.push_back(url);
  }
  struct Side {
    const char* name;
    int w, h;
    bool shown;
  };
  for (const Side& s : {Side{"wide", 1025, 4, false}, Side{"tall", 4, 1025, false}, Side{"edge", 1024, 4, true}}) {
    const std::string url = std::string("moregame/icons/") + s.name + ".png";
    Serve(url, enginetest::BombPng(s.w, s.h));
    entries.push_back(Entry(url, s.name));
    if (!s.shown) refused.push_back(url);
  }
  entries.push_back(Entry(Icon("fine"), "3"));
  ServeList(entries);
  FolderServer hostile(StaticDir());
  engine::LogCapture log;
  Launch(hostile.BaseUrl());

  size_t mostDecodedInAStep = 0;
  std::vector<std::string> shown;
  bool wasHidden = true;
  size_t decoded = 0;
  RunUntil([&] {
    mostDecodedInAStep = std::max(mostDecodedInAStep, button->load_sprites.size() - decoded);
    decoded = button->load_sprites.size();
    if (Scale() > 0 && wasHidden) shown.push_back(Shown());
    wasHidden = Scale() == 0;
    return false;
  }, 8);
  // 1024 a side is still an icon.
  EXPECT_EQ(shown, (std::vector<std::string>{"edge", "fine"}));
  EXPECT_LE(mostDecodedInAStep, 1u);
  for (const std::string& url : refused) EXPECT_FALSE(enginetest::Exists(DataDir() / url)) << url << " was stored";
  EXPECT_TRUE(log.Contains("4096x4096 is larger than 1024 pixels a side"));
  EXPECT_TRUE(log.Contains("1025x4 is larger than 1024 pixels a side"));
  EXPECT_TRUE(log.Contains("4x1025 is larger than 1024 pixels a side"));
  EXPECT_LT(longestStepMs, 100) << "a step took " << longestStepMs << " ms";
  // The same from the cache, offline: nothing too large was kept to be decoded.
  const std::string base = hostile.BaseUrl();
  hostile.Stop();
  longestStepMs = 0;
  Launch(base);
  EXPECT_EQ(Cycle(8), (std::vector<std::string>{"edge", "fine"}));
  EXPECT_LT(longestStepMs, 100) << "a step took " << longestStepMs << " ms offline";
}

// Icons that failed once (a body that is no picture, a stored file that does not decode)
// are asked for again at the next start, once the server has them right.
TEST_F(MoreGameTest, AFailedIconIsFetchedAgainAtTheNextStart) {
  Serve("moregame/icons/text.png", "<html>busy, try later</html>");
  // Stored by an earlier start: a good header over pixel data that does not inflate.
  std::string broken = TinyPng();
  broken[broken.find("IDAT") + 12] ^= 0x5a;
  enginetest::WriteFile(DataDir() / "moregame/icons/broken.png", broken);
  ServeList({Entry("moregame/icons/text.png", "1"), Entry(Icon("broken"), "2"), Entry(Icon("fine"), "3")});
  FolderServer hostile(StaticDir());
  Launch(hostile.BaseUrl());
  EXPECT_EQ(Cycle(4), std::vector<std::string>{"fine"});
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame/icons/text.png")) << "a page that is no picture was stored";
  EXPECT_FALSE(enginetest::Exists(DataDir() / "moregame/icons/broken.png")) << "a picture that does not decode was kept";
  EXPECT_EQ(hostile.Hits("/moregame/icons/broken.png"), 0) << "it was stored, so not asked for";

  Icon("text");
  Launch(hostile.BaseUrl());
  EXPECT_EQ(Cycle(12), (std::vector<std::string>{"text", "broken", "fine"}));
  EXPECT_EQ(hostile.Hits("/moregame/icons/text.png"), 2);
  EXPECT_EQ(hostile.Hits("/moregame/icons/broken.png"), 1);
  EXPECT_EQ(hostile.Hits("/moregame/icons/fine.png"), 1) << "a good icon is fetched once";
}

// A list far longer than any real one is refused as it arrives; the last good list serves.
TEST_F(MoreGameTest, AListPastItsCapIsRefusedAndTheCachedOneServes) {
  ServeList({Entry(Icon("a"), "1")});
  FolderServer hostile(StaticDir());
  Launch(hostile.BaseUrl());
  ASSERT_EQ(Cycle(4), std::vector<std::string>{"a"});
  std::string padded = List({Entry(Icon("b"), "2")});
  padded.insert(1, MoreGame::kMaxListBytes, ' ');
  Serve("moregame/moregame.json", padded);
  engine::LogCapture log;
  Launch(hostile.BaseUrl());
  EXPECT_EQ(Cycle(4), std::vector<std::string>{"a"});
  EXPECT_TRUE(log.Contains("body over limit " + std::to_string(MoreGame::kMaxListBytes))) << log.Text();
  EXPECT_TRUE(log.Contains("using the cached list"));
  EXPECT_EQ(hostile.Hits("/moregame/icons/b.png"), 0);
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

// The one-argument read writes each skipped entry's line to the log once.
TEST(MoreGameConfig, SkippedEntriesAreLoggedOnceEach) {
  engine::LogCapture log;
  const auto config = vrel::MoreGameConfig::FromText(R"({"all_parts": [{"url": "../x.png", "apple_id": "1"}, "x"]})");
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->all_parts.empty());
  EXPECT_EQ(log.Count(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("entry 0 skipped")) << log.Text();
  EXPECT_TRUE(log.Contains("entry 1 skipped: not an object")) << log.Text();
}

}  // namespace
