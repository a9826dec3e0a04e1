/*
 * Turns the argument list into a GameOptions or into one error line, never both. ParseGameOptions
 * walks the list once, sorts each word with IsFlag and TakesValue, hands the values to the small
 * parsers of the unnamed namespace and stops at the first fault. The parsers keep no state and
 * refuse a value out of range instead of clamping it. An option's name stands in several places
 * that have to agree: the flag or value table, the branch that stores it, the hint in Wants and
 * the usage text.
 */
#include "cli/GameOptions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string_view>

#include "engine/services/ads/AdsConfig.h"
#include "services/RankAddress.h"

namespace orbit {

namespace {

// Both limits are included. The whole text has to be a number: for "12x" from_chars stops at the
// x, so end falls short and the value is refused. It skips no spaces and takes no leading plus; a
// number too big for long long comes back as an error in ec.
std::optional<long long> ParseInteger(std::string_view text, long long low, long long high) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// low < value <= high when lowOpen, else low <= value <= high; never inf or nan.
// Decimal digits, a point and an exponent only (no spaces, hex, inf or nan); strtod reads it,
// as the browser build's library has no floating-point from_chars.
std::optional<double> ParseReal(std::string_view text, double low, double high, bool lowOpen) {
  // The cap on the length comes before the scan and the copy, so an overlong argument costs
  // nothing.
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return std::nullopt;
  }
  // strtod reads up to a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an ERANGE left by an earlier call
  // would refuse a good number.
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  // The character filter lets through texts such as "1-2" or "1e"; strtod stops early on them and
  // end shows it. "1e999" is read to its end but sets ERANGE.
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  // With low 0 and high 1, "0" is refused when lowOpen is set and taken when it is not; "1" passes
  // both ways.
  if (value < low || (lowOpen && value == low) || value > high) return std::nullopt;
  return value;
}

// "WxH", each side 1..16384 points.
bool ParseSize(std::string_view text, int& w, int& h) {
  // Splits at the first small x: "450x800" gives 450 and 800, while "450x800x2" leaves "800x2" for
  // the height, which ParseInteger refuses.
  std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto width = ParseInteger(text.substr(0, x), 1, 16384);
  auto height = ParseInteger(text.substr(x + 1), 1, 16384);
  // w and h are written only when both sides are good, so a refused size leaves the caller's
  // values as they were.
  if (!width || !height) return false;
  w = static_cast<int>(*width);
  h = static_cast<int>(*height);
  return true;
}

// A locale's language part and what may follow it ("en", "zh", "pt_BR", "zh-Hant-TW").
bool IsLocale(std::string_view text) {
  // Checks length and characters only; whether the game has texts for that language is not decided
  // here.
  if (text.empty() || text.size() > 32) return false;
  for (char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.' || c == '@';
    if (!ok) return false;
  }
  return true;
}

// These take no value. A name added here also needs its line in ParseGameOptions, or it is
// accepted and does nothing.
bool IsFlag(std::string_view arg) {
  return arg == "--headless" || arg == "--no-render" || arg == "--autoplay" || arg == "--report";
}

// A name listed here without a branch in ParseGameOptions would take its value and drop it without
// an error, because any value that is not empty counts as good until a branch says otherwise.
bool TakesValue(std::string_view arg) {
  static constexpr std::string_view kValued[] = {
      "--frames",   "--fixed-dt", "--seed",          "--autoplay-skill", "--window",       "--screenshot",
      "--frame-log", "--assets",  "--data-dir",      "--lang",           "--gameservices", "--ads",
      "--rank-server", "--moregame-server", "--scene", "--record-dir",   "--replay"};
  for (std::string_view v : kValued) {
    // The match is exact, so "--frames=10" is an unknown option; the value has to be the next
    // argument.
    if (arg == v) return true;
  }
  return false;
}

// The hint after "bad value for --x: V" that says what the option takes.
const char* Wants(std::string_view arg) {
  // The ranges repeat by hand the limits that ParseGameOptions passes to the parsers, so change
  // both together. Options that take any text fall through to the last line, since being empty is
  // all they are refused for.
  if (arg == "--frames") return "a whole number from 1";
  if (arg == "--fixed-dt") return "seconds above 0, at most 1";
  if (arg == "--seed") return "a whole number from 0 to 4294967295";
  if (arg == "--autoplay-skill") return "a number from 0 to 1";
  if (arg == "--window") return "WxH, each from 1 to 16384";
  if (arg == "--lang") return "a language such as en or zh";
  if (arg == "--gameservices") return "offline or online";
  if (arg == "--ads") return "fill, nofill or fail";
  if (arg == "--rank-server") return "an http:// or https:// address";
  return "a value that is not empty";
}

// The value as it may stand in a one-line message.
std::string OneLine(std::string_view text) {
  std::string out(text.substr(0, 80));
  for (char& c : out) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, below
    // 0x20, and every accented letter would turn into question marks. Line breaks and tabs do
    // become '?', which keeps the message on one line.
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return out;
}

}  // namespace

