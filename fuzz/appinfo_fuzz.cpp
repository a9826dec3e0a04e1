// The app settings record from any text: a record or none, never a crash.
#include <cstdint>
#include <string>

#include "FuzzQuiet.h"
#include "vrellib/AppInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<vrel::AppInfo> info = vrel::AppInfo::FromText(std::string(reinterpret_cast<const char*>(data), size));
  if (info) {
    // The links are built from the fields whatever they hold.
    (void)info->SHARE_URL();
    (void)info->PLAYSTORE_LINK();
    (void)info->APPLE_STORE_URL();
  }
  return 0;
}
