#include "replay/GameRecordCodec.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include <zlib.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using orbit::GameRecord;
using orbit::GameRecordCodec;

// A game of `seconds` at about 60 frames a second with a display's jitter on the 0.1 ms grid.
GameRecord Game(double seconds, uint32_t seed = 1) {
  GameRecord r;
  r.seed = seed;
  r.plane = 3;
  std::mt19937 rng(seed);
  // In ticks of 0.1 ms, 167 plus or minus 3 gives frames of 16.4 to 17.0 ms.
  std::uniform_int_distribution<int> jitter(-3, 3);
  double t = 0;
  for (uint32_t i = 0; t < seconds; ++i) {
    float dt = engine::Time::OnFrameGrid(static_cast<float>(167 + jitter(rng)) * 1e-4f);
    r.frameTimes.push_back(dt);
    t += dt;
    // Taps fall on frames 45, 135, 225 and so on, about 1.5 s apart, which is slow enough to pass
    // the check on tapping speed.
    if (i % 90 == 45) r.taps.push_back(i);
  }
  return r;
}

// A version byte and any payload deflated, as a forger would make it.
std::string Deflated(const std::string& payload, uint8_t version = GameRecord::kSimulationVersion) {
  // compress2 takes the buffer's capacity in size and leaves the real length there. compressBound
  // covers the worst case, and the final resize drops the unused tail, which would otherwise count
  // as bytes after the stream.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::string out(1 + size, '\0');
  out[0] = static_cast<char>(version);
  compress2(reinterpret_cast<Bytef*>(out.data() + 1), &size, reinterpret_cast<const Bytef*>(payload.data()),
            static_cast<uLong>(payload.size()), 9);
  out.resize(1 + size);
  return out;
}

// Writes seven bits at a time, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void Varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Both forms of frame time: measured (on the 0.1 ms grid) and fixed (off it).
TEST(GameRecordCodec, RoundTripsEveryField) {
  for (bool fixed : {false, true}) {
  GameRecord r = Game(20);
  if (fixed) r.frameTimes[7] = 1.f / 60;
  r.reviveOffered = true;
  r.revives = {600};
  r.scales = {{100, 0.f}, {160, 1.f}};
  r.planes = {{10, 6}};
  r.frameTimes[3] = 0;  // a frame of no time stays one
  r.ticket = fixed ? "t1.7.1.99.1798989447.00ff" : "";
  GameRecordCodec::Decoded d = GameRecordCodec::Decode(GameRecordCodec::Encode(r));
  ASSERT_TRUE(d.record) << d.error;
  EXPECT_EQ(*d.record, r) << (fixed ? "fixed" : "measured");
  }
}

// A record without a ticket is the bytes it always was, so records kept before tickets
// still decode, and one with a ticket only adds its text at the end.
TEST(GameRecordCodec, ATicketOnlyAddsItsTextAtTheEnd) {
  GameRecord r = Game(20);
  const std::string before = GameRecordCodec::Encode(r);
  r.ticket = std::string(GameRecordCodec::kMaxTicketBytes, 'a');
  GameRecordCodec::Decoded d = GameRecordCodec::Decode(GameRecordCodec::Encode(r));
  ASSERT_TRUE(d.record) << d.error;
  EXPECT_EQ(d.record->ticket, r.ticket);
  r.ticket.clear();
  EXPECT_EQ(GameRecordCodec::Encode(r), before);
  r.ticket = std::string(GameRecordCodec::kMaxTicketBytes + 1, 'a');
  EXPECT_NE(GameRecordCodec::Decode(GameRecordCodec::Encode(r)).error.find("ticket of 257 bytes"), std::string::npos);
}

TEST(GameRecordCodec, AThreeMinuteGameIsAFewKilobytes) {
  std::string bytes = GameRecordCodec::Encode(Game(180));
  // Three minutes are about 10,800 frames, so the limit leaves roughly 4.5 bits a frame; raw
  // floats would take some 43 KB.
  EXPECT_LT(bytes.size(), 6u * 1024) << bytes.size();
  std::printf("a 3-minute game: %zu bytes\n", bytes.size());
  // A fixed frame time, off the 0.1 ms grid, costs next to nothing.
  GameRecord fixed = Game(180);
  for (float& t : fixed.frameTimes) t = 1.f / 60.f;
  EXPECT_LT(GameRecordCodec::Encode(fixed).size(), 1024u);
}

