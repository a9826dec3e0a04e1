#pragma once
// The encoded record of the last finished game of this run: the proof its score is uploaded
// with. One record is kept, and none past the size a rank server takes.
#include <cstddef>
#include <string>

namespace orbit {

class LastGameRecord {
 public:
  static constexpr size_t kMaxBytes = 1 << 20;

  // Keeps `bytes` in place of the record before; a record over kMaxBytes keeps none.
  static void Set(std::string bytes);
  static void Clear() { bytes_.clear(); }
  // Empty when no game has finished (or the last one's record was too large).
  static const std::string& Bytes() { return bytes_; }

 private:
  static inline std::string bytes_;
};

}  // namespace orbit
