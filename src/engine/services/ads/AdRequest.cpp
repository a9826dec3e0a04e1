/*
 * Gathers test device ids in a builder, dropping empty and repeated ones, and hands them to a
 * finished request.
 */
#include "engine/services/ads/AdRequest.h"

#include <algorithm>

namespace engine {

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId) {
  if (!deviceId.empty() && std::find(testDevices_.begin(), testDevices_.end(), deviceId) == testDevices_.end())
    testDevices_.push_back(std::move(deviceId));
  return *this;
}

AdRequest AdRequest::Builder::Build() const {
  AdRequest request;
  // Copied rather than moved, so the builder keeps its list and can build again.
  request.testDevices_ = testDevices_;
  return request;
}

bool AdRequest::IsTestDevice(std::string_view deviceId) const {
  return std::find(testDevices_.begin(), testDevices_.end(), deviceId) != testDevices_.end();
}

}  // namespace engine
