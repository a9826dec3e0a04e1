// The HTTP transport against a real orbitleap-server on SQLite: framing, pipelining, the
// header flood and each connection limit.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "support/RankServerProcess.h"
#include "support/RawConnection.h"
#include "support/RawHttp.h"

namespace orbit::server::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* UPLOAD = "/Rank/Slate042/slate042.php";
constexpr const char* LIST = "/Rank/Slate042/get_rank_slate042.php??level=1";

std::string Upload(const std::string& form, const std::string& extraHeaders = "") {
  return std::string("POST ") + UPLOAD + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         extraHeaders + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The final answers' statuses: without the interim 100s.
std::vector<int> Finals(const std::string& answers) {
  std::vector<int> finals;
  for (int status : Statuses(answers)) {
    if (status != 100) finals.push_back(status);
  }
  return finals;
}

// A kept-alive connection that has had one answer: the server has taken it.
std::unique_ptr<RawConnection> Served(int port, const std::string& source) {
  auto connection = std::make_unique<RawConnection>(port, source);
  connection->Send(std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(Statuses(connection->ReadAnswers(1, 3s)), std::vector<int>{200}) << source;
  return connection;
}

class HttpServerTest : public ::testing::Test {
 protected:
  std::unique_ptr<RankServerProcess> Start(std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"--rate-limit", "off", "--replay-workers", "0"});
    return backend_.StartServer(extra);
  }
  BackendFixture backend_{Backend::Sqlite};
};

// Every refused one would put player 9 first; the accepted ones store players 7 and 8.
TEST_F(HttpServerTest, FramingIsStrictAndRefusalsStoreNothing) {
  auto server = Start();
  const std::string form = "id=9&score=999&level=1";
  const std::string head = std::string("POST ") + UPLOAD + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
  const std::string formType = "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string chunked = "16\r\n" + form + "\r\n0\r\n\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"repeated equal Content-Length", head + formType + "Content-Length: 22\r\nContent-Length: 22\r\n\r\n" + form, 400},
      {"conflicting Content-Length", head + formType + "Content-Length: 22\r\nContent-Length: 2000000\r\n\r\n" + form, 400},
      {"Content-Length list", head + formType + "Content-Length: 22, 22\r\n\r\n" + form, 400},
      {"Content-Length then chunked", head + formType + "Content-Length: 22\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked, 400},
      {"chunked then Content-Length", head + formType + "Transfer-Encoding: chunked\r\nContent-Length: 22\r\n\r\n" + chunked, 400},
      {"Content-Length with gzip", head + formType + "Content-Length: 22\r\nTransfer-Encoding: gzip\r\n\r\n" + form, 400},
      {"gzip coding", head + formType + "Transfer-Encoding: gzip\r\n\r\n" + form, 501},
      {"gzip then chunked", head + formType + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked, 501},
      {"multipart body", head + "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 92\r\n\r\n"
                                "--b\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n9\r\n--b\r\n"
                                "Content-Disposition: form-data\r\n\r\n--b--\r\n", 415},
      {"HTTP/1.1 without Host", std::string("POST ") + UPLOAD + " HTTP/1.1\r\nConnection: close\r\n" + formType +
                                   "Content-Length: 22\r\n\r\n" + form, 400},
      {"two Hosts", head + "Host: y\r\n" + formType + "Content-Length: 22\r\n\r\n" + form, 400},
      {"chunked body too long", head + formType + "Transfer-Encoding: chunked\r\n\r\n" + "2000\r\n" +
                                   std::string(0x2000, 'a') + "\r\n" + "2000\r\n" + std::string(0x2000, 'a') + "\r\n0\r\n\r\n", 413},
      {"accepted chunked", head + formType + "Transfer-Encoding: chunked\r\n\r\n16\r\nid=8&score=500&level=1\r\n0\r\n\r\n", 200},
      {"accepted HTTP/1.0 without Host", std::string("POST ") + UPLOAD + " HTTP/1.0\r\n" + formType +
                                            "Content-Length: 22\r\n\r\nid=7&score=400&level=1", 200},
  };
  for (const Case& c : cases) {
    RawResponse response = RawHttp(server->Port(), c.request);
    EXPECT_EQ(response.status, c.status) << c.what << "\n" << response.text;
  }
  RawResponse old = RawHttp(server->Port(), std::string("GET ") + LIST + " HTTP/1.0\r\n\r\n");
  EXPECT_EQ(old.status, 200);
  EXPECT_TRUE(old.text.ends_with(R"([{"id":"8","score":500},{"id":"7","score":400}])")) << old.text;
  server->Stop(SIGTERM);
  EXPECT_EQ(CountOf(server->Log(), "rejected "), 12) << server->Log();
}

