#pragma once
// The library's static toolkit: language and platform checks, the phone-or-pad
// layout rule, short tweens and delayed calls, a percentage and a clock, and the
// loading of images shipped with the game into sprites through the sprite cache.
// Routines are started by the caller on one of its components:
//   StartCoroutine(vrel::Helper::ChangeSpriteAsny("hero/ship_2.png", renderer, nullptr));
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/gfx/Sprite.h"

namespace engine {
class AudioClip;
class GameObject;
class Material;
class RectTransform;
class Text;
class SpriteRenderer;
class Texture;
class Transform;
class UiImage;
}  // namespace engine

namespace vrel {

class Helper {
 public:
  enum class PlatForm { PHONE = 0, PAD = 1 };
  // Width / height at or below this (in single precision) is a phone.
  static constexpr float kPhoneAspect = 0.74f;

  // The wall clock of GetTimeStamp; tests put a fixed time here.
  static inline std::function<std::chrono::system_clock::time_point()> utcClock;

  // Language and platform.
  static bool IsChina();
  static std::string Lanugage(std::string_view chineseStr, std::string_view englishStr);
  static bool IsMobile();
  static bool IsAndroid();
  template <class T>
  static T AndroidIOS(T androidNum, T iosNum) {
    return IsAndroid() ? androidNum : iosNum;
  }
  // The debug value is for runs inside an editor; this engine has none, so every run
  // takes the release value.
  static int DebugRelease(int debugNum, int releaseNum);

  // The phone-or-pad rule, on the screen as it is at the call.
  static PlatForm GetPlatForm();
  static float FloatP(float phoneNum, float padNum);
  static engine::Vector2 Vector2P(engine::Vector2 phoneVec, engine::Vector2 padVec);
  static engine::Vector3 Vector3P(engine::Vector3 phoneVec, engine::Vector3 padVec);
  // Screen width and height in pixels.
  static engine::Vector2 ScreenSize();

  // Tweens on the running engine, in game time. Without an engine they log and do nothing.
  // callback runs once after time seconds; the call cannot be cancelled.
  static void DelayCall(float time, std::function<void()> callback);
  // A pulse for ever: scale to finalScale and back to 1, time seconds each way.
  static engine::Sequence PlayScale(engine::Transform* rect, float time, float finalScale);
  static engine::Sequence PlayScale(engine::RectTransform* rect, float time, float finalScale);
  // A bob for ever: the local y up by height and back, time seconds each way.
  static engine::Sequence PlayDownTop(engine::Transform* tran, float time, float height);

  // (youValue - min) in percent of (max - min); unclamped. min must differ from max.
  static float GetPercent(float youValue, float min, float max);
  // Time since 1970-01-01 UTC in whole seconds (bflag) or milliseconds, halves to even.
  static std::int64_t GetTimeStamp(bool bflag);

  // Sound, once at full volume, through the engine's audio. url is relative to the
  // read-only folder ("sounds/hit.wav"); without an extension .wav, then .ogg is tried.
  static void PlaySound(const std::string& url);
  static void PlaySound(const std::shared_ptr<const engine::AudioClip>& clip);

  // A sprite of the whole texture, pivot at the centre, 100 pixels per unit.
  static engine::Sprite TextureToSprite(std::shared_ptr<engine::Texture> t);

  // Each image is read by web request from the read-only folder (which proves it is
  // there), then made into a sprite, so a load ends a frame or two later. A missing
  // image still gives a sprite (the placeholder) and still runs the callback; the
  // request's error is logged after. A callback may be empty.
  // Loads one image into the cache; callers test IsContains first.
  static engine::Routine LoadSpriteAsny(std::string url, std::function<void()> callback);
  // Waits for the end of the frame, then loads each key not yet cached, one after another.
  static engine::Routine LoadSpritesAsny(std::vector<std::string> urls, std::function<void()> callback);
  // From the cache: set at once, the callback never runs. Otherwise read, set, cached, callback.
  static engine::Routine ChangeSpriteAsny(std::string url, engine::SpriteRenderer* sp,
                                          std::function<void()> callBack);
  // The same for a UI image, except that a loaded image is shown and cached only for
  // index 0; any other index leaves the image empty. The callback runs either way.
  static engine::Routine ChangeSpriteAsny(std::string url, engine::UiImage* sp, int index,
                                          std::function<void()> callBack);
  // Child i of tran (counted from 0) shows the image whose key is formatUrl with i + 1
  // put in for "{0}", loaded one after another and not cached; then the callback runs.
  static engine::Routine ChangeSpritesAsny(std::string formatUrl, engine::RectTransform* tran,
                                           std::function<void()> callBack);
  // formatUrl with every "{0}" replaced by number.
  static std::string FormatKey(std::string_view formatUrl, int number);

  // Downloads url (a full address) into filePath, which must lie inside the writable
  // folder. Only a body answered with a 2xx status and no error is written.
  static engine::Routine DownLoadFile(std::string url, std::string filePath);
  // The same, writing only a body that `accept` takes; a refused one is logged with the
  // reason it gives and never stored.
  using BodyCheck = std::function<bool(std::string_view body, std::string& why)>;
  static engine::Routine DownLoadFile(std::string url, std::string filePath, BodyCheck accept);
  // Creates the folder that is to hold fileName (everything up to its last "/").
  static bool CreateDirectoryOnPath(const std::string& fileName);
  // Whether filePath is an absolute path inside the writable folder.
  static bool IsInWritableFolder(const std::string& filePath);

