/*
 * Starts web and file requests through a transport and reports their ends from Poll. Start turns
 * the address into a full URL and puts an accepted request in active_; a refused one goes through
 * Fail into ended_. Poll moves finished requests out of active_ and then runs the callbacks of
 * both groups, so a refusal is reported at the next Poll and not inside Get or PostForm.
 * Cancelling a request or destroying the client ends it without a callback.
 */
#include "engine/services/WebClient.h"

#include "engine/core/Log.h"
#include "engine/services/DataFolders.h"
#include "engine/services/WebForm.h"
#include "engine/services/internal/WebTransport.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// Each part of a file path percent-encoded; the transports decode file:// paths.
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

WebClient::WebClient(WebClientDef def)
    : def_(std::move(def)), transport_(std::make_unique<WebTransport>(def_)) {}

WebClient::~WebClient() {
  // Handles may outlive the client. Detach clears owner_, so a later Release does not call into a
  // destroyed client.
  for (auto& request : active_) {
    Detach(*request);
    request->error_ = "client closed";
  }
  active_.clear();
  ended_.clear();
}

std::string WebClient::NormalizeUrl(std::string_view url, std::string& error) const {
  for (char ch : url) {
    // Where char is signed, the UTF-8 byte 0xC3 would be -61 and pass for a control character
    // without this cast.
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
  // Text without a scheme is taken as a file path, even if it looks like a host name.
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
  // Only spaces change; escapes already present are not encoded twice, so "a b%2Fc" becomes
  // "a%20b%2Fc".
  out.reserve(url.size());
  for (char ch : url) {
    if (ch == ' ')
      out += "%20";
    else
      out += ch;
  }
  return out;
}

std::shared_ptr<WebRequest> WebClient::Get(std::string_view url, WebRequest::Callback onDone,
                                           WebRequestDef requestDef) {
  return Start(url, nullptr, std::move(onDone), requestDef);
}

std::shared_ptr<WebRequest> WebClient::PostForm(std::string_view url, const WebForm& form,
                                                WebRequest::Callback onDone, WebRequestDef requestDef) {
  std::string body = form.Encode();
  return Start(url, &body, std::move(onDone), requestDef);
}

std::shared_ptr<WebRequest> WebClient::Start(std::string_view url, const std::string* postBody,
                                             WebRequest::Callback onDone, const WebRequestDef& requestDef) {
  // With a client limit of 16 MiB, asking for 1 MiB gives 1 MiB and asking for 64 MiB gives 16
  // MiB.
  const std::size_t maxBody = requestDef.maxBodyBytes == 0 ? def_.maxBodyBytes
                                                           : std::min(requestDef.maxBodyBytes, def_.maxBodyBytes);
  std::shared_ptr<WebRequest> request(new WebRequest(std::string(url), std::move(onDone), maxBody));
  request->followRedirects_ = requestDef.followRedirects;
  std::string error;
  std::string normalized = NormalizeUrl(url, error);
  if (normalized.empty()) {
    Fail(request, error);
    return request;
  }
  if (!transport_->Start(*request, normalized, postBody, error)) {
    Fail(request, error);
    return request;
  }
  // Set only once the transport has accepted the request, so releasing a refused one never reaches
  // Cancel.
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
  // Swapped out first, so a callback whose new request is refused adds to ended_ for the next Poll
  // and not to the list being walked.
  ended.swap(ended_);
  if (!active_.empty()) {
    finished_.clear();
    transport_->Collect(finished_);
    for (WebRequest* done : finished_) {
      auto it = std::find_if(active_.begin(), active_.end(),
                             [done](const auto& r) { return r.get() == done; });
      // The raw pointer is only compared until it is found in active_, so one no longer there is
      // never dereferenced.
      if (it == active_.end()) continue;
      std::shared_ptr<WebRequest> request = std::move(*it);
      active_.erase(it);
      request->owner_ = nullptr;
      request->done_ = true;
      if (request->HasError()) {
        // Swapping with an empty string gives the partial body's memory back, which clear() need
        // not do.
        std::string().swap(request->body_);
        LogWarning("web error " + request->url_ + " " + request->error_);
      }
      ended.push_back(std::move(request));
    }
  }
  for (auto& request : ended) {
    // Moved to a local so it runs at most once, and so a Release from inside it does not destroy
    // the function being run. An earlier callback in this loop may also have released this
    // request.
    WebRequest::Callback callback = std::move(request->callback_);
    request->callback_ = nullptr;
    if (!callback || request->released_) continue;
    // A throwing callback is logged here so the remaining ones still run.
    try {
      callback(*request);
    } catch (const std::exception& e) {
      LogError("web callback threw " + request->url_ + " " + e.what());
    } catch (...) {
      LogError("web callback threw " + request->url_);
    }
  }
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

// Leaves active_ untouched, which lets the destructor call it while walking that list; Cancel
// removes the entry itself.
void WebClient::Detach(WebRequest& request) {
  if (request.transfer_) transport_->Stop(request);
  request.owner_ = nullptr;
  request.done_ = true;
}

}  // namespace engine
