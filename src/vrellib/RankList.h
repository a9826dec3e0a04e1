#pragma once
// The rank server's list: a JSON array of entries in place order, each with "id" and
// "score". Only a text whose root is an array or an object is a list; an object's member
// values are its entries. An entry that is no object reads as score 0 and no id.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrel {

class RankList {
 public:
  struct Entry {
    std::string id;
    int score = 0;
  };
  // A list of 100 entries is a few KiB; a reply this long is no rank list.
  static constexpr std::size_t kMaxTextBytes = 256 * 1024;

  // The entries, at most maxEntries of them (the rest are not read); none when the text is
  // empty, over kMaxTextBytes, not JSON, or JSON without an array or object at its root.
  static std::optional<std::vector<Entry>> Parse(std::string_view text,
                                                 std::size_t maxEntries = std::numeric_limits<std::size_t>::max());
  // Whether Parse would give a list.
  static bool IsList(std::string_view text);
};

}  // namespace vrel
