#include "vrellib/Helper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/services/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "vrellib/FileUtil.h"

namespace vrel {
namespace {
namespace fs = std::filesystem;

// Everything before the last "/", each part followed by "/"; empty without a "/".
std::string FolderPart(const std::string& path) {
  const size_t lastSlash = path.rfind('/');
  return lastSlash == std::string::npos ? std::string() : path.substr(0, lastSlash + 1);
}

// A lone "/" is kept, since stripping it would turn the root into an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Compares whole path parts, not text: from "/d/app", "/d/app2" is "../app2" and so outside, while
// the folder itself gives "." and counts as inside. An empty folder name holds nothing.
bool Inside(const fs::path& path, const std::string& folder) {
  if (folder.empty()) return false;
  const fs::path rel = path.lexically_relative(fs::path(WithoutTrailingSlash(folder)).lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

std::string ReadOnlyFolder() { return WithoutTrailingSlash(FileUtil::streamingAssetPath()); }

std::string WritableFolder() {
  const engine::DataFolders* folders = engine::Services::Current().folders;
  return folders ? folders->WritablePath() : std::string();
}

// The data folders with every link resolved; one that does not exist is left out.
std::vector<fs::path> RealDataFolders() {
  std::vector<fs::path> out;
  for (const std::string& folder : {ReadOnlyFolder(), WritableFolder()}) {
    std::error_code ec;
    if (folder.empty()) continue;
    fs::path real = fs::canonical(folder, ec);
    if (!ec) out.push_back(std::move(real));
  }
  return out;
}

bool StrictlyInside(const fs::path& real, const std::vector<fs::path>& roots) {
  for (const fs::path& root : roots) {
    const fs::path rel = real.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return true;
  }
  return false;
}

// The path with the links of its folder resolved (the part not made yet taken as written)
// and its last part as written, so a final link is never followed; none when that folder
// lies outside the data folders. The text of a path can look inside while a linked folder
// on it leads out.
std::optional<fs::path> RealPathInDataFolder(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(fs::path(path), ec).lexically_normal();
  if (ec) return std::nullopt;
  const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return std::nullopt;
  const std::vector<fs::path> roots = RealDataFolders();
  for (const fs::path& root : roots) {
    const fs::path rel = folder.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") return folder / p.filename();
  }
  return std::nullopt;
}

// Writes a copy of `from` at `to`; a link at `to` is refused, never written through.
bool CopyContents(const std::string& from, const fs::path& to, std::string& error) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    error = "cannot read " + from;
    return false;
  }
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == ELOOP ? "the target is a link" : std::strerror(errno);
    return false;
  }
  char buffer[16384];
  bool ok = true;
  while (ok && in) {
    in.read(buffer, sizeof buffer);
    for (std::streamsize done = 0, n = in.gcount(); ok && done < n;) {
      const ssize_t wrote = ::write(fd, buffer + done, static_cast<size_t>(n - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        error = std::strerror(errno);
        ok = false;
      } else {
        done += wrote;
      }
    }
  }
  if (ok && in.bad()) {
    error = "cannot read " + from;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool Helper::IsInDataFolder(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  const fs::path p = fs::path(path);
  // Looked for before normalising, which would fold ".." away and hide it.
  for (const fs::path& part : p)
    if (part == "..") return false;
  const fs::path normal = fs::absolute(p).lexically_normal();
  return Inside(normal, ReadOnlyFolder()) || Inside(normal, WritableFolder());
}

void Helper::CopyFileToStream(const std::string& origin_path, const std::string& stream_path) {
  if (!IsInDataFolder(stream_path)) {
    engine::LogWarning("Helper copy refused path " + stream_path.substr(0, stream_path.find('\0')));
    return;
  }
  // Resolved before any folder is made (it would be made where a link points) and again after.
  std::optional<fs::path> target = RealPathInDataFolder(stream_path);
  if (!target) {
    engine::LogWarning("Helper copy refused path " + stream_path + " (its folder leads outside the data folder)");
    return;
  }
  if (!FolderPart(stream_path).empty() && !CreateDirectoryOnPath(target->string())) return;
  if (RealPathInDataFolder(target->string()) != target) {
    engine::LogWarning("Helper copy refused path " + stream_path + " (its folder leads outside the data folder)");
    return;
  }
  std::string error;
  if (!CopyContents(origin_path, *target, error))
    engine::LogError("Helper copy failed " + origin_path + " to " + stream_path + " (" + error + ")");
}

void Helper::DeleteFile(const std::string& file_name) {
  if (!IsInDataFolder(file_name)) {
    engine::LogWarning("Helper delete refused path " + file_name.substr(0, file_name.find('\0')));
    return;
  }
  std::optional<fs::path> target = RealPathInDataFolder(file_name);
  if (!target) {
    engine::LogWarning("Helper delete refused path " + file_name + " (its folder leads outside the data folder)");
    return;
  }
  // A link is removed itself (remove never follows a final link); a folder is left alone.
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(*target, ec);
  if (!ec && (fs::is_regular_file(status) || fs::is_symlink(status))) {
    fs::remove(*target, ec);
    fs::remove(target->string() + ".meta", ec);
  }
  DeleteEmptyFolder(target->string());
}

void Helper::DeleteEmptyFolder(const std::string& file_name) {
  if (!IsInDataFolder(file_name)) return;
  std::optional<fs::path> start = RealPathInDataFolder(file_name);
  if (!start) {
    engine::LogWarning("Helper folder climb refused path " + file_name + " (its folder leads outside the data folder)");
    return;
  }
  // The climb walks the resolved folders, so it deletes nothing a link leads to and stops
  // below the data folder itself.
  const std::vector<fs::path> roots = RealDataFolders();
  fs::path path = *start;
  while (true) {
    const fs::path folder = path.parent_path();
    if (!StrictlyInside(folder, roots)) return;
    std::error_code ec;
    bool holdsFile = false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      engine::Log("file:" + it->path().string());
      holdsFile = true;
    }
    if (holdsFile) return;
    // remove() never takes a folder that still holds anything: a folder of folders ends here.
    if (fs::exists(folder, ec) && !fs::remove(folder, ec)) {
      engine::LogWarning("Helper folder kept " + folder.string() + " (" + ec.message() + ")");
      return;
    }
    fs::remove(folder.string() + ".meta", ec);
    path = folder;
  }
}

}  // namespace vrel
