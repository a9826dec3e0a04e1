#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbit::server::testing {

// A program started by a test, with its standard output read line by line and its standard
// error kept in a file. The destructor kills it if the test did not stop it.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& stderrFile);
  ~ChildProcess();

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output, or nothing when the program ended or the time ran out.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

  // Sends the signal and waits for the end; returns the exit status (128 + signal if killed).
  int Signal(int signal);
  // Waits for the program to end by itself; returns the exit status as Signal does.
  int Wait() { return Signal(0); }
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  std::string buffered_;
};

// A port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();

// Finds a program on PATH.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace orbit::server::testing
