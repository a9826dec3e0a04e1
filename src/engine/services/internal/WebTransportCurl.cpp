// The native transport: libcurl's multi interface, advanced without waiting.
#ifndef __EMSCRIPTEN__
#include "engine/services/internal/WebTransport.h"

#include "engine/core/Log.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"

#include <curl/curl.h>

namespace engine {
namespace {

// The function static is set up once, so curl's global init runs a single time however many
// transports are made, and later calls return that first result.
bool GlobalInit() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

// One per running request. Start allocates it and curl keeps raw pointers to it (private data,
// write target, error buffer), so it must stay at one address until Stop has cleaned up the
// handle.
struct Transfer {
  CURL* easy = nullptr;
  WebRequest* request = nullptr;
  // WebRequest::Append is ours to call only from WebTransport members: Start hands it over.
  bool (*append)(WebRequest&, const char*, std::size_t) = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  std::size_t bytes = size * count;
  // A short count makes curl end the transfer with a write error.
  return transfer->append(*transfer->request, data, bytes) ? bytes : 0;
}

}  // namespace

struct WebTransport::State {
  WebClientDef def;
  // Null when curl_multi_init failed: Start then reports an error and Collect does nothing.
  CURLM* multi = nullptr;
};

WebTransport::WebTransport(const WebClientDef& def) : state_(std::make_unique<State>()) {
  state_->def = def;
  if (!GlobalInit()) LogError("web curl_global_init failed");
  state_->multi = curl_multi_init();
  if (!state_->multi) LogError("web curl_multi_init failed");
}

WebTransport::~WebTransport() {
  if (state_->multi) curl_multi_cleanup(state_->multi);
}

bool WebTransport::Start(WebRequest& request, const std::string& url, const std::string* postBody,
                         std::string& error) {
  const WebClientDef& def = state_->def;
  CURL* easy = state_->multi ? curl_easy_init() : nullptr;
  if (!easy) {
    error = "curl_easy_init failed";
    return false;
  }
  auto* transfer = new Transfer{.easy = easy,
                                .request = &request,
                                .append = [](WebRequest& r, const char* d, std::size_t n) { return r.Append(d, n); }};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, def.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects_ ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, def.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBody_));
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
    // No "Expect: 100-continue" on bodies past 1 KiB: curl then holds the body for an answer
    // first, and a second post to the same server meanwhile can leave both waiting.
    static curl_slist* const noExpect = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, noExpect);
  }
  CURLMcode added = curl_multi_add_handle(state_->multi, easy);
  if (added != CURLM_OK) {
    curl_easy_cleanup(easy);
    delete transfer;
    error = curl_multi_strerror(added);
    return false;
  }
  request.transfer_ = transfer;
  return true;
}

void WebTransport::Collect(std::vector<WebRequest*>& ended) {
  if (!state_->multi) return;
  int running = 0;
  curl_multi_perform(state_->multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message dies with the handle: copy what we need first.
    CURL* easy = message->easy_handle;
    auto code = message->data.result;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
    if (!transfer) continue;
    WebRequest& request = *transfer->request;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    if (code == CURLE_OK && !request.followRedirects_ && status >= 300 && status <= 399) {
      char* location = nullptr;
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
      request.error_ = "redirect " + std::to_string(status) + " refused (to " + (location ? location : "nowhere") + ")";
      std::string().swap(request.body_);
    } else if (code != CURLE_OK) {
      if (request.overLimit_ || code == CURLE_FILESIZE_EXCEEDED)
        request.error_ = "body over limit " + std::to_string(request.maxBody_) + " bytes";
      else if (transfer->error[0] != '\0')
        request.error_ = transfer->error;
      else
        request.error_ = curl_easy_strerror(code);
    }
    Stop(request);
    ended.push_back(&request);
  }
}

// The handle leaves the multi handle before its cleanup, the order curl asks for. Clearing
// transfer_ makes a second Stop do nothing.
void WebTransport::Stop(WebRequest& request) {
  auto* transfer = static_cast<Transfer*>(request.transfer_);
  if (!transfer) return;
  curl_multi_remove_handle(state_->multi, transfer->easy);
  curl_easy_cleanup(transfer->easy);
  delete transfer;
  request.transfer_ = nullptr;
}

}  // namespace engine
#endif
