#pragma once
// Small platform services of VrelLib: the quit dialog on the back key, store and social
// pages, toasts, the share screenshot and the share intent.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace vrel {

class Utilities {
 public:
  // Once a frame: opens the quit dialog when the back key (Escape) was released.
  static void CheckShowQuit();
  // Absent texts follow the device language.
  // The game's time stands still while it is open; a no gives back the time scale it found.
  static void QuitGameAlert(std::optional<std::string> title = std::nullopt,
                            std::optional<std::string> sub_title = std::nullopt);
  // Answers an open quit dialog no.
  static void CloseQuitDialog();
  static void RateApp();
  static void OpenSocialPage();
  // Opens a link the player asked for. Off a phone a toast says it went to the browser (a
  // new tab in the browser build), or shows the address when nothing could open it.
  static void OpenLink(const std::string& url);
  static void ShowToast(const std::string& msg);
  static void UIToast(const std::string& msg, engine::Color color, float length);
  static engine::Text* CreateText(const std::string& str, engine::Color color, int font_size);
  static void RequestPermision(const std::string& permision);
  static std::string GetUUID();
  static void Vibrate(int power, int amplite) {}
  // Saves the finished frame as "screenshot.png" in the writable folder, then calls back
  // with its path; without a picture to save the callback never runs.
  static engine::Routine ShareScreenshot(std::function<void(const std::string&)> callback);
  static constexpr float kShareToastSeconds = 2.5f;
  // The share intent on Android; on the desktop the text goes to the clipboard and a toast
  // names where the screenshot was written.
  static void Share(const std::string& destination, const std::string& url, const std::string& subject,
                    const std::string& share_text);
};

}  // namespace vrel
