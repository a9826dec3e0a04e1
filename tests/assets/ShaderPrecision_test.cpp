// Shaders run under mediump, which many phone GPUs run as 16-bit floats: a constant outside
// what half precision holds (a 1e-10 epsilon is 0 there) turns a guarded division into 0/0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::filesystem::path ShaderFolder() {
  const char* root = std::getenv("ORBIT_ASSETS");
  if (root && *root) return std::filesystem::path(root) / "shaders";
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "shaders";
}

std::string WithoutComments(const std::string& text) {
  static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
  return std::regex_replace(text, comments, " ");
}

// The smallest normal half-precision magnitude and the range mediump promises.
constexpr double kSmallest = 1.0 / 16384.0;  // 2^-14
constexpr double kLargest = 16384.0;         // 2^14

TEST(ShaderPrecision, MediumpConstantsFitInHalfPrecision) {
  // A float literal: digits with a point or an exponent, not part of a name.
  static const std::regex literal(R"((^|[^\w.])((\d+\.\d*|\.\d+)([eE][+-]?\d+)?|\d+[eE][+-]?\d+))");
  int shaders = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ShaderFolder())) {
    std::string ext = entry.path().extension().string();
    if (ext != ".frag" && ext != ".vert") continue;
    ++shaders;
    std::ifstream in(entry.path());
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string code = WithoutComments(buffer.str());
    // A shader that asks for highp everywhere may keep its small constants.
    if (code.find("precision highp float") != std::string::npos) continue;
    for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
      const std::string text = (*it)[2].str();
      double value = std::fabs(std::strtod(text.c_str(), nullptr));
      if (value == 0) continue;
      EXPECT_TRUE(value >= kSmallest && value <= kLargest)
          << entry.path().filename().string() << ": " << text << " is not held by half precision";
    }
  }
  EXPECT_GT(shaders, 10) << ShaderFolder();
}

}  // namespace
