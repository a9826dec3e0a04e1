/*
 * Sets the scale once in Start, so later field changes do nothing.
 */
#include "vrellib/ScaleConfig.h"

#include "vrellib/Helper.h"

namespace vrel {

void ScaleConfig::Start() { transform().SetLocalScale(Helper::Vector3P(phone_scale, pad_scale)); }

}  // namespace vrel
