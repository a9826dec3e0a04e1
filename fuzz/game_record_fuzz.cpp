// The game record's decoder on any bytes. A refusal gives its reason; what it takes passes
// its own checks and encodes to bytes that decode back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzQuiet.h"
#include "replay/GameRecordCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orbit::GameRecordCodec::Decoded d = orbit::GameRecordCodec::Decode(bytes);
  if (!d.record) {
    if (d.error.empty()) std::abort();
    return 0;
  }
  if (!orbit::GameRecordCodec::Check(*d.record).empty()) std::abort();
  orbit::GameRecordCodec::Decoded again = orbit::GameRecordCodec::Decode(orbit::GameRecordCodec::Encode(*d.record));
  if (!again.record || !(*again.record == *d.record)) std::abort();
  return 0;
}
