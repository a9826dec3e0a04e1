/*
 * Swaps in the newest record, dropping the old one even when the new one is refused.
 */
#include "play/LastGameRecord.h"

#include "engine/core/Log.h"

namespace orbit {

void LastGameRecord::Set(std::string bytes) {
  if (bytes.size() > kMaxBytes) {
    engine::LogWarning("game record of " + std::to_string(bytes.size()) + " bytes not kept: the score goes up without a proof");
    bytes_.clear();
    return;
  }
  bytes_ = std::move(bytes);
}

}  // namespace orbit
