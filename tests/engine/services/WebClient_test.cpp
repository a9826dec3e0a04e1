/*
 * Exercises a client for HTTP and file requests whose work the tests drive by calling Poll over
 * and over, as a frame loop would. Get and PostForm hand back a shared request that turns done
 * later, and completion callbacks run from within Poll on the test's own thread. Most tests talk
 * to a loopback httplib server running on another thread, so what its handlers share with a test
 * is kept under a mutex. Two tests use a socket that never answers, to see timeouts and
 * cancelling, and the last one lets the engine's frame do the polling.
 */
#include "engine/services/WebClient.h"

#include "engine/core/Engine.h"
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "support/TempFolder.h"
#include "engine/services/WebForm.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using engine::LogCapture;
using engine::WebClient;
using engine::WebClientDef;
using engine::WebForm;
using engine::WebRequest;
using enginetest::TempFolder;
using enginetest::WriteFile;
using Clock = std::chrono::steady_clock;

namespace {

// 65536 bytes; the 1048576-byte bodies asked for below are sixteen times as much.
constexpr size_t kSmallCap = 64 * 1024;

// Polls like the frame loop does, a millisecond apart, until `done` or a generous deadline.
template <class Done>
bool PollUntil(WebClient& client, Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The condition is tested before the deadline and before polling, so one that already holds
  // returns true without a single Poll. The deadline is looked at between polls and cannot cut
  // short a Poll that blocks.
  auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool PollUntilDone(WebClient& client, const std::shared_ptr<WebRequest>& request) {
  return PollUntil(client, [&] { return request->IsDone(); });
}

// A socket that takes connections into its backlog and never reads or answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // sin_port is still 0 from the braces, so the system picks a free port; getsockname below
    // reads back which one.
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
    // The kernel completes the handshake for connections waiting in the backlog, so a client gets
    // connected although nothing here calls accept, and then waits for an answer.
    listen(fd_, 8);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Runs a loopback server for the length of one test. Handlers are registered before the server
// thread starts, and gtest builds a new fixture for each test, so the counters and the /late flag
// begin at their initial values every time.
class WebClientTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Post("/score", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run off the test's thread; the form test takes the same lock before it reads
      // these fields.
      std::lock_guard lock(mutex_);
      postedBody_ = req.body;
      postedType_ = req.get_header_value("Content-Type");
      ++posts_;
      res.set_content("ok", "text/plain");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    server_.Get("/with space", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("spaced", "text/plain");
    });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      size_t total = std::stoul(req.matches[1]);
      // The provider is called again and again, and `sent` lives on in the mutable lambda between
      // calls. A total of 65536 goes out as sixteen pieces of 4096, and the sixteenth call reaches
      // the total and ends the body with done().
      res.set_chunked_content_provider("application/octet-stream",
                                       [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                                         std::string chunk(std::min<size_t>(4096, total - sent), 'y');
                                         sent += chunk.size();
                                         sink.write(chunk.data(), chunk.size());
                                         if (sent >= total) sink.done();
                                         return true;
                                       });
    });
    // /hop/N redirects N times before it answers: /hop/2 leads to /hop/1, then /hop/0, which says
    // "arrived".
    server_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int left = std::stoi(req.matches[1]);
      if (left == 0)
        res.set_content("arrived", "text/plain");
      else
        res.set_redirect("/hop/" + std::to_string(left - 1));
    });
    // /late answers only once the test has let it go (or after 5 s, failing the test).
    server_.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Waiting gives up the mutex, so ReleaseLate can take it meanwhile. The predicate also
      // covers a release that came before this request did: then there is no wait.
      bool released = lateCv_.wait_for(lock, std::chrono::seconds(5), [this] { return lateReleased_; });
      res.set_content(released ? "late" : "late alone", "text/plain");
    });
    // Binding here rather than on the thread means port_ is known before any test builds a URL.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would leave it running for ever.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server_.is_running());
  }
  void ReleaseLate() {
    {
      // Setting the flag under the lock keeps the wake-up from falling between the handler's check
      // of the flag and its going to sleep.
      std::lock_guard lock(mutex_);
      lateReleased_ = true;
    }
    lateCv_.notify_all();
  }
  void TearDown() override {
    // Order matters: a /late handler still waiting would hold up the shutdown, so it is let go
    // first. Then stop() makes the listening loop return, and join can finish.
    ReleaseLate();
    server_.stop();
    // SetUp may have failed before the thread was started, and TearDown runs even then.
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards lateReleased_ and the three posted fields below.
  std::mutex mutex_;
  std::condition_variable lateCv_;
  bool lateReleased_ = false;
  std::string postedBody_;
  std::string postedType_;
  int posts_ = 0;
};