// Answers come in the order asked, each seeing what the one before stored; the last one's
// Connection: close ends the connection.
TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrder) {
  auto server = Start();
  RawConnection connection(server->Port());
  ASSERT_TRUE(connection.Open());
  const std::string get = std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_TRUE(connection.Send(get + Upload("id=6&score=60&level=1") + Upload("id=5&score=70&level=1") +
                              std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  std::string answers = connection.ReadAnswers(4, 5s);
  EXPECT_EQ(Statuses(answers), (std::vector<int>{200, 200, 200, 200})) << answers;
  EXPECT_TRUE(answers.find("\r\n\r\n[]") != std::string::npos) << answers;
  EXPECT_TRUE(answers.ends_with(R"([{"id":"5","score":70},{"id":"6","score":60}])")) << answers;
  EXPECT_TRUE(connection.ClosedWithin(2s));
}

// 200 MB of header lines on one request: 431 once 16 KiB are in, and the server keeps none of it.
TEST_F(HttpServerTest, AHeaderFloodGets431AndCostsNoMemory) {
  auto server = Start();
  // Warm the server up with the answer path so the measure holds only the flood.
  ASSERT_EQ(RawHttp(server->Port(), std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 200);
  const long before = ResidentKb(server->Pid());
  ASSERT_GT(before, 0);

  RawConnection connection(server->Port());
  ASSERT_TRUE(connection.Open());
  const std::string line = "X-Pad: " + std::string(8184, 'a') + "\r\n";  // 8 KiB a line
  ASSERT_TRUE(connection.Send(std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n" + line + line));
  std::string answer = connection.Read(3s);
  EXPECT_EQ(Statuses(answer), std::vector<int>{431}) << answer.substr(0, 200);

  // The rest of the 200 MB: the server stops taking it.
  std::size_t sent = 2 * line.size();
  const std::string block = [&] {
    std::string b;
    for (int i = 0; i < 128; ++i) b += line;
    return b;
  }();
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (sent < (200u << 20) && std::chrono::steady_clock::now() < until && connection.Send(block)) sent += block.size();
  EXPECT_LT(sent, 200u << 20) << "the server took the whole flood";
  const long after = ResidentKb(server->Pid());
  EXPECT_LT(after - before, 10 * 1024) << before << " KiB before, " << after << " after";
  EXPECT_EQ(RawHttp(server->Port(), std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 200);
}

TEST_F(HttpServerTest, EachConnectionLimitHolds) {
  {  // Per address: the fourth from one address is closed at once, another address still gets in.
    auto server = Start({"--max-connections-per-address", "3"});
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) held.push_back(Served(server->Port(), "127.0.0.1"));
    for (int attempt = 0; attempt < 3; ++attempt) {
      RawConnection refused(server->Port(), "127.0.0.1");
      EXPECT_TRUE(refused.ClosedWithin(2s));
    }
    RawConnection other(server->Port(), "127.0.0.2");
    other.Send(std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(Statuses(other.ReadAnswers(1, 3s)), std::vector<int>{200});
    held.clear();
    server->Stop(SIGTERM);
    EXPECT_EQ(CountOf(server->Log(), "limit connections-per-address hit by 127.0.0.1:"), 1) << server->Log();
  }
  {  // In all: the fourth is closed at once until one of the three goes.
    auto server = Start({"--max-connections", "3"});
    auto first = Served(server->Port(), "127.0.0.2");
    auto second = Served(server->Port(), "127.0.0.3");
    auto third = Served(server->Port(), "127.0.0.4");
    RawConnection refused(server->Port(), "127.0.0.5");
    EXPECT_TRUE(refused.ClosedWithin(2s));
    first.reset();
    std::this_thread::sleep_for(200ms);
    RawConnection later(server->Port(), "127.0.0.5");
    later.Send(std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(Statuses(later.ReadAnswers(1, 3s)), std::vector<int>{200});
  }
  {  // A header dripped in is cut at the deadline from its first byte, however steady the drip.
    auto server = Start({"--request-timeout-ms", "1000"});
    RawConnection drip(server->Port());
    const auto start = std::chrono::steady_clock::now();
    drip.Send(std::string("GET ") + LIST + " HTTP/1.1\r\n");
    bool closed = false;
    for (int i = 0; i < 20 && !closed; ++i) {
      closed = !drip.Send("X-Drip: " + std::to_string(i) + "\r\n") || drip.ClosedWithin(200ms);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(closed);
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 3s);
  }
  {  // A kept-alive connection with nothing more to ask is closed after the idle timeout.
    auto server = Start({"--idle-timeout-ms", "300"});
    RawConnection idle(server->Port());
    idle.Send(std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(Statuses(idle.ReadAnswers(1, 3s)), std::vector<int>{200});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(idle.ClosedWithin(3s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
  }
  {  // Requests per connection: the last allowed answer says close, and the connection ends.
    auto server = Start({"--max-requests-per-connection", "2", "--max-headers", "10"});
    RawConnection connection(server->Port());
    const std::string get = std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n\r\n";
    connection.Send(get + get + get);
    std::string answers = connection.ReadAnswers(3, 3s);
    EXPECT_EQ(Statuses(answers), (std::vector<int>{200, 200})) << answers;
    EXPECT_EQ(CountOf(answers, "Connection: close"), 1);
    EXPECT_TRUE(connection.Closed());
    std::string many = std::string("GET ") + LIST + " HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 11; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
    EXPECT_EQ(RawHttp(server->Port(), many + "\r\n").status, 431);
  }
}

// "Expect: 100-continue" as clients send it: the body with the header, right after it without
// waiting, or once "100 Continue" is in; small, over curl's 1 KiB and proof-sized. Both posts
// on one kept-alive connection get their answer, the second closes it.
TEST_F(HttpServerTest, PostsWithExpectContinueAreAnswered) {
  auto server = Start();
  enum class Mode { Together, Split, Waited };
  struct Case {
    const char* what;
    Mode mode;
    std::size_t proof;
  };
  const std::vector<Case> cases = {
      {"together, small", Mode::Together, 100}, {"together, 1.5 KiB", Mode::Together, 1500},
      {"together, 40 KB", Mode::Together, 40000}, {"split, small", Mode::Split, 100},
      {"split, 1.5 KiB", Mode::Split, 1500}, {"split, 40 KB", Mode::Split, 40000},
      {"waited, small", Mode::Waited, 100}, {"waited, 1.5 KiB", Mode::Waited, 1500},
      {"waited, 40 KB", Mode::Waited, 40000},
  };
  for (const Case& c : cases) {
    RawConnection connection(server->Port());
    ASSERT_TRUE(connection.Open()) << c.what;
    std::string answers;
    for (int i = 0; i < 2; ++i) {
      const std::string request =
          Upload("id=4&score=1&level=1&proof=" + std::string(c.proof, 'A'),
                 std::string("Expect: 100-continue\r\n") + (i == 1 ? "Connection: close\r\n" : ""));
      const std::size_t split = request.find("\r\n\r\n") + 4;
      if (c.mode == Mode::Together) {
        connection.Send(request);
      } else {
        connection.Send(request.substr(0, split));
        if (c.mode == Mode::Waited) {
          std::string interim = connection.ReadAnswers(1, 3s);
          EXPECT_TRUE(interim.starts_with("HTTP/1.1 100 Continue\r\n\r\n")) << c.what << "\n" << interim;
          answers += interim;
        } else {
          std::this_thread::sleep_for(20ms);
        }
        connection.Send(request.substr(split));
      }
      for (int wait = 0; wait < 30 && Finals(answers).size() < static_cast<std::size_t>(i + 1); ++wait)
        answers += connection.Read(100ms);
    }
    if (!connection.Closed()) connection.Read(3s);
    std::vector<int> finals = Finals(answers);
    EXPECT_EQ(finals, (std::vector<int>{200, 200})) << c.what << "\n" << answers;
    EXPECT_TRUE(connection.Closed()) << c.what;
  }
}

// Behind a trusted proxy the rate limit counts the forwarded client; anyone else's
// X-Forwarded-For is ignored.
TEST_F(HttpServerTest, ForwardedForIsReadFromTrustedProxiesOnly) {
  auto server = backend_.StartServer({"--rate-limit", "1/s", "--replay-workers", "0", "--trust-proxy", "127.0.0.2/32,10.0.0.0/8"});
  auto from = [&](const std::string& source, const std::string& forwarded, const std::string& id) {
    RawConnection connection(server->Port(), source);
    connection.Send(Upload("id=" + id + "&score=1&level=1", "Connection: close\r\nX-Forwarded-For: " + forwarded + "\r\n"));
    auto statuses = Statuses(connection.ReadAnswers(1, 3s));
    return statuses.empty() ? 0 : statuses.front();
  };
  // The rightmost hop that is not a trusted proxy is the client.
  EXPECT_EQ(from("127.0.0.2", "198.51.100.1, 203.0.113.5, 10.1.2.3", "1"), 200);
  EXPECT_EQ(from("127.0.0.2", "203.0.113.5", "2"), 429);
  EXPECT_EQ(from("127.0.0.2", "203.0.113.6", "3"), 200);
  // Not a trusted peer: its own address counts, whatever it forwards.
  EXPECT_EQ(from("127.0.0.3", "203.0.113.7", "4"), 200);
  EXPECT_EQ(from("127.0.0.3", "203.0.113.8", "5"), 429);
  server->Stop(SIGTERM);
  const std::string log = server->Log();
  EXPECT_NE(log.find("rejected 429 POST /Rank/Slate042/slate042.php from 203.0.113.5: too many uploads"), std::string::npos) << log;
  EXPECT_NE(log.find("rejected 429 POST /Rank/Slate042/slate042.php from 127.0.0.3: too many uploads"), std::string::npos) << log;
}

}  // namespace
}  // namespace orbit::server::testing
