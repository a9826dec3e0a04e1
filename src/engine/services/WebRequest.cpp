#include "engine/services/WebRequest.h"

#include "engine/services/WebClient.h"

namespace engine {

WebRequest::WebRequest(std::string url, Callback callback, std::size_t maxBody)
    : url_(std::move(url)), callback_(std::move(callback)), maxBody_(maxBody) {}

WebRequest::~WebRequest() {
  // The client holds a reference while the request is in flight, so this is only a safety net.
  if (owner_) owner_->Detach(*this);
}

void WebRequest::Release() {
  released_ = true;
  callback_ = nullptr;
  std::string().swap(body_);
  // Last: the client may drop its reference, and with it this object.
  if (owner_) owner_->Cancel(*this);
}

bool WebRequest::Append(const char* data, std::size_t bytes) {
  if (overLimit_ || bytes > maxBody_ - body_.size()) {
    overLimit_ = true;
    return false;
  }
  body_.append(data, bytes);
  return true;
}

}  // namespace engine
