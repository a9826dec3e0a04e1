#pragma once
// What a replay of a proof found, and whether it verifies the upload.

#include <cstdint>
#include <string>
#include <string_view>

#include "RankStore.h"

namespace orbit::server {

// What a replay worker saw of one record.
struct ReplayOutcome {
  bool ok = false;          // the game played as the record says
  std::int64_t score = 0;   // as the game's end took it
  std::string error;        // why not, when !ok (the decoder's or the replay's reason, "timeout", ...)
  long peakRssKb = 0;       // the worker's peak resident memory so far
  double milliseconds = 0;  // the replay's wall time
};

// The rank level the game uploads to; a proof is a game of this level.
constexpr int REPLAY_LEVEL = 1;

// Refusals that need no replay: no bytes, a record of another simulation version (refused
// by version, never by a score the replay would get wrong), or a game of another level.
// Empty when the record goes on to a replay.
std::string RefusalBeforeReplay(const Submission& submission, std::string_view record);

// Empty when the replay verifies the upload; otherwise the reason it is rejected.
std::string Disagreement(const Submission& submission, const ReplayOutcome& outcome);

}  // namespace orbit::server
