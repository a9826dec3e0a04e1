/*
 * Hands argument lists to ParseServerOptions and checks the outcome, which is either a filled set
 * of options or none with an error text. Tests of good input assert that the options are there
 * before looking inside, so a refusal ends the test with the parser's own message. An empty list
 * yields the defaults. The last test starts the real program instead and checks its first output
 * line and its exit status.
 */
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

namespace orbit::server {
namespace {

// The numbers given all differ, so a value that lands in the wrong field fails a check.
TEST(ServerOptions, ReadsTheReplaySettings) {
  auto parsed = ParseServerOptions({"--verified-only", "--replay-workers", "0", "--replay-timeout-ms", "2500",
                                    "--replay-cpu-s", "3", "--replay-memory-mb", "256", "--claim-idle-ms", "700",
                                    "--assets", "a"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const ServerOptions& options = *parsed.options;
  EXPECT_TRUE(options.settings.verifiedOnly);
  // --replay-workers, a count, and --replay-worker, a switch, differ by one letter: giving the
  // first must leave the second off.
  EXPECT_FALSE(options.replayWorker);
  EXPECT_EQ(options.replayWorkers, 0);
  EXPECT_EQ(options.sandbox.deadline.count(), 2500);
  EXPECT_EQ(options.sandbox.cpuSeconds, 3);
  // Megabytes become bytes: 256 << 20 is 268435456. The shift starts from a std::size_t, so it is
  // done at that width.
  EXPECT_EQ(options.sandbox.memoryBytes, std::size_t{256} << 20);
  EXPECT_EQ(options.claimIdle.count(), 700);
  EXPECT_EQ(options.sandbox.assetsDir, "a");
  EXPECT_TRUE(ParseServerOptions({"--replay-worker"}).options->replayWorker);
  // The first entry spells out its type because nested bare braces give the loop no element type
  // to deduce. The last one lacks its value, so the message prints bad[0] and leaves bad[1] alone.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--replay-workers", "-1"}, {"--replay-timeout-ms", "0"},
                                       {"--replay-cpu-s", "x"}, {"--assets", ""}, {"--claim-idle-ms"}}) {
    EXPECT_FALSE(ParseServerOptions(bad).options) << bad[0];
  }
}

TEST(ServerOptions, ReadsTheConnectionLimits) {
  auto parsed = ParseServerOptions({"--max-connections", "500", "--max-connections-per-address", "8",
                                    "--max-header-bytes", "4096", "--max-headers", "20", "--request-timeout-ms",
                                    "1500", "--idle-timeout-ms", "700", "--max-requests-per-connection", "3",
                                    "--threads", "8", "--io-threads", "2", "--trust-proxy", "10.0.0.0/8,::1"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const HttpLimits& http = parsed.options->http;
  EXPECT_EQ(http.maxConnections, 500u);
  EXPECT_EQ(http.maxConnectionsPerAddress, 8u);
  EXPECT_EQ(http.maxHeaderBytes, 4096u);
  EXPECT_EQ(http.maxHeaderCount, 20u);
  EXPECT_EQ(http.requestTimeout.count(), 1500);
  EXPECT_EQ(http.idleTimeout.count(), 700);
  EXPECT_EQ(http.maxRequestsPerConnection, 3u);
  // --io-threads sets loops and --threads sets handlerThreads; 2 and 8 show that neither
  // overwrites the other.
  EXPECT_EQ(http.loops, 2);
  EXPECT_EQ(http.handlerThreads, 8);
  ASSERT_EQ(http.trustedProxies.size(), 2u);
  EXPECT_TRUE(http.trustedProxies[0].Contains("10.9.8.7"));

  // A copy, not a reference: the parse result is a temporary that ends with this statement, and a
  // reference into it would dangle.
  const HttpLimits defaults = ParseServerOptions({}).options->http;
  EXPECT_EQ(defaults.maxConnections, 20000u);
  EXPECT_EQ(defaults.maxConnectionsPerAddress, 64u);
  EXPECT_EQ(defaults.maxHeaderBytes, 16384u);
  EXPECT_EQ(defaults.requestTimeout.count(), 10000);
  EXPECT_EQ(defaults.idleTimeout.count(), 5000);
  EXPECT_TRUE(defaults.trustedProxies.empty());
  EXPECT_EQ(defaults.loops, defaults.handlerThreads);  // no pool: every handler on its loop
  // 100 is a positive number and still refused, so the header limit has a floor above it. A /40 is
  // longer than the 32 bits of an IPv4 address.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--max-connections", "0"}, {"--max-header-bytes", "100"}, {"--trust-proxy", ""},
        {"--trust-proxy", "10.0.0.0/40"}, {"--idle-timeout-ms", "x"}, {"--io-threads", "0"}}) {
    EXPECT_FALSE(ParseServerOptions(bad).options) << bad[0] << " " << bad[1];
  }
}

TEST(ServerOptions, ReadsTheTicketSettings) {
  auto parsed = ParseServerOptions({"--key-file", "/run/keys/ticket.key", "--ticket-life-s", "60", "--ticket-slack-s",
                                    "0", "--fixed-ticket-seed", "7"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->keyFile, std::filesystem::path("/run/keys/ticket.key"));
  EXPECT_EQ(parsed.options->settings.tickets.life.count(), 60);
  // Zero slack is valid, while a ticket life of zero is refused below.
  EXPECT_EQ(parsed.options->settings.tickets.slack.count(), 0);
  EXPECT_EQ(parsed.options->settings.tickets.fixedSeed, 7u);
  const ServerOptions defaults = *ParseServerOptions({}).options;
  EXPECT_FALSE(defaults.keyFile);
  EXPECT_EQ(defaults.settings.tickets.life.count(), 6 * 3600);
  // Having no seed is an absent value rather than 0, and 0 itself is refused as a seed.
  EXPECT_FALSE(defaults.settings.tickets.fixedSeed);
  for (std::vector<std::string> bad : {std::vector<std::string>{"--ticket-life-s", "0"}, {"--fixed-ticket-seed", "0"},
                                       {"--key-file", ""}, {"--ticket-slack-s", "x"}}) {
    EXPECT_FALSE(ParseServerOptions(bad).options) << bad[0] << " " << bad[1];
  }
}

TEST(ServerOptions, ReadsEverySetting) {
  auto parsed = ParseServerOptions({"--listen", "0.0.0.0:0", "--db", "redis://10.1.2.3:6380/4", "--rate-limit",
                                    "25/s", "--cache-ms", "0", "--threads", "4", "--static", "www", "--sync",
                                    "full", "--data", "d"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const ServerOptions& options = *parsed.options;
  EXPECT_EQ(options.host, "0.0.0.0");
  // Port 0 is valid for listening, where the system picks a free port, but is refused in a --db
  // URL, which must name a port to connect to.
  EXPECT_EQ(options.port, 0);
  ASSERT_TRUE(options.redis);
  EXPECT_EQ(options.redis->host, "10.1.2.3");
  EXPECT_EQ(options.redis->port, 6380);
  EXPECT_EQ(options.redis->database, 4);
  // The unit belongs to the value: 25/s gives 25, while a bare 10 is refused.
  EXPECT_EQ(options.settings.uploadsPerSecond, 25);
  EXPECT_EQ(options.settings.cacheTime.count(), 0);
  EXPECT_EQ(options.settings.threads, 4);
  EXPECT_EQ(options.settings.staticDir, std::filesystem::path("www"));
  EXPECT_EQ(options.sync, SyncMode::Full);
  EXPECT_EQ(options.dataDir, std::filesystem::path("d"));

  auto defaults = ParseServerOptions({});
  ASSERT_TRUE(defaults.options);
  EXPECT_EQ(defaults.options->host, "127.0.0.1");  // loopback unless told otherwise
  EXPECT_FALSE(defaults.options->redis);
  EXPECT_GT(defaults.options->settings.uploadsPerSecond, 0);

  // The brackets keep the address's own colons apart from the one before the port, and are dropped
  // from the host. The Redis URL names neither port nor database, so both take defaults.
  auto v6 = ParseServerOptions({"--listen", "[::1]:9000", "--db", "redis://localhost"});
  ASSERT_TRUE(v6.options) << v6.error;
  EXPECT_EQ(v6.options->host, "::1");
  EXPECT_EQ(v6.options->port, 9000);
  EXPECT_EQ(v6.options->redis->port, 6379);
  EXPECT_EQ(v6.options->redis->database, 0);
  EXPECT_EQ(v6.options->redis->replicas, 0);  // a lone Redis has none to wait for

  // Through sentinels, in the order given; a write waits for a replica unless told otherwise,
  // and the URL goes on to the workers the server starts as it came.
  auto sentinel = ParseServerOptions({"--redis-replicas", "2:250", "--db", "redis-sentinel://10.0.0.5:26379,[::1]:26380/orbit/3"});
  ASSERT_TRUE(sentinel.options) << sentinel.error;
  const RedisAddress& address = *sentinel.options->redis;
  ASSERT_EQ(address.sentinels.size(), 2u);
  EXPECT_EQ(address.sentinels[1].host, "::1");
  EXPECT_EQ(address.sentinels[1].port, 26380);
  EXPECT_EQ(address.master, "orbit");
  EXPECT_EQ(address.database, 3);
  // 2:250 splits at the colon into two replicas and a wait of 250 milliseconds.
  EXPECT_EQ(address.replicas, 2);
  EXPECT_EQ(address.replicaWaitMs, 250);
  // The replica setting came by its own flag and does not appear in the URL.
  EXPECT_EQ(RedisUrl(address), "redis-sentinel://10.0.0.5:26379,[::1]:26380/orbit/3");
  EXPECT_EQ(ParseRedisUrl("redis-sentinel://h:1/m")->replicas, 1);
}

TEST(ServerOptions, RefusesBadValues) {
  // Each value is wrong in one way: 65536 is one past the highest port, ":80" has no host.
  // Sentinel URLs are stricter than plain ones: each sentinel needs its port, a master name must
  // follow, and a trailing slash must be followed by a database number.
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "127.0.0.1"},      {"--listen", "127.0.0.1:65536"}, {"--listen", ":80"},
      {"--db", "mysql://x"},          {"--db", "redis://:6379"},       {"--db", "redis://h:0"},
      {"--db", "redis://h:1/x"},      {"--rate-limit", "10"},          {"--rate-limit", "0/s"},
      {"--rate-limit", "-1/s"},       {"--threads", "0"},              {"--cache-ms", "-5"},
      {"--sync", "off"},              {"--data"},                      {"--what"},
      {"--db", "redis-sentinel://h:1"},            {"--db", "redis-sentinel://h/m/0"},
      {"--db", "redis-sentinel://h:1,/m/0"},       {"--db", "redis-sentinel://h:1/m x/0"},
      {"--db", "redis-sentinel://h:1/m/"},         {"--db", "redis-sentinel:///m/0"},
      {"--redis-replicas", "1:0"},                 {"--redis-replicas", "x"},
  };
  for (const auto& args : cases) {
    auto parsed = ParseServerOptions(args);
    // {"--data"} and {"--what"} hold one element, so args[1] is read only after a size check.
    EXPECT_FALSE(parsed.options) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(parsed.error.empty());
  }
}

// The program's own exits: help, a bad option, a store that is not there.
TEST(ServerCommandLine, ExitsWithAClearStatus) {
  testing::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;
  };
  // Status 2 means the command line was refused, 1 that the program could not start with it. An
  // empty output means that no line may appear.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "usage: orbitleap-server"},
      {{"--bogus"}, 2, ""},
      {{"--listen", "127.0.0.1:0", "--db", "redis://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort())}, 1, ""},
  };
  for (const Case& c : cases) {
    testing::ChildProcess process(ORBIT_SERVER_BIN, c.args, dir.Path() / "err.log");
    auto line = process.ReadLine(std::chrono::seconds(10));
    if (!c.output.empty()) {
      ASSERT_TRUE(line) << c.args[0];
      // rfind with position 0 tries the start of the line alone, which makes this a starts-with
      // test.
      EXPECT_EQ(line->rfind(c.output, 0), 0u) << *line;
    } else {
      EXPECT_FALSE(line) << *line;  // never claims to listen
    }
    EXPECT_EQ(process.Wait(), c.status) << c.args[0];
  }
}

}  // namespace
}  // namespace orbit::server
