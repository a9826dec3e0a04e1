/*
 * Holds the command-line parser to two tables: argument lists it must take, with the field each
 * one fills, and lists it must refuse, with the form of the error. Every row goes through
 * ParseGameOptions on its own, so no row depends on another. A parse that succeeds has options
 * set; one that fails leaves them empty and puts the reason in error. The accepted rows are also
 * looked up in the help text, which ties the usage to the parser.
 */
#include "cli/GameOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace orbit {
namespace {

struct Accepted {
  // The option comes first and its value, if it takes one, second. The loop reads args[0] without
  // a check, so a row must not be empty.
  std::vector<std::string> args;
  // Says whether the value reached its field; a predicate lets one table cover numbers, strings,
  // flags and optionals.
  std::function<bool(const GameOptions&)> took;
};

// Every option the game takes, each with a value it keeps; the help text names each.
TEST(GameOptions, ReadsEveryOption) {
  // 2147483647 and 4294967295 are the last values that fit a signed and an unsigned 32-bit
  // integer; the refusal table holds the next number up for each. The autoplaySkill row for 0
  // passes only if a value was stored, since an empty optional never equals 0.
  const std::vector<Accepted> cases = {
      {{"--headless"}, [](const GameOptions& o) { return o.config.headless; }},
      {{"--no-render"}, [](const GameOptions& o) { return o.config.noRender; }},
      {{"--autoplay"}, [](const GameOptions& o) { return o.launch.autoplay; }},
      {{"--report"}, [](const GameOptions& o) { return o.config.report; }},
      {{"--help"}, [](const GameOptions& o) { return o.help; }},
      {{"-h"}, [](const GameOptions& o) { return o.help; }},
      {{"--frames", "3600"}, [](const GameOptions& o) { return o.config.frames == 3600; }},
      {{"--frames", "2147483647"}, [](const GameOptions& o) { return o.config.frames == 2147483647; }},
      {{"--fixed-dt", "0.0166667"}, [](const GameOptions& o) { return o.config.fixedDt == 0.0166667f; }},
      {{"--fixed-dt", "1"}, [](const GameOptions& o) { return o.config.fixedDt == 1.f; }},
      {{"--seed", "7"}, [](const GameOptions& o) { return o.launch.hasSeed && o.launch.seed == 7; }},
      {{"--seed", "0"}, [](const GameOptions& o) { return o.launch.hasSeed && o.launch.seed == 0; }},
      {{"--seed", "4294967295"}, [](const GameOptions& o) { return o.launch.seed == 4294967295u; }},
      {{"--autoplay-skill", "0"}, [](const GameOptions& o) { return o.launch.autoplaySkill == 0.f; }},
      {{"--autoplay-skill", "1"}, [](const GameOptions& o) { return o.launch.autoplaySkill == 1.f; }},
      {{"--window", "600x800"},
       [](const GameOptions& o) { return o.config.windowWidth == 600 && o.config.windowHeight == 800; }},
      {{"--screenshot", "a.png"}, [](const GameOptions& o) { return o.config.screenshot == "a.png"; }},
      {{"--frame-log", "f.log"}, [](const GameOptions& o) { return o.config.frameLog == "f.log"; }},
      {{"--assets", "assets"}, [](const GameOptions& o) { return o.config.assetsDir == "assets"; }},
      {{"--data-dir", "d"}, [](const GameOptions& o) { return o.launch.dataDir == "d"; }},
      {{"--lang", "zh"}, [](const GameOptions& o) { return o.launch.lang == "zh"; }},
      {{"--lang", "pt_BR"}, [](const GameOptions& o) { return o.launch.lang == "pt_BR"; }},
      {{"--gameservices", "offline"}, [](const GameOptions& o) { return o.launch.gameServicesOffline; }},
      {{"--gameservices", "online"}, [](const GameOptions& o) { return !o.launch.gameServicesOffline; }},
      {{"--ads", "nofill"}, [](const GameOptions& o) { return o.ads == "nofill"; }},
      {{"--rank-server", "http://127.0.0.1:8042"},
       [](const GameOptions& o) { return o.rankServer == "http://127.0.0.1:8042"; }},
      {{"--moregame-server", "http://127.0.0.1:1/"},
       [](const GameOptions& o) { return o.launch.moregameServer == "http://127.0.0.1:1/"; }},
      {{"--scene", "coins"}, [](const GameOptions& o) { return o.launch.scene == "coins"; }},
      {{"--record-dir", "r"}, [](const GameOptions& o) { return o.recordDir == "r"; }},
      {{"--replay", "g.olr"}, [](const GameOptions& o) { return o.replayFile == "g.olr"; }},
  };
  const std::string usage = GameUsage();
  for (const Accepted& c : cases) {
    std::string line = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    ParsedGameOptions parsed = ParseGameOptions(c.args);
    // An assertion, because the next line dereferences options; a refused row therefore ends the
    // whole test.
    ASSERT_TRUE(parsed.options) << line << ": " << parsed.error;
    EXPECT_TRUE(c.took(*parsed.options)) << line;
    // The space after the name matters: without it the help line for --autoplay-skill would also
    // satisfy --autoplay.
    if (c.args[0] != "-h") EXPECT_NE(usage.find("  " + c.args[0] + " "), std::string::npos) << line;
  }
}

// No arguments at all is a valid command line. The defaults for frames and fixedDt lie outside
// what the options accept, so they can't be confused with a given value.
TEST(GameOptions, DefaultsRunUntilQuit) {
  ParsedGameOptions parsed = ParseGameOptions({});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->config.frames, -1);
  EXPECT_EQ(parsed.options->config.fixedDt, 0.f);
  EXPECT_FALSE(parsed.options->launch.hasSeed);
  EXPECT_FALSE(parsed.options->launch.autoplaySkill);
  EXPECT_FALSE(parsed.options->help);
}

