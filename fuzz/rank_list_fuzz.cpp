// The rank list reader on any server answer. It never throws or crashes; it reads a list
// exactly when the text is JSON with an array or object at its root, never more entries
// than asked, and a cap cuts the same list short.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzQuiet.h"
#include "engine/services/Json.h"
#include "vrellib/RankList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto all = vrel::RankList::Parse(text);
  auto capped = vrel::RankList::Parse(text, 3);
  if (all.has_value() != capped.has_value() || all.has_value() != vrel::RankList::IsList(text)) std::abort();
  engine::JsonParseResult parsed = engine::JsonParse(text);
  const bool root = parsed && (parsed.value->is_array() || parsed.value->is_object());
  if (all.has_value() != (root && size <= vrel::RankList::kMaxTextBytes)) std::abort();
  if (!all) return 0;
  if (all->size() != parsed.value->size() || capped->size() > 3) std::abort();
  for (size_t i = 0; i < capped->size(); ++i)
    if ((*capped)[i].id != (*all)[i].id || (*capped)[i].score != (*all)[i].score) std::abort();
  return 0;
}
