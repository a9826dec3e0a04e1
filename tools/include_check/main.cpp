// Fails, naming file and line, on any include that points up a layer.
#include <cstdio>
#include <cstring>

#include "IncludeCheck.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: include_check SOURCE_ROOT\n");
    return 2;
  }
  auto violations = tools::CheckIncludes(argv[1]);
  for (const auto& v : violations)
    std::printf("%s:%d: includes %s: %s\n", v.file.c_str(), v.line, v.included.c_str(), v.rule.c_str());
  if (violations.empty()) std::printf("every include stays in its layer\n");
  return violations.empty() ? 0 : 1;
}
