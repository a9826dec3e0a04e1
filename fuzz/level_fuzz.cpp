// The level file reader on any text: it either gives pieces numbered in file order or
// one error, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "level/LevelFileReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto pieces = orbit::LevelFileReader::Parse({reinterpret_cast<const char*>(data), size}, error);
  if (!pieces) {
    if (error.empty()) std::abort();  // a failure always says why
    return 0;
  }
  for (size_t i = 0; i < pieces->size(); ++i)
    if ((*pieces)[i].levelPieceIndex != static_cast<int>(i)) std::abort();
  return 0;
}
