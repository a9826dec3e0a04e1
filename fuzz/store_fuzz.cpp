// The store's file as any bytes, read the way the game reads it at start: the values are
// served, or the file is kept aside and the store starts empty. Never a crash.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzQuiet.h"
#include "engine/services/Settings.h"

namespace {
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  std::string pattern = (std::filesystem::temp_directory_path() / "orbit-fuzz-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  g_folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = g_folder + "/" + engine::Settings::kDefaultFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    engine::Settings store(g_folder);
    (void)store.GetInt("progress", 0);
    (void)store.GetString("user_id", "");
    // Either it was read or it was moved aside; never both, never neither.
    bool keptAside = !store.KeptAsidePath().empty();
    if (keptAside == std::filesystem::exists(file)) std::abort();
  }
  for (const auto& entry : std::filesystem::directory_iterator(g_folder)) std::filesystem::remove_all(entry.path());
  return 0;
}
