#pragma once
// Whole-file writes that leave either the old or the new content on disk, never a mix.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
 public:
  // Runs after the temporary file is written and synced, before the rename.
  // Returning false abandons the write (tests simulate a crash there).
  using BeforeRenameHook = std::function<bool()>;

  // Writes path + ".tmp" (created exclusively, links not followed), fsyncs, renames over
  // path, fsyncs the folder. A link at `path` itself is replaced, never written through.
  // Returns false with `error` filled on any failure; the old file is then untouched.
  static bool Write(const std::string& path, std::string_view content, std::string& error,
                    const BeforeRenameHook& hook = {});

  // Moves a damaged file out of the way as path + ".corrupt-<UTC time>[-n]".
  // Returns the new path, or an empty string (with `error`) when it could not be moved.
  static std::string KeepAside(const std::string& path, std::string& error);

  // Whole file. false with `error` when missing or unreadable; `missing` tells the two apart.
  // Anything but a regular file (FIFO, device, folder) is unreadable, and so is a file over
  // `maxBytes` when that is not 0. Never blocks on the open.
  static bool Read(const std::string& path, std::string& content, std::string& error,
                   bool& missing, uint64_t maxBytes = 0);
};

}  // namespace engine
