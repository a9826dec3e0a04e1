#pragma once
// The more-games files the server hands out, confined to their folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orbit::server {

// Serves files of the more-games list from a folder: "/moregame/x.png" is ROOT/moregame/x.png.
// Only plain names under moregame/ are served, and only files that really lie inside
// ROOT/moregame once every symbolic link is resolved.
class StaticFiles {
 public:
  static constexpr std::string_view PREFIX = "/moregame/";
  static constexpr std::uintmax_t MAX_FILE_SIZE = 16 * 1024 * 1024;

  struct File {
    std::string content;
    std::string type;
  };

  explicit StaticFiles(const std::filesystem::path& root);

  // `path` is the request's decoded path. On failure `error` says why (for the log).
  std::optional<File> Read(std::string_view path, std::string& error) const;

 private:
  std::filesystem::path root_;
};

}  // namespace orbit::server