// Ranges and defaults are typed out here and nothing ties them to the code: the 0.8 for the skill,
// for one, is AutoPilot::kDefaultSkill.
std::string GameUsage() {
  return "usage: orbitleap [options]\n"
         "  --headless            offscreen video and silent audio (no display needed)\n"
         "  --no-render           run the frames without any drawing\n"
         "  --frames N            stop after N frames (N >= 1)\n"
         "  --fixed-dt S          every frame advances S seconds of game time (0 < S <= 1)\n"
         "  --seed N              seed for every random choice (0..4294967295); with --fixed-dt\n"
         "                        a run repeats exactly\n"
         "  --window WxH          window size in points (default 450x800)\n"
         "  --screenshot FILE     save the last frame as PNG\n"
         "  --frame-log FILE      one line per frame: its number, milliseconds, screens of pixels\n"
         "                        drawn, peak memory in MB so far, and what it did (textures\n"
         "                        uploaded, shaders compiled, level pieces laid out, glyphs added)\n"
         "  --report              print one JSON line at exit (frames, frame times, games, scores,\n"
         "                        best_score and progress as stored in the data folder, and\n"
         "                        unsaved_best_score, unsaved_progress when saves failed and the\n"
         "                        game went on with other values, revives_landed: revives whose\n"
         "                        plane landed on a circle, rank: the live rank of the last game,\n"
         "                        rank_list_size: the entries of the last rank list (null without\n"
         "                        one), rss_mb: peak memory, the live textures and render targets\n"
         "                        with their megabytes)\n"
         "  --autoplay            the bot plays: launches, revives once a game, closes adverts, replays\n"
         "  --autoplay-skill S    0..1 (default 0.8): the share of rides on which the bot taps at the\n"
         "                        right moment; on the others it taps at a moment that crashes\n"
         "  --assets DIR          the read-only data folder (default: assets/ next to the binary)\n"
         "  --data-dir DIR        the writable data folder (default: the user's preference folder)\n"
         "  --lang en|zh          the device language\n"
         "  --gameservices MODE   'offline' makes the game-services sign-in fail; 'online' (default)\n"
         "  --ads MODE            adverts 'fill' always, never ('nofill'), or 'fail' with network errors\n"
         "  --rank-server URL     the rank server's base address (http:// or https://), instead of\n"
         "                        \"rank_server\" in the data folder's AppInfo.json\n"
         "  --moregame-server URL the more-games server's base address (default: AppInfo's moregame_server)\n"
         "  --scene NAME          start in this scene instead of the start-up scene; 'list' prints\n"
         "                        every scene with one line each (the sandboxes play by themselves\n"
         "                        under --autoplay)\n"
         "  --record-dir DIR      write the record of every finished game to DIR, one file a game\n"
         "  --replay FILE         replay a game's record headless and print what it saw as JSON\n"
         "                        (exit 0 when the record replays, 1 when it is refused)\n"
         "  --help                this text\n"
         "A bad value, an unknown option or a missing value exits with 2 and one line naming it.\n";
}

