#pragma once
// Names of the library's global messages.
namespace vrel {

class EventConst {
 public:
  // Broadcast by ResLoader once its images are in place.
  static constexpr const char* LOAD_RES_END = "load_res_end";
};

}  // namespace vrel