TEST(GameRecordCodec, ARecordOfAnotherSimulationVersionIsRefusedByVersion) {
  std::string bytes = GameRecordCodec::Encode(Game(5));
  // Only the version byte changes and the stream behind it stays valid, so nothing else can
  // explain the refusal.
  bytes[0] = static_cast<char>(GameRecord::kSimulationVersion + 1);
  GameRecordCodec::Decoded d = GameRecordCodec::Decode(bytes);
  EXPECT_FALSE(d.record);
  EXPECT_NE(d.error.find("simulation version"), std::string::npos) << d.error;
}

// Each hostile record is refused with its own reason, and none is kept.
TEST(GameRecordCodec, RefusesHostileRecords) {
  std::string good = GameRecordCodec::Encode(Game(30));
  GameRecord tenHours = Game(1);
  tenHours.frameTimes.assign(static_cast<size_t>(36000 * 10), 0.1f);  // 10 h of game time
  GameRecord tapEveryFrame = Game(60);
  tapEveryFrame.taps.clear();
  for (uint32_t i = 0; i < tapEveryFrame.frameTimes.size(); ++i) tapEveryFrame.taps.push_back(i);
  GameRecord hourAt60 = Game(1);
  hourAt60.frameTimes.assign(GameRecordCodec::kMaxFrames + 1, 0.0001f);
  GameRecord nan = Game(2);
  nan.frameTimes[5] = std::numeric_limits<float>::quiet_NaN();
  GameRecord unoffered = Game(10);
  unoffered.revives = {100};
  GameRecord fastForward = Game(2);
  fastForward.frameTimes[1] = 5;
  // The frame cap's worth of frames standing still at time scale 0: a few hundred bytes that
  // cost a worker seconds before the paused time was bounded.
  GameRecord paused = Game(1);
  paused.frameTimes.assign(GameRecordCodec::kMaxFrames, 1 / 110.f);
  paused.taps.clear();
  paused.scales = {{0, 0.f}};
  // Paused in short stretches, each under the time bound, and many: the frame bound holds.
  GameRecord pausedFrames = Game(1);
  pausedFrames.frameTimes.assign(GameRecordCodec::kMaxPausedFrames + 1, 0.008f);
  pausedFrames.taps.clear();
  pausedFrames.scales = {{0, 0.001f}};
  GameRecord stalls = Game(60);
  for (size_t i = 0; i <= GameRecordCodec::kMaxShortFrames; ++i) stalls.frameTimes[i * 3] = 0;
  std::string manyTaps;  // a count claiming billions of taps
  Varint(manyTaps, 1);
  Varint(manyTaps, 2);
  manyTaps.push_back(0);
  Varint(manyTaps, 2);
  manyTaps.push_back(1);  // frame times in ticks
  Varint(manyTaps, 0);
  Varint(manyTaps, 0);
  Varint(manyTaps, 4000000000u);

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "empty"},
      {"10 MB", std::string(10 << 20, 'x'), "over"},
      {"zlib bomb", Deflated(std::string(64 << 20, '\0')), "inflates past"},
      {"10 hours", GameRecordCodec::Encode(tenHours), "s, over"},
      {"a frame cap's worth of tiny frames", GameRecordCodec::Encode(hourAt60), "frames, over"},
      {"a tap every frame", GameRecordCodec::Encode(tapEveryFrame), "faster than a hand"},
      {"truncated", good.substr(0, good.size() / 2), "zlib"},
      {"garbage", std::string("\x01garbage that is no zlib stream", 31), "zlib"},
      {"bytes after the stream", good + "x", "after the zlib stream"},
      {"a frame time that is no number", GameRecordCodec::Encode(nan), "out of range"},
      {"a frame of five seconds", GameRecordCodec::Encode(fastForward), "out of range"},
      {"a revive never offered", GameRecordCodec::Encode(unoffered), "never offered"},
      {"an hour's frames paused", GameRecordCodec::Encode(paused), "paused for 3636 s, over 600"},
      {"paused frames past their bound", GameRecordCodec::Encode(pausedFrames), "66001 paused frames, over 66000"},
      {"a stall every third frame", GameRecordCodec::Encode(stalls), "1001 frames of no time, over 1000"},
      {"billions of taps", Deflated(manyTaps), "too many taps"},
      {"a payload cut inside a varint", Deflated(std::string("\xff\xff", 2)), "truncated"},
  };
  for (const Case& c : cases) {
    GameRecordCodec::Decoded d = GameRecordCodec::Decode(c.bytes);
    EXPECT_FALSE(d.record) << c.name;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.name << ": " << d.error;
  }
}

}  // namespace
