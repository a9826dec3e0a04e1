#pragma once
// The Android share intent: a file and a text handed to the system's send action. Other
// platforms have none and send nothing.
#include <string>

namespace engine {

class ShareIntent {
 public:
  static bool Available();
  // ACTION_SEND with the file as EXTRA_STREAM, the text and the subject, typed image/jpeg,
  // started from the current activity. False (one log line) when it could not be sent.
  static bool Send(const std::string& filePath, const std::string& subject, const std::string& text);
};

}  // namespace engine