TEST_F(WebClientTest, GetGivesStatusBodyAndOneCallback) {
  WebClient client;
  int calls = 0;
  auto request = client.Get(Url("/hello"), [&](WebRequest& r) {
    ++calls;
    EXPECT_TRUE(r.IsDone());
  });
  EXPECT_FALSE(request->IsDone());
  ASSERT_TRUE(PollUntilDone(client, request));
  // One more Poll after the end, to show that the callback is not run a second time.
  client.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(request->HasError()) << request->Error();
  EXPECT_EQ(request->Status(), 200);
  EXPECT_EQ(request->Text(), "hello");
  ASSERT_EQ(request->Bytes().size(), 5u);
  EXPECT_EQ(request->Bytes()[0], 'h');
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(WebClientTest, FormPostSendsFieldsInOrderEncoded) {
  WebClient client;
  WebForm form;
  form.Add("id", "2024_01_02_03_04_05").Add("score", 37).Add("level", 1);
  // The handle is dropped at once: the upload still runs to its end.
  client.PostForm(Url("/score"), form);
  // With no handle to ask, the client's own count of requests in flight tells when the upload is
  // over.
  ASSERT_TRUE(PollUntil(client, [&] { return client.InFlight() == 0; }));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(posts_, 1);
  EXPECT_EQ(postedBody_, "id=2024_01_02_03_04_05&score=37&level=1");
  EXPECT_EQ(postedType_, "application/x-www-form-urlencoded");
}

// HasError speaks of the transfer, not of the HTTP status: a 500 arrives with its body and no
// error, so callers must look at Status as well.
TEST_F(WebClientTest, ServerErrorStatusIsAnAnswerNotAnError) {
  WebClient client;
  auto request = client.Get(Url("/fail"));
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_FALSE(request->HasError()) << request->Error();
  EXPECT_EQ(request->Status(), 500);
  EXPECT_EQ(request->Text(), "oops");
}

TEST_F(WebClientTest, ClosedPortIsANetworkError) {
  int closedPort = 0;
  {
    // Bound to get a free port, closed again without listening.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    closedPort = ntohs(addr.sin_port);
    close(fd);
  }
  WebClient client;
  LogCapture log;
  bool called = false;
  auto request = client.Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x",
                            [&](WebRequest&) { called = true; });
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_TRUE(request->HasError());
  // No response came, so there is no status to report.
  EXPECT_EQ(request->Status(), 0);
  EXPECT_TRUE(called);
  EXPECT_EQ(log.Count(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("web error"));
}

TEST_F(WebClientTest, BodyOverTheCapEndsWithAnError) {
  struct Case {
    std::string path;
    bool fits;
  };
  // Sized up front and chunked (size unknown until it arrives); exactly at the cap still fits.
  const Case cases[] = {
      {"/bytes/" + std::to_string(kSmallCap), true},
      {"/bytes/" + std::to_string(kSmallCap + 1), false},
      {"/bytes/1048576", false},
      {"/chunked/" + std::to_string(kSmallCap), true},
      {"/chunked/1048576", false},
  };
  // One client serves all the cases, so the chunked body that fits also shows that earlier
  // refusals do not spoil later requests.
  WebClient client({.maxBodyBytes = kSmallCap});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = client.Get(Url(c.path));
    ASSERT_TRUE(PollUntilDone(client, request));
    if (c.fits) {
      EXPECT_FALSE(request->HasError()) << request->Error();
      EXPECT_EQ(request->Bytes().size(), kSmallCap);
    } else {
      EXPECT_NE(request->Error().find("over limit"), std::string::npos) << request->Error();
      // What had arrived before the cap was passed is not handed out as a partial body.
      EXPECT_TRUE(request->Bytes().empty());
    }
  }
}

