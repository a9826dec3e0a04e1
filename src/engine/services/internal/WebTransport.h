#pragma once
// How a WebClient's requests travel: libcurl's multi interface natively
// (WebTransportCurl.cpp), the browser's fetch in the web build (WebTransportFetch.cpp).
// Engine-internal; everything runs on the main thread inside WebClient's calls.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebRequest;
struct WebClientDef;

class WebTransport {
 public:
  explicit WebTransport(const WebClientDef& def);
  ~WebTransport();  // drops every transfer still running; no request is told
  WebTransport(const WebTransport&) = delete;
  WebTransport& operator=(const WebTransport&) = delete;

  // Starts the transfer of a normalized URL (http(s):// or file://). false with `error`
  // when it cannot start; nothing is kept then.
  bool Start(WebRequest& request, const std::string& url, const std::string* postBody, std::string& error);
  // Advances without blocking and appends the requests whose transfer ended since the last
  // call, with their status, body and error set and their transfer freed.
  void Collect(std::vector<WebRequest*>& ended);
  // Stops a running transfer and frees it.
  void Stop(WebRequest& request);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