// A refused command line names the option in its one line.
TEST(GameOptions, RefusesBadValuesUnknownOptionsAndMissingValues) {
  // Besides plain nonsense, the rows cover a number with a tail (12x), values one past the range
  // (2147483648, 4294967296), a name without dashes and one in the wrong case. nan needs its own
  // row because it compares false with every bound, so a check for too small or too large alone
  // would let it in.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "abc"},         {"--frames", "-5"},           {"--frames", "0"},
      {"--frames", "12x"},         {"--frames", "2147483648"},   {"--frames", ""},
      {"--fixed-dt", "0"},         {"--fixed-dt", "-0.01"},      {"--fixed-dt", "fast"},
      {"--fixed-dt", "inf"},       {"--fixed-dt", "nan"},        {"--fixed-dt", "2"},
      {"--seed", "-1"},            {"--seed", "4294967296"},     {"--seed", "7.5"},
      {"--autoplay-skill", "1.5"}, {"--autoplay-skill", "x"},    {"--window", "600"},
      {"--window", "0x800"},       {"--window", "600x-1"},       {"--window", "axb"},
      {"--lang", "en us"},         {"--gameservices", "maybe"},  {"--ads", "always"},
      {"--rank-server", "file:///etc/passwd"},                   {"--screenshot", ""},
      {"--frame-log", ""},         {"--assets", ""},             {"--data-dir", ""},
      {"--moregame-server", ""},   {"--scene", ""},              {"--record-dir", ""},
      {"--replay", ""},            {"--frames"},                 {"--headless", "--seed"},
      {"--what"},                  {"frames"},                   {"--Frames", "3"},
  };
  for (const auto& args : cases) {
    ParsedGameOptions parsed = ParseGameOptions(args);
    // The option at fault is the first argument, except in the row where --headless is good and
    // the --seed after it lacks its value.
    const std::string& named = args[0] == "--headless" ? args[1] : args[0];
    EXPECT_FALSE(parsed.options) << args[0];
    EXPECT_NE(parsed.error.find(named), std::string::npos) << named << ": " << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
  EXPECT_EQ(ParseGameOptions({"--frames"}).error, "--frames needs a value");
  EXPECT_EQ(ParseGameOptions({"--what"}).error, "unknown option --what (see --help)");
  EXPECT_EQ(ParseGameOptions({"--frames", "abc"}).error, "bad value for --frames: 'abc' (wants a whole number from 1)");
  // The message quotes the bad value, so a line break inside the value must not reach the error as
  // it is.
  EXPECT_EQ(ParseGameOptions({"--frames", "a\nb"}).error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace orbit
