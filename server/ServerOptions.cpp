/*
 * Turns the command-line words into one checked set of server options, or into an error text about
 * the first word that is wrong. A single pass walks the words in order, hands the values to small
 * parsers and stores the results over the defaults, so a repeated option takes its last value.
 * Settings that depend on several options are settled after the pass, which makes their order on
 * the command line irrelevant. The usage text repeats names and defaults by hand, so a changed
 * default must be changed there as well.
 */
#include "ServerOptions.h"

#include <charconv>

namespace orbit::server {

namespace {

// Accepts a whole decimal number from low to high, both included, and nothing around it:
// from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers, so "10x"
// fails although 10 was read. A number too large for long long comes back as an error code, not as
// a wrapped value.
std::optional<long long> ParseNumber(std::string_view text, long long low, long long high) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Leaves out as it was when the text is refused. The cast to T is unchecked, so the range a caller
// passes must fit the field it fills.
template <class T>
bool SetNumber(std::string_view text, long long low, long long high, T& out) {
  auto value = ParseNumber(text, low, high);
  if (value) out = static_cast<T>(*value);
  return value.has_value();
}

// "ADDR:PORT", "[V6ADDR]:PORT".
bool ParseListen(std::string_view text, ServerOptions& options) {
  // The last colon splits off the port, which keeps the colons of a bracketed IPv6 address in the
  // host: "[::1]:8042" gives port 8042 and host "[::1]", which becomes "::1" once the brackets are
  // cut.
  std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  auto port = ParseNumber(text.substr(colon + 1), 0, 65535);
  std::string_view host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Both parts are checked before either is stored, so a refused text changes no option; ":8042"
  // has an empty host and is refused.
  if (!port || host.empty()) return false;
  options.host = std::string(host);
  options.port = static_cast<int>(*port);
  return true;
}

// "N/s" or "off".
bool ParseRate(std::string_view text, double& perSecond) {
  if (text == "off") {
    perSecond = 0;
    return true;
  }
  if (!text.ends_with("/s")) return false;
  // "10/s" leaves "10" to parse; a bare "/s" leaves nothing, which ParseNumber refuses. The lower
  // bound of 1 keeps 0 free to mean "off".
  auto value = ParseNumber(text.substr(0, text.size() - 2), 1, 1000000);
  if (!value) return false;
  perSecond = static_cast<double>(*value);
  return true;
}

}  // namespace

std::string ServerUsage() {
  return "usage: orbitleap-server [options]\n"
         "The rank server of Orbit Leap: stores each player's best score per level and serves\n"
         "the top 100.\n"
         "  --listen ADDR:PORT   where to listen (default 127.0.0.1:8042); port 0 picks a free\n"
         "                       port. The bound address is printed as \"listening on ADDR:PORT\".\n"
         "  --db sqlite|URL      the store: sqlite (default), redis://HOST:PORT/DB, or\n"
         "                       redis-sentinel://HOST:PORT[,HOST:PORT...]/MASTER/DB (the primary the\n"
         "                       sentinels name; a write is acknowledged once a replica has it)\n"
         "  --redis-replicas N:MS  Redis: a write is acknowledged once N replicas have it, waiting\n"
         "                       at most MS (else 503); default 1:300 through sentinels, 0:0\n"
         "                       (no wait) on redis://\n"
         "  --data DIR           SQLite data folder (default ./rank-data)\n"
         "  --sync normal|full   SQLite: normal survives a killed server, full a power cut too\n"
         "                       (default normal)\n"
         "  --rate-limit N/s     uploads per second per client address, or off (default 10/s)\n"
         "  --cache-ms N         how long a served rank list is reused; a change that enters\n"
         "                       the list drops it at once (default 1000, 0 = off)\n"
         "  --threads N          request handler threads (default 16)\n"
         "  --io-threads N       event loops reading and writing connections (default: as\n"
         "                       many as --threads); each runs the handlers of what it reads,\n"
         "                       and with fewer loops than handler threads the handlers that\n"
         "                       block on the store go to a pool of --threads\n"
         "  --max-connections N  open connections in all; past it a new one is closed at once\n"
         "                       (default 20000)\n"
         "  --max-connections-per-address N  open connections from one client address\n"
         "                       (default 64; trusted proxies are not counted)\n"
         "  --max-header-bytes N request line and headers (default 16384; past it 431)\n"
         "  --max-headers N      header lines of a request (default 100; past it 431)\n"
         "  --request-timeout-ms N  from a request's first byte to its last (default 10000)\n"
         "  --idle-timeout-ms N  a connection waiting for its next request (default 5000)\n"
         "  --max-requests-per-connection N  then the connection is closed (default 10000)\n"
         "  --trust-proxy CIDR[,CIDR]  peers whose X-Forwarded-For names the client (for the\n"
         "                       rate limit and the per-address caps; default none)\n"
         "  --static DIR         also serve DIR/moregame/... under /moregame/\n"
         "  --site DIR           also serve the browser build in DIR (scripts/build-web's\n"
         "                       build-web/site) at /, with its Brotli and gzip copies\n"
         "  --verified-only      the rank list serves verified scores only (default: all but\n"
         "                       the rejected)\n"
         "  --replay-workers N   replay worker processes started on this machine (default 2);\n"
         "                       0 with SQLite keeps proofs unverified, 0 with Redis leaves the\n"
         "                       jobs on the stream for workers elsewhere\n"
         "  --replay-timeout-ms N  wall-clock limit of one replay (default 10000)\n"
         "  --replay-cpu-s N     CPU limit of one replay (default 10)\n"
         "  --replay-memory-mb N address space of a worker (default 512; 0 = no cap)\n"
         "  --claim-idle-ms N    Redis: a job unacknowledged this long is taken over by\n"
         "                       another worker (default 30000)\n"
         "  --assets DIR         the game's data folder the replays read (default ./assets)\n"
         "  --key-file FILE      the key game tickets are sealed under (default DATA/ticket.key,\n"
         "                       made on first start, mode 0600); give every front-end the same\n"
         "  --ticket-life-s N    how long a ticket is good for (default 21600)\n"
         "  --ticket-slack-s N   clock difference allowed between a game and the server\n"
         "                       (default 120)\n"
         "  --fixed-ticket-seed N  tests only: every ticket gets seed N\n"
         "  --replay-worker      run as a replay worker: with --db redis://... it takes jobs\n"
         "                       from the replay stream; without, it answers over a pipe\n"
         "  --help               this text\n";
}

// Returns at the first bad argument with the options unset and the error filled; on success the
// error is empty. Because half-filled options are dropped on failure, a branch may store a value
// before it is checked, as --data and --sync do.
ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
  ServerOptions options;
  bool loopsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a later bad argument still ends in an error instead of
      // the help flag.
      options.help = true;
      continue;
    }
    if (arg == "--verified-only" || arg == "--replay-worker") {
      (arg == "--verified-only" ? options.settings.verifiedOnly : options.replayWorker) = true;
      continue;
    }
    // This list and the branches below must name the same options. One that has a branch but is
    // absent here is reported as unknown; one listed here without a branch would have its value
    // swallowed unnoticed, since ok starts as true.
    bool takesValue = arg == "--listen" || arg == "--db" || arg == "--data" || arg == "--sync" ||
                      arg == "--rate-limit" || arg == "--cache-ms" || arg == "--threads" || arg == "--static" || arg == "--site" ||
                      arg == "--replay-workers" || arg == "--replay-timeout-ms" || arg == "--replay-cpu-s" ||
                      arg == "--replay-memory-mb" || arg == "--claim-idle-ms" || arg == "--assets" ||
                      arg == "--io-threads" || arg == "--max-connections" || arg == "--max-connections-per-address" ||
                      arg == "--max-header-bytes" || arg == "--max-headers" || arg == "--request-timeout-ms" ||
                      arg == "--idle-timeout-ms" || arg == "--max-requests-per-connection" || arg == "--trust-proxy" ||
                      arg == "--key-file" || arg == "--ticket-life-s" || arg == "--ticket-slack-s" ||
                      arg == "--fixed-ticket-seed" || arg == "--redis-replicas";
    if (!takesValue) return {std::nullopt, "unknown option " + arg};
    if (i + 1 >= args.size()) return {std::nullopt, arg + " needs a value"};
    // The next word is the value whatever it looks like: "--data --help" stores a folder named
    // "--help". Moving i on keeps the loop from reading that word as an option.
    const std::string& value = args[++i];
    bool ok = true;
    if (arg == "--listen") {
      ok = ParseListen(value, options);
    } else if (arg == "--db") {
      if (value == "sqlite") {
        // Undoes an earlier Redis URL, so the last --db decides.
        options.redis.reset();
      } else {
        options.redis = ParseRedisUrl(value);
        ok = options.redis.has_value();
      }
    } else if (arg == "--data") {
      options.dataDir = value;
      ok = !value.empty();
    } else if (arg == "--sync") {
      ok = value == "normal" || value == "full";
      options.sync = value == "full" ? SyncMode::Full : SyncMode::Normal;
    } else if (arg == "--rate-limit") {
      ok = ParseRate(value, options.settings.uploadsPerSecond);
    } else if (arg == "--cache-ms") {
      auto ms = ParseNumber(value, 0, 3600000);
      if (ms) options.settings.cacheTime = std::chrono::milliseconds(*ms);
      ok = ms.has_value();
    } else if (arg == "--threads") {
      auto threads = ParseNumber(value, 1, 1024);
      if (threads) options.settings.threads = static_cast<int>(*threads);
      ok = threads.has_value();
    } else if (arg == "--replay-workers") {
      auto n = ParseNumber(value, 0, 256);
      if (n) options.replayWorkers = static_cast<int>(*n);
      ok = n.has_value();
    } else if (arg == "--replay-timeout-ms") {
      auto ms = ParseNumber(value, 1, 3600000);
      if (ms) options.sandbox.deadline = std::chrono::milliseconds(*ms);
      ok = ms.has_value();
    } else if (arg == "--replay-cpu-s") {
      auto s = ParseNumber(value, 1, 3600);
      if (s) options.sandbox.cpuSeconds = static_cast<int>(*s);
      ok = s.has_value();
    } else if (arg == "--replay-memory-mb") {
      auto mb = ParseNumber(value, 0, 1 << 20);
      // Widened to size_t before the shift from MiB to bytes: 512 becomes 536870912, and the
      // largest accepted value, 1 << 20, becomes 2^40, which would not fit in 32 bits.
      if (mb) options.sandbox.memoryBytes = static_cast<std::size_t>(*mb) << 20;
      ok = mb.has_value();
    } else if (arg == "--claim-idle-ms") {
      auto ms = ParseNumber(value, 1, 86400000);
      if (ms) options.claimIdle = std::chrono::milliseconds(*ms);
      ok = ms.has_value();
    } else if (arg == "--assets") {
      options.sandbox.assetsDir = value;
      ok = !value.empty();
    } else if (arg == "--io-threads") {
      ok = SetNumber(value, 1, 1024, options.http.loops);
      // Remembered so that the defaulting after the loop does not overwrite an explicit loop
      // count.
      loopsGiven = true;
    } else if (arg == "--max-connections") {
      ok = SetNumber(value, 1, 10000000, options.http.maxConnections);
    } else if (arg == "--max-connections-per-address") {
      ok = SetNumber(value, 1, 10000000, options.http.maxConnectionsPerAddress);
    } else if (arg == "--max-header-bytes") {
      ok = SetNumber(value, 1024, 1 << 20, options.http.maxHeaderBytes);
    } else if (arg == "--max-headers") {
      ok = SetNumber(value, 8, 10000, options.http.maxHeaderCount);
    } else if (arg == "--max-requests-per-connection") {
      ok = SetNumber(value, 1, 1000000000, options.http.maxRequestsPerConnection);
    } else if (arg == "--request-timeout-ms" || arg == "--idle-timeout-ms") {
      // Parsed into a local because two timeouts share this branch; a refused value stores 0,
      // which is dropped with the rest of the options.
      long long ms = 0;
      ok = SetNumber(value, 10, 3600000, ms);
      (arg == "--request-timeout-ms" ? options.http.requestTimeout : options.http.idleTimeout) = std::chrono::milliseconds(ms);
    } else if (arg == "--trust-proxy") {
      auto list = Cidr::ParseList(value);
      ok = list && !list->empty();
      if (ok) options.http.trustedProxies = std::move(*list);
    } else if (arg == "--key-file") {
      options.keyFile = value;
      ok = !value.empty();
    } else if (arg == "--ticket-life-s" || arg == "--ticket-slack-s") {
      // A life of 0 is refused but a slack of 0 is allowed; both may go up to 30 days, 2592000
      // seconds.
      auto seconds = ParseNumber(value, arg == "--ticket-life-s" ? 1 : 0, 30LL * 24 * 3600);
      if (seconds) (arg == "--ticket-life-s" ? options.settings.tickets.life : options.settings.tickets.slack) = std::chrono::seconds(*seconds);
      ok = seconds.has_value();
    } else if (arg == "--fixed-ticket-seed") {
      auto seed = ParseNumber(value, 1, UINT32_MAX);
      if (seed) options.settings.tickets.fixedSeed = static_cast<std::uint32_t>(*seed);
      ok = seed.has_value();
    } else if (arg == "--redis-replicas") {
      std::size_t colon = value.find(':');
      // Without a colon the whole text is the replica count and the wait is 1000 ms: "2" gives {2,
      // 1000}, "1:300" gives {1, 300}. "1:" fails, because an empty wait is not a number.
      auto n = ParseNumber(value.substr(0, colon), 0, 16);
      auto ms = colon == std::string::npos ? std::optional<long long>(1000) : ParseNumber(value.substr(colon + 1), 0, 60000);
      if (n && ms) options.replicaWait = {static_cast<int>(*n), static_cast<int>(*ms)};
      // Waiting for replicas needs some time to wait in, so "1:0" is refused while "0:0", no wait
      // at all, passes.
      ok = n && ms && (*n == 0 || *ms > 0);
    } else if (arg == "--static") {
      options.settings.staticDir = value;
      ok = !value.empty();
    } else if (arg == "--site") {
      options.settings.siteDir = value;
      ok = !value.empty();
    }
    if (!ok) return {std::nullopt, "bad value for " + arg + ": " + value};
  }
  // Applied after the loop because --redis-replicas may come before --db, whose branch replaces
  // the whole address. With SQLite there is no address and the pair is left unused.
  if (options.replicaWait && options.redis) {
    options.redis->replicas = options.replicaWait->first;
    options.redis->replicaWaitMs = options.replicaWait->second;
  }
  // The HTTP layer takes its handler count from --threads, and its loops too unless --io-threads
  // was given: "--threads 4" gives 4 of each, and adding "--io-threads 2" gives 4 handlers and 2
  // loops. Done last so that the two options work in either order.
  options.http.handlerThreads = options.settings.threads;
  if (!loopsGiven) options.http.loops = options.settings.threads;
  return {options, {}};
}

}  // namespace orbit::server
