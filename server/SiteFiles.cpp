/*
 * Serves the files of one folder over HTTP, picking a precompressed copy when the client takes
 * one. A request path is first checked part by part as text, then resolved on disk and compared
 * with the root, so both odd names and links that lead out of the folder are refused. The bytes
 * chosen are read whole and hashed into an ETag, which decides between a 304 and a 200. The
 * response is written only once the content is in hand, so a failure leaves it alone. Answering
 * changes no member; the resolved root is the one thing kept between requests.
 */
#include "SiteFiles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace orbit::server {

namespace {

bool IsPlainName(std::string_view name) {
  // Refusing a leading dot rules out ".", ".." and hidden files; an empty part, as in "/a//b",
  // fails as well.
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

std::string TypeOf(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> TYPES[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},  // lets the browser compile while it downloads
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (auto [ending, type] : TYPES) {
    if (name.ends_with(ending)) return std::string(type);
  }
  return "application/octet-stream";
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& root) {
  // Compares whole path parts, not characters, so /srv/site2/a is not inside /srv/site. The root
  // itself does not count as inside. Both paths must already be canonical.
  auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return rootEnd == root.end() && fileAt != file.end();
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A strong validator from the bytes sent (FNV-1a, 64 bits): each copy has its own.
std::string EtagOf(std::string_view content) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : content) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[24];
  // Two quotes, sixteen zero-padded digits and the closing null take 19 of the 24 bytes.
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
  return text;
}

bool MatchesEtag(std::string_view ifNoneMatch, std::string_view etag) {
  while (!ifNoneMatch.empty()) {
    std::size_t comma = ifNoneMatch.find(',');
    std::string_view one = Trimmed(ifNoneMatch.substr(0, comma));
    if (one.starts_with("W/")) one.remove_prefix(2);  // a weak comparison, as If-None-Match asks
    if (one == "*" || one == etag) return true;
    if (comma == std::string_view::npos) break;
    ifNoneMatch.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::error_code code;
  // The size is checked before reading, so a file found to be over the limit is not loaded into
  // memory.
  std::uintmax_t size = std::filesystem::file_size(file, code);
  if (code || size > SiteFiles::MAX_FILE_SIZE) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::nullopt;
  return content;
}

}  // namespace

// Throws when the folder does not exist. Resolved here because IsInside compares it with resolved
// paths.
SiteFiles::SiteFiles(const std::filesystem::path& root) : root_(std::filesystem::canonical(root)) {}

bool SiteFiles::Accepts(std::string_view acceptEncoding, std::string_view coding) {
  while (!acceptEncoding.empty()) {
    std::size_t comma = acceptEncoding.find(',');
    std::string_view part = acceptEncoding.substr(0, comma);
    std::size_t semicolon = part.find(';');
    std::string name = Lower(Trimmed(part.substr(0, semicolon)));
    if (name == coding || name == "*") {
      bool refused = false;
      if (semicolon != std::string_view::npos) {
        std::string params = Lower(part.substr(semicolon + 1));
        std::string_view rest = params;
        std::size_t at = rest.find("q=");
        if (at != std::string_view::npos) {
          std::string_view q = Trimmed(rest.substr(at + 2));
          // q=0, q=0.0, q=0.000: refused; anything else above zero is taken.
          refused = !q.empty() && q.find_first_not_of("0.") == std::string_view::npos;
        }
      }
      // An entry that names the coding settles it at once, while a refused "*" only moves the
      // search on: "*;q=0, br" still takes br.
      if (name == coding) return !refused;
      if (!refused) return true;
    }
    if (comma == std::string_view::npos) break;
    acceptEncoding.remove_prefix(comma + 1);
  }
  return false;
}

bool SiteFiles::IsHashedName(std::string_view name) {
  std::size_t ext = name.rfind('.');
  // In "orbitleap.0123456789.wasm" the last dot is at 20, the hash fills 10 to 19 and the dot
  // before it is at 9. The bound of 11 keeps the subtractions below from wrapping; at exactly 11
  // the stem would be empty, which the later check refuses.
  if (ext == std::string_view::npos || ext < 11 || ext + 1 == name.size()) return false;
  std::string_view hash = name.substr(ext - 10, 10);
  if (name[ext - 11] != '.' || ext - 11 == 0) return false;
  return std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool SiteFiles::Answer(const HttpRequest& request, HttpResponse& response, std::string& error) const {
  std::string path = request.path;
  if (path.empty() || path.front() != '/') {
    error = "bad path";
    return false;
  }
  if (path.back() == '/') path += "index.html";
  std::filesystem::path relative;
  std::string_view rest = std::string_view(path).substr(1);
  std::string_view name;
  while (true) {
    std::size_t slash = rest.find('/');
    name = rest.substr(0, slash);
    if (!IsPlainName(name)) {
      error = "bad file name";
      return false;
    }
    relative /= std::string(name);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::error_code code;
  // canonical follows links, so the check below sees where the file really lies; it also sets the
  // code when the file does not exist.
  std::filesystem::path real = std::filesystem::canonical(root_ / relative, code);
  if (code || !IsInside(real, root_) || !std::filesystem::is_regular_file(real, code)) {
    error = "no such file";
    return false;
  }

  // The copy to send: Brotli, gzip or the file itself; a copy must lie in the folder too.
  std::string_view acceptEncoding = request.Header("Accept-Encoding");
  std::optional<std::string> content;
  std::string coding;
  for (auto [want, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    if (!Accepts(acceptEncoding, want)) continue;
    std::filesystem::path copy = std::filesystem::canonical(real.string() + suffix, code);
    if (code || !IsInside(copy, root_) || !std::filesystem::is_regular_file(copy, code)) continue;
    // A copy that is too large or cannot be opened is passed over for the next coding, and in the
    // end for the file itself.
    content = ReadWhole(copy);
    if (content) {
      coding = want;
      break;
    }
  }
  if (!content) content = ReadWhole(real);
  if (!content) {
    error = "cannot read file";
    return false;
  }

  std::string etag = EtagOf(*content);
  response.SetHeader("Cache-Control", std::string(IsHashedName(name) ? LONG_CACHE : SHORT_CACHE));
  // Sent with the plain file too, so that a shared cache does not hand a copy in one coding to a
  // client that cannot read it.
  response.SetHeader("Vary", "Accept-Encoding");
  response.SetHeader("ETag", etag);
  if (!coding.empty()) response.SetHeader("Content-Encoding", coding);
  if (MatchesEtag(request.Header("If-None-Match"), etag)) {
    response.status = 304;
    response.SetContent("", TypeOf(name));
    return true;
  }
  response.status = 200;
  // The type comes from the requested name, not the copy's: app.wasm.br goes out as
  // application/wasm, with br in Content-Encoding.
  response.SetContent(std::move(*content), TypeOf(name));
  return true;
}

}  // namespace orbit::server
