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

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<WebRequest*>(self);
  std::size_t bytes = size * count;
  if (bytes > request->maxBody_ - request->body_.size()) {
    request->overLimit_ = true;
    return 0;  // makes curl end the transfer with a write error
  }
  request->body_.append(data, bytes);
  return bytes;
}

}  // namespace engine
