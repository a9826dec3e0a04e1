#pragma once
// Log lines are the expected answer to bad input; printed, they would slow the fuzzer
// down a hundredfold.
#include <SDL_log.h>

namespace fuzz {

inline void Quiet() {
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

}  // namespace fuzz
