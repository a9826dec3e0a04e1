/*
 * Decides whether an upload stands, once by cheap checks before a replay and once by comparing the
 * replay's result with the claimed score. Both functions answer with a reason, and an empty string
 * means no objection.
 */
#include "ReplayVerdict.h"

#include "replay/GameRecord.h"

namespace orbit::server {

std::string RefusalBeforeReplay(const Submission& submission, std::string_view record) {
  if (record.empty()) return "empty record";
  // The first byte is the version; read as unsigned, 0xc8 is 200 and not negative.
  auto version = static_cast<unsigned char>(record[0]);
  if (version != GameRecord::kSimulationVersion) {
    return "version: the record is of simulation version " + std::to_string(version) + ", this server replays version " +
           std::to_string(GameRecord::kSimulationVersion);
  }
  if (submission.level != REPLAY_LEVEL) {
    return "level mismatch: the record is a game of level " + std::to_string(REPLAY_LEVEL) + ", uploaded for level " +
           std::to_string(submission.level);
  }
  return {};
}

std::string Disagreement(const Submission& submission, const ReplayOutcome& outcome) {
  // A failed replay always gives a non-empty reason, since an empty one would count as verified.
  if (!outcome.ok) return outcome.error.empty() ? "replay failed" : outcome.error;
  if (outcome.score != submission.score) return "score mismatch: replayed " + std::to_string(outcome.score);
  return {};
}

}  // namespace orbit::server
