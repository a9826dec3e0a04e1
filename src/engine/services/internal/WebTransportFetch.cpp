// The browser's transport: emscripten's fetch (an XMLHttpRequest underneath). Its
// callbacks run from the browser's event loop between frames; they only note the answer,
// which Collect hands over inside the frame's poll. file:// reads come from the packed
// assets and the IndexedDB folder and are handed over at the next poll too.
#ifdef __EMSCRIPTEN__
#include "engine/services/internal/WebTransport.h"

#include "engine/core/AtomicFile.h"
#include "engine/services/WebClient.h"
#include "engine/services/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {
namespace {

struct Transfer {
  WebRequest* request = nullptr;
  emscripten_fetch_t* fetch = nullptr;
  std::string postBody;  // the fetch copies it as it starts
  bool ended = false;
  long status = 0;
  std::string body;
  std::string error;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// This emscripten's emscripten_fetch_close frees the fetch but leaves its XMLHttpRequest
// running, whose handlers then write into the freed memory. So a fetch is closed only here,
// once it has ended; one given up on runs to its end (its timeout bounds it) with no
// transfer to tell.
void Ended(emscripten_fetch_t* fetch) {
  auto* transfer = static_cast<Transfer*>(fetch->userData);
  if (!transfer) {
    emscripten_fetch_close(fetch);
    return;
  }
  transfer->ended = true;
  transfer->status = fetch->status;
  if (fetch->status == 0) {
    // No HTTP answer: refused, unreachable, timed out, or blocked by the browser (CORS).
    transfer->error = "no answer (network error, timeout or refused)";
  } else if (fetch->data && fetch->numBytes > 0) {
    transfer->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  transfer->fetch = nullptr;
  fetch->userData = nullptr;
  emscripten_fetch_close(fetch);
}

}  // namespace

struct WebTransport::State {
  WebClientDef def;
  std::vector<Transfer*> live;
};

WebTransport::WebTransport(const WebClientDef& def) : state_(std::make_unique<State>()) { state_->def = def; }

WebTransport::~WebTransport() {
  for (Transfer* transfer : state_->live) {
    if (transfer->fetch) transfer->fetch->userData = nullptr;  // Ended closes it
    if (transfer->request) transfer->request->transfer_ = nullptr;
    delete transfer;
  }
}

bool WebTransport::Start(WebRequest& request, const std::string& url, const std::string* postBody,
                         std::string& error) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = &request;
  if (StartsWithNoCase(url, "file://")) {
    std::string path = PercentDecode(std::string_view(url).substr(7));
    bool missing = false;
    std::string readError;
    if (!AtomicFile::Read(path, transfer->body, readError, missing)) {
      error = "cannot read " + path + " (" + readError + ")";
      return false;
    }
    transfer->ended = true;  // handed over at the next poll, as a native file:// read is
  } else if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, postBody ? "POST" : "GET");
    // REPLACE: straight to the network. Without it emscripten first looks the URL up in an
    // IndexedDB cache of its own.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(state_->def.timeoutMs);
    // The browser follows redirects itself and cannot be told not to; one to another origin
    // is only read when that origin allows it (CORS).
    attr.onsuccess = &Ended;
    attr.onerror = &Ended;
    attr.userData = transfer.get();
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (postBody) {
      transfer->postBody = *postBody;
      attr.requestHeaders = kFormHeaders;
      attr.requestData = transfer->postBody.data();
      attr.requestDataSize = transfer->postBody.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // A fetch that fails at once has already ended (and been closed) in Ended.
    if (!transfer->ended) transfer->fetch = fetch;
    if (!fetch && !transfer->ended) {
      error = "fetch could not start";
      return false;
    }
  } else {
    error = "unsupported protocol";
    return false;
  }
  request.transfer_ = transfer.get();
  state_->live.push_back(transfer.release());
  return true;
}

void WebTransport::Collect(std::vector<WebRequest*>& ended) {
  for (size_t i = 0; i < state_->live.size();) {
    Transfer* transfer = state_->live[i];
    if (!transfer->ended) {
      ++i;
      continue;
    }
    WebRequest& request = *transfer->request;
    request.status_ = transfer->status;
    if (!transfer->error.empty()) {
      request.error_ = std::move(transfer->error);
    } else if (!request.Append(transfer->body.data(), transfer->body.size())) {
      request.error_ = "body over limit " + std::to_string(request.maxBody_) + " bytes";
    }
    Stop(request);
    ended.push_back(&request);
  }
}

void WebTransport::Stop(WebRequest& request) {
  auto* transfer = static_cast<Transfer*>(request.transfer_);
  if (!transfer) return;
  if (transfer->fetch) transfer->fetch->userData = nullptr;  // Ended closes it
  auto& live = state_->live;
  live.erase(std::remove(live.begin(), live.end(), transfer), live.end());
  delete transfer;
  request.transfer_ = nullptr;
}

}  // namespace engine
#endif
