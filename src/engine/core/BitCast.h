#pragma once
// std::bit_cast for what both standard libraries have: the browser build's libc++ 13 has no
// std::bit_cast yet. The same bits seen as another trivially copyable type of the same size.
#include <cstring>
#include <type_traits>

namespace engine {

template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace engine
