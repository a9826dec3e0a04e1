#pragma once
// Small platform helpers of VrelLib: the quit dialog on the back key.
namespace vrel {

class Utilities {
 public:
  // Once a frame: opens the quit dialog when the back key (Escape) is released.
  static void CheckShowQuit();
  static void ShowQuitDialog();
};

}  // namespace vrel
