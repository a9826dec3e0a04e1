#pragma once
// What an interstitial asks the advert network for. Built once, then loaded:
//   AdRequest request = AdRequest::Builder().AddTestDevice(deviceId).Build();
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AdRequest {
 public:
  class Builder {
   public:
    // The network serves test adverts to these devices; house adverts are always ours.
    Builder& AddTestDevice(std::string deviceId);
    AdRequest Build() const;

   private:
    std::vector<std::string> testDevices_;
  };

  const std::vector<std::string>& testDevices() const { return testDevices_; }
  bool IsTestDevice(std::string_view deviceId) const;

 private:
  std::vector<std::string> testDevices_;
};

}  // namespace engine
