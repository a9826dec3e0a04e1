/*
 * Turns a request path into a file's bytes and content type, or into a reason for the log. Names
 * are checked one by one before the disk is touched, then the resolved path is checked again,
 * since a link with a plain name can still lead elsewhere. Size is tested before the content is
 * loaded into memory.
 */
#include "StaticFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace orbit::server {

namespace {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::string TypeOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  if (extension == ".json") return "application/json";
  if (extension == ".png") return "image/png";
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".txt") return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& root) {
  auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return rootEnd == root.end() && fileAt != file.end();
}

}  // namespace

// Throws when the folder does not exist. IsInside needs this resolved form, because the file paths
// it is given have their links resolved.
StaticFiles::StaticFiles(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

std::optional<StaticFiles::File> StaticFiles::Read(std::string_view path, std::string& error) const {
  if (!path.starts_with(PREFIX)) {
    error = "outside the static folder";
    return std::nullopt;
  }
  std::filesystem::path relative = "moregame";
  std::string_view rest = path.substr(PREFIX.size());
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    // Refuses ".." by its leading dot, and the empty name that "a//b" or a trailing slash gives.
    if (!IsPlainName(name)) {
      error = "bad file name";
      return std::nullopt;
    }
    relative /= std::string(name);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }

  std::error_code code;
  std::filesystem::path real = std::filesystem::canonical(root_ / relative, code);
  if (code || !IsInside(real, root_ / "moregame") || !std::filesystem::is_regular_file(real, code)) {
    error = "no such file";
    return std::nullopt;
  }
  std::uintmax_t size = std::filesystem::file_size(real, code);
  if (code || size > MAX_FILE_SIZE) {
    error = "file too large";
    return std::nullopt;
  }
  std::ifstream in(real, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "cannot read file";
    return std::nullopt;
  }
  return File{std::move(content), TypeOf(real)};
}

}  // namespace orbit::server
