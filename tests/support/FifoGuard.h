#pragma once
// Runs a load that meets a FIFO and fails the test when the load is still blocked after a
// few seconds; the guard then opens the FIFO's other end, so the blocked open returns and
// the test can end instead of hanging.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace enginetest {

inline void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

inline void ExpectReturnsWithoutBlocking(const std::string& fifo, const std::function<void()>& load) {
  auto done = std::async(std::launch::async, load);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "the load blocked on the FIFO " << fifo;
  int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);  // end of file for the blocked reader
  done.wait();
}

}  // namespace enginetest