TEST_F(WebClientTest, FileUrlsAndReadOnlyPathsReadTheSame) {
  TempFolder tmp;
  // The length is given because the string would otherwise end at the NUL after PNG. The 12 is
  // eleven written bytes plus the literal's own terminating zero.
  const std::string bytes("PNG\0\x01\xFF data", 12);
  WriteFile(tmp / "ro/bg/bg 1.png", bytes);
  WebClient client({.readOnlyFolder = tmp / "ro"});
  const std::string ways[] = {
      "file://" + tmp.Path() + "/ro/bg/bg%201.png",
      "file://" + tmp.Path() + "/ro/bg/bg 1.png",
      tmp / "ro/bg/bg 1.png",
      "bg/bg 1.png",
  };
  // --assets given as a relative folder still gives a proper file:// URL.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp.Path());
  WebClient relative({.readOnlyFolder = "ro"});
  auto fromRelative = relative.Get("bg/bg 1.png");
  // The working folder is put back before the first Poll, so the relative folder must have been
  // resolved by the time Get returned.
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(PollUntilDone(relative, fromRelative));
  EXPECT_EQ(fromRelative->Text(), bytes) << fromRelative->Error();
  for (const std::string& url : ways) {
    SCOPED_TRACE(url);
    auto request = client.Get(url);
    ASSERT_TRUE(PollUntilDone(client, request));
    EXPECT_FALSE(request->HasError()) << request->Error();
    EXPECT_EQ(request->Text(), bytes);
  }
  // This file exists just outside the read-only folder, so the error for ../secret is not a matter
  // of a missing file; bg/missing.png covers that.
  WriteFile(tmp / "secret", "no");
  for (const char* url : {"../secret", "bg/missing.png"}) {
    SCOPED_TRACE(url);
    auto request = client.Get(url);
    ASSERT_TRUE(PollUntilDone(client, request));
    EXPECT_TRUE(request->HasError());
    EXPECT_TRUE(request->Text().empty());
  }
}

TEST_F(WebClientTest, RequestsInFlightTogetherFinishInAnyOrder) {
  WebClient client;
  std::vector<std::string> finished;
  // /late is held by the server until both other requests have come back.
  auto record = [&](WebRequest& r) {
    finished.emplace_back(r.Text());
    // Runs inside Poll once two answers are in. Since /late cannot answer before this, those two
    // are /hello and /fail, and "late" has to come last.
    if (finished.size() == 2) ReleaseLate();
  };
  auto late = client.Get(Url("/late"), record);
  auto hello = client.Get(Url("/hello"), record);
  for (int i = 0; i < 3; ++i) client.Poll();
  auto fail = client.Get(Url("/fail"), record);
  // Two rather than three, because /hello may already have finished during the polls above.
  EXPECT_GE(client.InFlight(), 2u);
  EXPECT_FALSE(late->IsDone());
  ASSERT_TRUE(PollUntil(client, [&] { return finished.size() == 3; }));
  EXPECT_EQ(late->Text(), "late");
  EXPECT_EQ(hello->Text(), "hello");
  EXPECT_EQ(fail->Status(), 500);
  EXPECT_EQ(finished.back(), "late");
}

TEST_F(WebClientTest, UrlWithSpacesOrControlCharactersDoesNotCrash) {
  WebClient client;
  auto spaced = client.Get(Url("/with space"));
  ASSERT_TRUE(PollUntilDone(client, spaced));
  EXPECT_FALSE(spaced->HasError()) << spaced->Error();
  EXPECT_EQ(spaced->Text(), "spaced");

  bool called = false;
  // The CR LF would end the request line and begin a header of its own. Such a URL is turned down
  // inside Get, which returns a request that is already done with an error.
  auto broken = client.Get(Url("/hello\r\nX-Injected: 1"), [&](WebRequest&) { called = true; });
  EXPECT_TRUE(broken->IsDone());
  EXPECT_TRUE(broken->HasError());
  EXPECT_FALSE(called);  // callbacks only ever run from Poll
  client.Poll();
  EXPECT_TRUE(called);
}