  // The rank server's two requests. Each ends silently on success's absence: a request
  // that fails, or a query whose answer holds no rank list, logs one line and skips the
  // callback. Form fields go in the order given.
  using RankFields = std::vector<std::pair<std::string, std::string>>;
  static engine::Routine UpLoadRank(std::string upload_url, RankFields data, std::function<void()> callback);
  // Fields id (the player id), score, level; logs " score:" + score + " level:" + level.
  static engine::Routine UpLoadRank(std::string upload_url, int level, int score, std::function<void()> callback);
  // The same with a fourth field "proof" after level: `proof` (the bytes of the game's record)
  // in base64url without padding. Empty: no proof field at all.
  static engine::Routine UpLoadRank(std::string upload_url, int level, int score, std::string_view proof,
                                    std::function<void()> callback);
  // A game ticket: POST of id, level and the install key to ticket_url; on a 200 answer with
  // a seed and a ticket, `onTicket(seed, ticket)`. Anything else logs one line and ends.
  static engine::Routine GetTicket(std::string ticket_url, int level,
                                   std::function<void(uint32_t seed, const std::string& ticket)> onTicket);
  // Whether a rank server has dealt this install a ticket (and so knows its key): only then
  // does an upload carry the key, which a server of the older protocol would refuse.
  static bool RankServerHasKey();
  // base64url without padding (RFC 4648, section 5).
  static std::string Base64Url(std::string_view bytes);
  // The same without the log line; time is not sent.
  static engine::Routine UpLoadRank(std::string upload_url, int level, int score, int time,
                                    std::function<void()> callback);
  // GET of get_rank_url + "?level=" + level (the query path ends in "?" itself, so the URL
  // holds two in a row); callback_ gets the body.
  static engine::Routine GetRankInfo(std::string get_rank_url, int level,
                                     std::function<void(const std::string&)> callback_);
  // The same, storing the body in GameData::rank_info before callback_ runs.
  static engine::Routine GetRankInfo(std::string get_rank_url, int level, std::function<void()> callback_);
  // GET of get_rank_url as it is.
  static engine::Routine GetRankInfo(std::string get_rank_url, std::function<void(const std::string&)> callback);
  // get_rank_url formatted with "{0}?level={1}".
  static std::string RankQueryUrl(std::string_view get_rank_url, int level);

  // Text fitting: str with a line break after the last word that still fits the width of
  // text's rectangle, line after line; full lines keep the space after their last word. A
  // word wider than the width stands alone on its line. Null text: str unchanged.
  static std::string GetSuitString(engine::Text* text, const std::string& str);

  // count copies of tran's picture (its UI image, or the sprite renderer of a copy placed in
  // effect_contain beforehand) start at even intervals over fade_time, each growing to
  // final_scale and fading out over fade_time; a finished copy is kept inactive for reuse.
  static void ShadowEffect(engine::GameObject* tran, engine::GameObject* effect_contain, float final_scale,
                           float fade_time, int count);
  // A line 0.1 units wide in color, destroyed after duration seconds. The engine's line
  // renderer draws flat colour, so _material is not used.
  static engine::GameObject* DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color,
                                      std::shared_ptr<engine::Material> _material, float duration);

  // File helpers for the data folders. Paths outside the read-only and the writable folder
  // are refused with one log line, so a bad path never copies or deletes elsewhere.
  // Copies origin_path over stream_path, making stream_path's folder first.
  static void CopyFileToStream(const std::string& origin_path, const std::string& stream_path);
  // Deletes the file and its ".meta" companion, then the empty folders above it.
  static void DeleteFile(const std::string& file_name);
  // Climbs from file_name's folder, deleting each folder that holds no file, and stops at
  // the first one that does, at one that holds folders, or at the data folder itself.
  static void DeleteEmptyFolder(const std::string& file_name);
  // Whether path lies inside (or is) the read-only or the writable folder.
  static bool IsInDataFolder(const std::string& path);

  // Every ordering of the characters, in the order of the swap recursion: abc, acb, bac,
  // bca, cba, cab. str is as before afterwards.
  static std::vector<std::string> Permutation(std::vector<char>& str);
  static void AllRange(std::vector<std::string>& list, std::vector<char>& str, int start, int length);
  static void Swap(std::vector<char>& str, int start, int last);

  // A child drawn from 0 up to but not including the last, so the last child is never
  // chosen unless it is the only one. Null (and one log line) without children.
  static engine::GameObject* GetRandomChild(engine::GameObject* tran);
  // The draw of GetRandomChild with the caller's generator: seeded runs and tests.
  template <class Rng>
  static int RandomChildIndex(int childCount, Rng& rng) {
    if (childCount <= 1) return 0;
    return engine::Random::Range(rng, 0, childCount - 2);
  }
  static void SwapObject(engine::GameObject* transform_left, engine::GameObject* transform_right);
  // Its sprite renderer's sprite, else its UI image's; an empty sprite (and a log line)
  // when it carries neither.
  static engine::Sprite GetSprite(engine::GameObject* obj);
  // name then x,y(,z) in the shortest form that reads back: "p1,2".
  static void DumpVecter3(engine::Vector3 vec, const std::string& name);
  static void DumpVecter2(engine::Vector2 vec, const std::string& name);

 private:
  static float GetTextWidth(engine::Text* text_com, const std::string& text_str);
  static void PushOneLine(engine::Text* text, std::string origin_str, std::vector<std::string>& list,
                          float LIMIT_WIDTH);
  static engine::GameObject* FindEffect(engine::GameObject* effect_contain, const std::string& name);
  static void CreateShaodwEffect(engine::GameObject* tran, engine::GameObject* effect_contain, float delay_time,
                                 float final_scale, float animation_time);
};

}  // namespace vrel
