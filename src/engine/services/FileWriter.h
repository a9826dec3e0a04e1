#pragma once
// Whole-file writes (AtomicFile) on one background thread, for bodies too large to write
// on a frame. A 10 MB download written and fsynced on the main thread is a 34 ms frame,
// and the fsync, the costly part, is one call that cannot be cut into frame-sized pieces;
// so the write goes to this thread and the main thread polls the job once a frame. The
// thread touches nothing but the jobs it is handed; it starts with the first write.
// The browser build, which has no threads, writes at once (to memory, saved to IndexedDB).
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class FileWriter {
 public:
  class Job {
   public:
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // Read only once IsDone.
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

   private:
    friend class FileWriter;
    std::string path_;
    std::string content_;
    bool ok_ = false;
    std::string error_;
    std::atomic<bool> done_{false};
  };

  FileWriter() = default;
  // Finishes every queued write, then ends the thread.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Queues AtomicFile::Write(path, content); writes happen in the order queued.
  std::shared_ptr<const Job> Write(std::string path, std::string content);

  // No write queued or under way (tests wait for the disk with it).
  bool Idle() const { return unfinished_.load(std::memory_order_acquire) == 0; }

  // Tests: queued writes wait while paused.
  void Pause();
  void Resume();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  bool paused_ = false;
  std::atomic<int> unfinished_{0};
  std::thread thread_;
};

}  // namespace engine