// Five redirects bring /hop/5 to its answer; /hop/6 would need a sixth and ends with an error
// instead.
TEST_F(WebClientTest, RedirectsAreFollowedUpToFive) {
  WebClient client;
  auto five = client.Get(Url("/hop/5"));
  auto six = client.Get(Url("/hop/6"));
  ASSERT_TRUE(PollUntil(client, [&] { return five->IsDone() && six->IsDone(); }));
  EXPECT_FALSE(five->HasError()) << five->Error();
  EXPECT_EQ(five->Text(), "arrived");
  EXPECT_TRUE(six->HasError());
}

TEST_F(WebClientTest, CallbackThatThrowsIsContained) {
  WebClient client;
  LogCapture log;
  auto request = client.Get(Url("/hello"), [](WebRequest&) { throw std::runtime_error("boom"); });
  // Poll runs the throwing callback, so an exception that got out of it would end the test here.
  // It is logged instead, and the request keeps its body.
  ASSERT_TRUE(PollUntilDone(client, request));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(request->Text(), "hello");
}

TEST(WebClientSilent, ServerThatNeverAnswersTimesOutWithoutBlockingPoll) {
  SilentServer silent;
  constexpr long kTimeoutMs = 1000;
  WebClient client({.timeoutMs = kTimeoutMs});
  auto start = Clock::now();
  auto request = client.Get(silent.Url());
  client.Poll();
  client.Poll();
  auto afterPolls = Clock::now() - start;
  EXPECT_FALSE(request->IsDone());
  // A blocking Poll would have sat out the whole timeout here.
  EXPECT_LT(afterPolls, std::chrono::milliseconds(kTimeoutMs / 2));
  ASSERT_TRUE(PollUntilDone(client, request));
  // The lower bound, with 50 ms of slack, shows that the timeout ended the request and not some
  // earlier failure.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kTimeoutMs - 50));
  EXPECT_TRUE(request->HasError());
  EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

TEST(WebClientSilent, ReleaseAndClientShutdownEndPendingRequests) {
  SilentServer silent;
  auto client = std::make_unique<WebClient>();
  bool called = false;
  auto released = client->Get(silent.Url(), [&](WebRequest&) { called = true; });
  auto orphaned = client->Get(silent.Url(), [&](WebRequest&) { called = true; });
  client->Poll();
  // Release ends the request at once, without waiting for a Poll, and its callback is dropped.
  released->Release();
  EXPECT_TRUE(released->IsDone());
  EXPECT_EQ(released->Error(), "cancelled");
  EXPECT_EQ(client->InFlight(), 1u);
  // Gives the released request's callback a chance to run, which the last check says it must not
  // take.
  client->Poll();
  // Destroying the client ends what is still pending with an error. The shared handle outlives the
  // client and stays usable.
  client.reset();
  EXPECT_TRUE(orphaned->IsDone());
  EXPECT_TRUE(orphaned->HasError());
  orphaned->Release();  // after its client is gone: harmless
  EXPECT_FALSE(called);
}

}  // namespace

namespace {

// Empty: it is there because the coroutine is started on a component.
struct Waiter : engine::Component {
  ENGINE_COMPONENT(Waiter)
};

TEST(WebClientInEngine, RoutineAwaitsARequestPolledByTheFrame) {
  TempFolder tmp;
  WriteFile(tmp / "level.json", "[1]");
  engine::Harness harness;
  WebClient client({.readOnlyFolder = tmp.Path()});
  harness.engine().AddSystem(&client);
  auto* waiter = harness.engine().CreateGameObject("waiter")->AddComponent<Waiter>();
  std::string got;
  // The client and the result are parameters, not captures: the lambda object is gone after this
  // statement, while the routine's frame keeps its parameters until it resumes.
  waiter->StartCoroutine([](WebClient& web, std::string& out) -> engine::Routine {
    auto request = web.Get("level.json");
    co_await engine::WaitUntil{[request] { return request->IsDone(); }};
    out = request->Text();
  }(client, got));
  harness.Step();  // file:// ends in the first poll, and the routine resumes in that frame
  EXPECT_EQ(got, "[1]");
  // The engine was given a pointer to a local client, which is destroyed before the harness, so it
  // has to be taken out first.
  harness.engine().RemoveSystem(&client);
}

}  // namespace
