#pragma once

// The browser build served from a folder on the rank server's own origin: a file's Brotli or
// gzip copy beside it (x.wasm.br, x.wasm.gz) when the request accepts it, a year's caching for
// content-hashed names (orbitleap.<10 hex>.wasm) and a revalidation by strong ETag for the
// rest (index.html, sw.js, the manifest). Knows nothing of the transport.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

namespace orbit::server {

class SiteFiles {
 public:
  static constexpr std::uintmax_t MAX_FILE_SIZE = 64 * 1024 * 1024;
  static constexpr std::string_view LONG_CACHE = "public, max-age=31536000, immutable";
  static constexpr std::string_view SHORT_CACHE = "no-cache";

  explicit SiteFiles(const std::filesystem::path& root);

  // Answers a GET or HEAD for the request's decoded path ("/" is index.html). False, with the
  // response untouched and `error` saying why, when the folder has no such file.
  bool Answer(const HttpRequest& request, HttpResponse& response, std::string& error) const;

  // Whether an Accept-Encoding header takes `coding` ("br", "gzip"): named or "*", q not 0.
  static bool Accepts(std::string_view acceptEncoding, std::string_view coding);
  // A name the build made from the content: "stem.<10 lower-case hex>.ext".
  static bool IsHashedName(std::string_view name);

 private:
  std::filesystem::path root_;
};

}  // namespace orbit::server
