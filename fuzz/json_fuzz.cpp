// The tolerant JSON reader on any text. What strict JSON reads, it reads the same; what
// it reads, our writer writes as strict JSON that reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzQuiet.h"
#include "engine/services/Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::JsonParseResult tolerant = engine::JsonParseTolerant(text);
  engine::JsonParseResult strict = engine::JsonParse(text);
  if (strict && (!tolerant || *tolerant.value != *strict.value)) std::abort();
  if (!tolerant) {
    if (tolerant.error.empty()) std::abort();
    return 0;
  }
  engine::JsonParseResult again = engine::JsonParse(engine::JsonWrite(*tolerant.value));
  if (!again || *again.value != *tolerant.value) std::abort();
  return 0;
}
