#pragma once
// SIGTERM only sets a flag; the main loop polls it and shuts down in order
// (saving settings) instead of dying mid-frame.
namespace engine {

class TerminationSignal {
 public:
  // Installs the handler; the previous one is restored by Uninstall.
  static bool Install();
  static void Uninstall();
  static bool Requested();
  static void Clear();
};

}  // namespace engine
