#pragma once
// One HTTP(S) or file request, shared between its WebClient and whoever waits on it.
// Everything here changes only inside WebClient::Poll on the main thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class WebClient;
class WebTransport;

class WebRequest {
 public:
  using Callback = std::function<void(WebRequest&)>;

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // True once the request has ended: answered, failed, timed out or released.
  bool IsDone() const { return done_; }
  // A transport failure (no answer, bad URL, timeout, body over the limit); an HTTP error
  // status such as 500 is an answer, not an error.
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // The HTTP status code; 0 without an HTTP answer (and for file:// reads).
  long Status() const { return status_; }
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
  }
  std::string_view Text() const { return body_; }
  const std::string& Url() const { return url_; }
  // Hands the body over without a copy; Text and Bytes are empty afterwards.
  std::string TakeBody() { return std::exchange(body_, {}); }

  // Cancels the request if it is still running and frees the body; the callback never runs.
  void Release();

 private:
  friend class WebClient;
  friend class WebTransport;
  WebRequest(std::string url, Callback callback, std::size_t maxBody);
  std::size_t MaxBody() const { return maxBody_; }
  // Adds received bytes; false (and over the limit from then on) when the body would outgrow it.
  bool Append(const char* data, std::size_t bytes);

  std::string url_;
  Callback callback_;
  std::size_t maxBody_ = 0;
  std::string body_;
  std::string error_;
  long status_ = 0;
  bool done_ = false;
  bool released_ = false;
  bool overLimit_ = false;
  bool followRedirects_ = true;
  WebClient* owner_ = nullptr;  // set while in flight
  void* transfer_ = nullptr;    // the transport's, while in flight
};

}  // namespace engine
