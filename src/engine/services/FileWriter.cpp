#include "engine/services/FileWriter.h"

#include "engine/core/AtomicFile.h"

namespace engine {

FileWriter::~FileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    paused_ = false;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const FileWriter::Job> FileWriter::Write(std::string path, std::string content) {
  auto job = std::make_shared<Job>();
  job->path_ = std::move(path);
  job->content_ = std::move(content);
#ifdef __EMSCRIPTEN__
  // A page has no threads here (they need a cross-origin isolated page); the write is to
  // memory, IndexedDB is saved after it without waiting, so it is cheap on the frame.
  job->ok_ = AtomicFile::Write(job->path_, job->content_, job->error_);
  std::string().swap(job->content_);
  job->done_.store(true, std::memory_order_release);
#else
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    unfinished_.fetch_add(1, std::memory_order_acq_rel);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_all();
#endif
  return job;
}

void FileWriter::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void FileWriter::Resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  wake_.notify_all();
}

void FileWriter::Run() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return (!paused_ && !queue_.empty()) || (stopping_ && queue_.empty()); });
      if (queue_.empty()) return;  // stopping, and nothing left to write
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job->ok_ = AtomicFile::Write(job->path_, job->content_, job->error_);
    std::string().swap(job->content_);
    job->done_.store(true, std::memory_order_release);
    unfinished_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace engine
