#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "RankStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orbit::server {

// How far a commit is pushed to disk before the upload is answered.
enum class SyncMode {
  Normal,  // WAL written, not flushed: survives the server being killed, not a power cut
  Full,    // WAL flushed on every commit: survives a power cut too
};

// The embedded store: one SQLite file in the data folder, in WAL mode. Uploads go through one
// writer thread that commits whatever has queued up in one transaction (group commit), so a
// flush is shared by every upload waiting for it; queries read on their own connections.
// Checkpoints run on a thread of their own, so copying the log into the file never holds up
// a commit.
class SqliteRankStore : public RankStore {
 public:
  SqliteRankStore(const std::filesystem::path& dataDir, SyncMode sync);
  ~SqliteRankStore() override;

  SqliteRankStore(const SqliteRankStore&) = delete;
  SqliteRankStore& operator=(const SqliteRankStore&) = delete;

  bool Submit(const Submission& submission) override;
  std::vector<RankEntry> Top(int level, int count) override;

 private:
  struct Pending {
    Submission submission;
    std::promise<bool> changed;
  };
  struct Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* top = nullptr;
  };

  void WriterLoop();
  void CheckpointLoop();
  void CommitBatch(std::vector<Pending>& batch);
  Reader* TakeReader();
  void GiveBackReader(Reader* reader);

  std::filesystem::path file_;
  sqlite3* writer_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  long long nextSeq_ = 1;

  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::deque<Pending> queue_;
  bool stopping_ = false;
  std::thread writerThread_;

  sqlite3* checkpointer_ = nullptr;
  std::condition_variable checkpointWake_;
  std::thread checkpointThread_;

  std::mutex readersMutex_;
  std::vector<Reader*> idleReaders_;
  std::vector<Reader*> allReaders_;
};

}  // namespace orbit::server
