#pragma once
// The record's bytes: one version byte, then a zlib stream of varints (frame times in 0.1 ms
// ticks from the first frame's, or as float bits from the frame before's when a frame is off
// that grid; frame numbers as gaps), and a ticket's text at the end when the game had one.
// Decoding takes bytes from anyone: sizes, the inflated length, frame times, tap rate, game
// length, paused time and frames of no time are bounded before anything is kept, so a
// record's replay costs about what a game of its length does; every refusal says why.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "replay/GameRecord.h"

namespace orbit {

class GameRecordCodec {
 public:
  static constexpr size_t kMaxRecordBytes = 1 << 20;
  static constexpr size_t kMaxInflatedBytes = 4 << 20;
  static constexpr uint32_t kMaxFrames = 400000;  // an hour at 110 frames a second
  static constexpr double kMaxGameSeconds = 3600;
  static constexpr float kMaxFrameTime = 0.25f;
  // A finger taps no faster; a tap every frame is no hand.
  static constexpr double kMaxTapsPerSecond = 15;
  static constexpr uint32_t kMaxRevives = 1;
  static constexpr uint32_t kMaxChanges = 1000;  // time-scale and plane changes, each
  // A revive count-down and the odd stall pause a game for seconds, not for minutes.
  static constexpr double kMaxPausedSeconds = 600;
  static constexpr uint32_t kMaxPausedFrames = 66000;  // 600 s at 110 frames a second
  // No display refreshes faster than this: a frame shorter is a stall of the clock, and a
  // record of them is a replay that costs frames and plays nothing.
  static constexpr float kShortFrame = 0.002f;
  static constexpr uint32_t kMaxShortFrames = 1000;
  static constexpr size_t kMaxTicketBytes = 256;

  struct Decoded {
    std::optional<GameRecord> record;
    std::string error;  // why not, when there is no record
  };

  static std::string Encode(const GameRecord& record);
  static Decoded Decode(std::string_view bytes);
  // The checks Decode makes on a record's content; empty when it passes.
  static std::string Check(const GameRecord& record);
};

}  // namespace orbit
