#include "engine/services/WebClient.h"

#include "engine/core/Log.h"
#include "engine/services/DataFolders.h"
#include "engine/services/internal/WebForm.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

bool GlobalInit() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

// Each part of a file path percent-encoded; curl decodes file:// paths.
std::string FileUrl(std::string_view path) {
  std::string url = "file://";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    url += WebForm::PercentEncode(path.substr(start, end - start));
    if (end < path.size()) url += '/';
    start = end + 1;
  }
  return url;
}

}  // namespace

WebClient::WebClient(WebClientDef def) : def_(std::move(def)) {
  if (!GlobalInit()) LogError("web curl_global_init failed");
  multi_ = curl_multi_init();
  if (!multi_) LogError("web curl_multi_init failed");
}

WebClient::~WebClient() {
  for (auto& request : active_) {
    Detach(*request);
    request->error_ = "client closed";
  }
  active_.clear();
  ended_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string WebClient::NormalizeUrl(std::string_view url, std::string& error) const {
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      error = "bad url (control character)";
      return {};
    }
  }
  if (url.empty()) {
    error = "bad url (empty)";
    return {};
  }
  if (url.find("://") == std::string_view::npos) {
    if (url.front() == '/') return FileUrl(url);
    if (def_.readOnlyFolder.empty() || !DataFolders::IsSafeRelative(url)) {
      error = "bad url (relative path outside the read-only folder)";
      return {};
    }
    // file:// needs an absolute path; --assets may have been given relative.
    std::error_code ec;
    auto full = std::filesystem::absolute(def_.readOnlyFolder + "/" + std::string(url), ec);
    if (ec) {
      error = "bad url (" + ec.message() + ")";
      return {};
    }
    return FileUrl(full.string());
  }
  // Spaces are common in hand-written links; curl refuses them raw.
  std::string out;
  out.reserve(url.size());
  for (char ch : url) {
    if (ch == ' ')
      out += "%20";
    else
      out += ch;
  }
  return out;
}

std::shared_ptr<WebRequest> WebClient::Get(std::string_view url, WebRequest::Callback onDone) {
  return Start(url, nullptr, std::move(onDone));
}

std::shared_ptr<WebRequest> WebClient::PostForm(std::string_view url, const WebForm& form,
                                                WebRequest::Callback onDone) {
  std::string body = form.Encode();
  return Start(url, &body, std::move(onDone));
}

std::shared_ptr<WebRequest> WebClient::Start(std::string_view url, const std::string* postBody,
                                             WebRequest::Callback onDone) {
  std::shared_ptr<WebRequest> request(
      new WebRequest(std::string(url), std::move(onDone), def_.maxBodyBytes));
  std::string error;
  std::string curlUrl = NormalizeUrl(url, error);
  if (curlUrl.empty()) {
    Fail(request, error);
    return request;
  }
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    Fail(request, "curl_easy_init failed");
    return request;
  }
  curl_easy_setopt(easy, CURLOPT_URL, curlUrl.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->curlError_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, def_.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, def_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(def_.maxBodyBytes));
  // Only what the game needs, and a redirect may never lead to a local file.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "orbitleap");
  if (postBody) {
    // COPYPOSTFIELDS keeps its own copy; curl's default content type is the form one.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
  }
  CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  if (added != CURLM_OK) {
    curl_easy_cleanup(easy);
    Fail(request, curl_multi_strerror(added));
    return request;
  }
  request->easy_ = easy;
  request->owner_ = this;
  active_.push_back(request);
  return request;
}

void WebClient::Fail(const std::shared_ptr<WebRequest>& request, std::string error) {
  request->error_ = std::move(error);
  request->done_ = true;
  LogWarning("web error " + request->url_ + " " + request->error_);
  ended_.push_back(request);
}

void WebClient::Poll() {
  std::vector<std::shared_ptr<WebRequest>> ended;
  ended.swap(ended_);
  if (multi_ && !active_.empty()) {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // The message dies with the handle: copy what we need first.
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      auto it = std::find_if(active_.begin(), active_.end(),
                             [easy](const auto& r) { return r->easy_ == easy; });
      if (it == active_.end()) continue;
      std::shared_ptr<WebRequest> request = *it;
      active_.erase(it);
      Finish(*request, code);
      ended.push_back(std::move(request));
    }
  }
  for (auto& request : ended) {
    WebRequest::Callback callback = std::move(request->callback_);
    request->callback_ = nullptr;
    if (!callback || request->released_) continue;
    try {
      callback(*request);
    } catch (const std::exception& e) {
      LogError("web callback threw " + request->url_ + " " + e.what());
    } catch (...) {
      LogError("web callback threw " + request->url_);
    }
  }
}

void WebClient::Finish(WebRequest& request, int curlCode) {
  auto* easy = static_cast<CURL*>(request.easy_);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  request.status_ = status;
  auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    if (request.overLimit_ || code == CURLE_FILESIZE_EXCEEDED)
      request.error_ = "body over limit " + std::to_string(def_.maxBodyBytes) + " bytes";
    else if (request.curlError_[0] != '\0')
      request.error_ = request.curlError_;
    else
      request.error_ = curl_easy_strerror(code);
    std::string().swap(request.body_);
    LogWarning("web error " + request.url_ + " " + request.error_);
  }
  Detach(request);
}

void WebClient::Cancel(WebRequest& request) {
  Detach(request);
  request.error_ = "cancelled";
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&request](const auto& r) { return r.get() == &request; });
  if (it == active_.end()) return;
  // Keep the object alive until we are out of the vector; the caller still holds it.
  std::shared_ptr<WebRequest> keep = std::move(*it);
  active_.erase(it);
}

void WebClient::Detach(WebRequest& request) {
  if (request.easy_) {
    auto* easy = static_cast<CURL*>(request.easy_);
    if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    curl_easy_cleanup(easy);
    request.easy_ = nullptr;
  }
  request.owner_ = nullptr;
  request.done_ = true;
}

}  // namespace engine