// Options may come in any order, and when one is repeated the last value wins, as each branch just
// overwrites its field. Fields that no argument names keep their defaults, so an empty list is a
// valid command line.
ParsedGameOptions ParseGameOptions(const std::vector<std::string>& args) {
  GameOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after the help option, so an unknown option later in the list still gives
      // an error.
      o.help = true;
      continue;
    }
    if (IsFlag(arg)) {
      if (arg == "--headless") o.config.headless = true;
      if (arg == "--no-render") o.config.noRender = true;
      if (arg == "--autoplay") o.launch.autoplay = true;
      if (arg == "--report") o.config.report = true;
      continue;
    }
    // Tested before the missing value, so an unknown word at the end of the list is called unknown
    // and not short of a value.
    if (!TakesValue(arg)) return {std::nullopt, "unknown option " + arg + " (see --help)"};
    if (i + 1 >= args.size()) return {std::nullopt, arg + " needs a value"};
    // Stepping i here keeps the value from being read as an option on the next turn. Whatever
    // follows is taken, dashes or not: "--seed --report" is a bad value for --seed.
    const std::string& value = args[++i];
    // Starts out true for any text, so the branches that store a path, name or address as given
    // need not set it.
    bool ok = !value.empty();
    if (!ok) {
      // every value below is refused when empty
    } else if (arg == "--frames") {
      // The upper limit is what makes the cast to int below lossless.
      auto n = ParseInteger(value, 1, INT32_MAX);
      if (n) o.config.frames = static_cast<int>(*n);
      ok = n.has_value();
    } else if (arg == "--fixed-dt") {
      // Zero is left out because Application::Step takes a fixedDt of 0 as "use the real clock".
      auto s = ParseReal(value, 0, 1, true);
      if (s) o.config.fixedDt = static_cast<float>(*s);
      ok = s.has_value();
    } else if (arg == "--seed") {
      auto n = ParseInteger(value, 0, UINT32_MAX);
      if (n) {
        o.launch.seed = static_cast<uint32_t>(*n);
        // Tells a seed of 0, which is valid, from no seed given.
        o.launch.hasSeed = true;
      }
      ok = n.has_value();
    } else if (arg == "--autoplay-skill") {
      auto s = ParseReal(value, 0, 1, false);
      if (s) o.launch.autoplaySkill = static_cast<float>(*s);
      ok = s.has_value();
    } else if (arg == "--window") {
      ok = ParseSize(value, o.config.windowWidth, o.config.windowHeight);
    } else if (arg == "--lang") {
      // The value is stored even when it is refused; that does no harm, as the error return below
      // drops the whole of o.
      ok = IsLocale(value);
      o.launch.lang = value;
    } else if (arg == "--gameservices") {
      ok = value == "offline" || value == "online";
      o.launch.gameServicesOffline = value == "offline";
    } else if (arg == "--ads") {
      ok = engine::AdsConfig::IsOverride(value);
      o.ads = value;
    } else if (arg == "--rank-server") {
      // Normalize serves only as the check here: its result is dropped and the address is kept as
      // it was typed.
      ok = RankAddress::Normalize(value).has_value();
      o.rankServer = value;
    } else if (arg == "--screenshot") {
      o.config.screenshot = value;
    } else if (arg == "--frame-log") {
      o.config.frameLog = value;
    } else if (arg == "--assets") {
      o.config.assetsDir = value;
    } else if (arg == "--data-dir") {
      o.launch.dataDir = value;
    } else if (arg == "--moregame-server") {
      o.launch.moregameServer = value;
    } else if (arg == "--scene") {
      o.launch.scene = value;
    } else if (arg == "--record-dir") {
      o.recordDir = value;
    } else if (arg == "--replay") {
      o.replayFile = value;
    }
    // For "--window 0x800" this reads: bad value for --window: '0x800' (wants WxH, each from 1 to
    // 16384).
    if (!ok) return {std::nullopt, "bad value for " + arg + ": '" + OneLine(value) + "' (wants " + Wants(arg) + ")"};
  }
  return {std::move(o), {}};
}

}  // namespace orbit
