#include "vrellib/Helper.h"

#include <filesystem>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/services/FileWriter.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"
#include "vrellib/GameIO.h"
#include "vrellib/ReleaseOnExit.h"

namespace vrel {
namespace {

// `folder` with every link resolved (the part that does not exist yet taken as written)
// lies in the writable folder, itself resolved. The text of a path can look inside while a
// linked sub-folder leads out.
bool ResolvesInside(const std::filesystem::path& folder, std::filesystem::path& resolved) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = fs::canonical(GameIO::GetWritePath(), ec);
  if (ec) return false;
  resolved = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const fs::path inside = resolved.lexically_relative(root);
  return !inside.empty() && *inside.begin() != "..";
}

}  // namespace

bool Helper::IsInWritableFolder(const std::string& filePath) {
  namespace fs = std::filesystem;
  const std::string folder = GameIO::GetWritePath();
  if (folder.empty() || filePath.find('\0') != std::string::npos) return false;
  const fs::path path(filePath);
  if (!path.is_absolute()) return false;
  for (const fs::path& part : path)
    if (part == "..") return false;
  const fs::path inside = path.lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
  return !inside.empty() && *inside.begin() != ".." && inside != "." && !inside.filename().empty();
}

bool Helper::CreateDirectoryOnPath(const std::string& fileName) {
  const size_t lastSlash = fileName.rfind('/');
  if (lastSlash == std::string::npos) return true;  // no folder part
  std::string folder = fileName.substr(0, lastSlash + 1);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    engine::LogError("Helper cannot create folder " + folder + " (" + ec.message() + ")");
    return false;
  }
  return true;
}

engine::Routine Helper::DownLoadFile(std::string url, std::string filePath) {
  return DownLoadFile(std::move(url), std::move(filePath), nullptr);
}

engine::Routine Helper::DownLoadFile(std::string url, std::string filePath, BodyCheck accept) {
  // The address and the path may come from server data: nothing lands outside our folder.
  if (!IsInWritableFolder(filePath)) {
    engine::LogWarning("Helper download refused path " + filePath.substr(0, filePath.find('\0')));
    co_return;
  }
  // Checked before any folder is made (it would be made where a link points) and again
  // after; the file goes into the resolved folder.
  const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
  std::filesystem::path realFolder;
  if (!ResolvesInside(folder, realFolder)) {
    engine::LogWarning("Helper download refused path " + filePath + " (its folder leads outside the data folder)");
    co_return;
  }
  engine::WebClient* web = engine::Services::Current().web;
  if (!web) {
    engine::LogError("Helper no web client for " + url);
    co_return;
  }
  ReleaseOnExit hold{web->Get(url)};
  std::shared_ptr<engine::WebRequest> request = hold.request;
  co_await engine::WaitUntil{[request] { return request->IsDone(); }};
  if (request->HasError()) co_return;  // the web client has logged it
  // A file:// read has no HTTP status; every other answer needs a 2xx one.
  const bool fileRead = request->Status() == 0 && url.starts_with("file://");
  if (!fileRead && (request->Status() < 200 || request->Status() > 299)) {
    engine::LogWarning("Helper download status " + std::to_string(request->Status()) + " " + url);
    co_return;
  }
  if (std::string why; accept && !accept(request->Text(), why)) {
    engine::LogWarning("Helper download refused " + url + " (" + why + ")");
    co_return;
  }
  if (!CreateDirectoryOnPath(filePath)) co_return;
  if (!ResolvesInside(folder, realFolder) || !std::filesystem::is_directory(realFolder)) {
    engine::LogWarning("Helper download refused path " + filePath + " (its folder leads outside the data folder)");
    co_return;
  }
  const std::string target = (realFolder / std::filesystem::path(filePath).filename()).string();
  // Written off the frame (a large body and its fsync would stall it); tools without the
  // services write here.
  std::string error;
  bool written = false;
  if (engine::FileWriter* writer = engine::Services::Current().fileWriter) {
    std::shared_ptr<const engine::FileWriter::Job> job = writer->Write(target, request->TakeBody());
    co_await engine::WaitUntil{[job] { return job->IsDone(); }};
    written = job->Ok();
    error = job->Error();
  } else {
    written = engine::AtomicFile::Write(target, request->Text(), error);
  }
  if (!written) {
    engine::LogError("Helper download not written " + filePath + " (" + error + ")");
    co_return;
  }
  engine::Log("downloaded at :" + filePath);
  co_await engine::WaitForEndOfFrame{};
}

}  // namespace vrel
