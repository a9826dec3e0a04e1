#pragma once
// Web requests advanced by Poll once per frame on the main thread: on libcurl's multi
// interface natively, on the browser's fetch in the web build (WebTransport). No threads,
// and Poll never waits on the network.
#include "engine/core/EngineSystem.h"
#include "engine/services/WebRequest.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WebForm;  // engine/services/WebForm.h
class WebTransport;

struct WebClientDef {
  std::size_t maxBodyBytes = 16u * 1024u * 1024u;  // a longer body ends the request with an error
  long timeoutMs = 30000;                          // whole request, connect included
  long maxRedirects = 5;
  // Plain relative paths are read from here, like file:// URLs.
  std::string readOnlyFolder;
};

// What one request may do beyond the client's own limits.
struct WebRequestDef {
  std::size_t maxBodyBytes = 0;  // 0: the client's maxBodyBytes; never more than it
  // Off: a 3xx answer ends the request with an error, so nothing is sent on to where it points.
  bool followRedirects = true;
};

class WebClient : public EngineSystem {
 public:
  explicit WebClient(WebClientDef def = {});
  ~WebClient() override;  // ends what is still running with an error; callbacks do not run
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // url: http(s)://, file://, an absolute path, or a path relative to the read-only folder.
  // The request runs to its end even if the caller drops the handle.
  std::shared_ptr<WebRequest> Get(std::string_view url, WebRequest::Callback onDone = {},
                                  WebRequestDef requestDef = {});
  std::shared_ptr<WebRequest> PostForm(std::string_view url, const WebForm& form,
                                       WebRequest::Callback onDone = {}, WebRequestDef requestDef = {});

  // Advances every transfer without blocking and runs the callbacks of those that ended.
  void Poll();
  std::size_t InFlight() const { return active_.size(); }
  // Registered with the engine, it is polled in the frame just before routines run.
  void BeforeRoutines() override { Poll(); }

  // The URL the transport is given: spaces encoded, plain paths turned into file:// URLs.
  // Empty with `error` set when the text cannot be a URL.
  std::string NormalizeUrl(std::string_view url, std::string& error) const;

 private:
  friend class WebRequest;
  std::shared_ptr<WebRequest> Start(std::string_view url, const std::string* postBody,
                                    WebRequest::Callback onDone, const WebRequestDef& requestDef);
  void Fail(const std::shared_ptr<WebRequest>& request, std::string error);
  void Cancel(WebRequest& request);
  void Detach(WebRequest& request);

  WebClientDef def_;
  std::unique_ptr<WebTransport> transport_;
  std::vector<std::shared_ptr<WebRequest>> active_;
  std::vector<std::shared_ptr<WebRequest>> ended_;  // callbacks due at the next Poll
  std::vector<WebRequest*> finished_;               // the transport's list, kept for its capacity
};

}  // namespace engine
