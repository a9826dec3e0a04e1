/*
 * Answers small questions about language, platform, screen shape and time, and wraps textures as
 * sprites. Host and screen are asked again at each call, so a resized screen can change the next
 * answer. Lanugage rests on IsChina, and FloatP, Vector2P and Vector3P rest on GetPlatForm, so
 * layout values switch together at one threshold.
 */
#include "vrellib/Helper.h"

#include <cmath>

#include "engine/services/HostPlatform.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/gfx/Texture.h"

namespace vrel {

bool Helper::IsChina() {
  const engine::HostPlatform* host = engine::Services::Current().host;
  // Without a host service the answer is false, so Lanugage falls back to the English text.
  return host && host->IsChinese();
}

std::string Helper::Lanugage(std::string_view chineseStr, std::string_view englishStr) {
  return std::string(IsChina() ? chineseStr : englishStr);
}

bool Helper::IsMobile() {
  const engine::Platform p = engine::HostPlatform::CurrentPlatform();
  return p == engine::Platform::Android || p == engine::Platform::IOS;
}

bool Helper::IsAndroid() { return engine::HostPlatform::IsAndroid(); }

int Helper::DebugRelease(int /*debugNum*/, int releaseNum) { return releaseNum; }

Helper::PlatForm Helper::GetPlatForm() {
  const engine::Vector2 size = ScreenSize();
  // A zero height gives inf or NaN, and neither compares as at most 0.74: a pad.
  const float aspect = size.x / size.y;
  // 1080 by 1920 gives 0.5625, a phone; 1536 by 2048 gives 0.75, a pad.
  return aspect <= kPhoneAspect ? PlatForm::PHONE : PlatForm::PAD;
}

float Helper::FloatP(float phoneNum, float padNum) {
  return GetPlatForm() == PlatForm::PHONE ? phoneNum : padNum;
}

engine::Vector2 Helper::Vector2P(engine::Vector2 phoneVec, engine::Vector2 padVec) {
  return GetPlatForm() == PlatForm::PHONE ? phoneVec : padVec;
}

engine::Vector3 Helper::Vector3P(engine::Vector3 phoneVec, engine::Vector3 padVec) {
  return GetPlatForm() == PlatForm::PHONE ? phoneVec : padVec;
}

engine::Vector2 Helper::ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

float Helper::GetPercent(float youValue, float min, float max) {
  // For 30 between 20 and 40 this is 10 / 0.2 = 50.
  return (youValue - min) / ((max - min) * 0.01f);
}

std::int64_t Helper::GetTimeStamp(bool bflag) {
  using namespace std::chrono;
  const system_clock::time_point now = utcClock ? utcClock() : system_clock::now();
  // Floating-point seconds keep the fraction for the rounding below: 1.7 s gives 2, or 1700 in
  // milliseconds.
  const duration<double> since = now - system_clock::time_point{};
  const double count = bflag ? since.count() : duration<double, std::milli>(since).count();
  // nearbyint under the default rounding mode takes halves to the even neighbour.
  return static_cast<std::int64_t>(std::nearbyint(count));
}

engine::Sprite Helper::TextureToSprite(std::shared_ptr<engine::Texture> t) {
  return engine::Sprite::FromTexture(std::move(t), {0.5f, 0.5f}, 100);
}

}  // namespace vrel
