#pragma once
// The doctored records forge_upload can make from a real one, and the hostile ones it makes
// from nothing.
#include <optional>

#include "replay/GameRecord.h"
#include <string>
#include <string_view>

namespace tools {

struct Forged {
  std::string proof;       // the record's bytes as posted
  long long scoreRaise = 0;  // added to the claimed score
};

// "none" (the record as it is), "score", "taps", "frames", "version", "seed", "bomb",
// "long-game", "tap-every-frame", "paused", "huge"; none for an unknown kind or a record that
// does not decode.
std::optional<Forged> Forge(std::string_view kind, std::string_view record);

// The most frames a record may have, all at time scale 0: a replay's worst cost, as the
// decoders before its paused-time bound took it.
orbit::GameRecord PausedRecord();

// The kinds, for the usage text.
const char* ForgeryKinds();

}  // namespace tools
