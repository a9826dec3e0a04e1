#include "SqliteRankStore.h"

#include <sqlite3.h>

#include <string>

namespace orbit::server {

namespace {

constexpr std::size_t MAX_BATCH = 1024;
constexpr auto CHECKPOINT_EVERY = std::chrono::milliseconds(500);
constexpr int MAX_LOG_FRAMES = 8192;  // 32 MiB of 4 KiB pages

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

sqlite3* Open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("sqlite: cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db, 5000);
  return db;
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError(std::string("sqlite: ") + sql + ": " + message);
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    Fail(db, std::string("prepare ") + sql);
  }
  return statement;
}

void StepDone(sqlite3* db, sqlite3_stmt* statement, const char* what) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) Fail(db, what);
}

}  // namespace

SqliteRankStore::SqliteRankStore(const std::filesystem::path& dataDir, SyncMode sync)
    : file_(dataDir / "rank.sqlite3") {
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error) throw StoreError("cannot create data folder " + dataDir.string() + ": " + error.message());

  writer_ = Open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    Exec(writer_, "PRAGMA journal_mode=WAL");
    Exec(writer_, sync == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    Exec(writer_, "PRAGMA wal_autocheckpoint=0");
    // Place order is score first, then the arrival counter: earlier arrivals win ties.
    Exec(writer_,
         "CREATE TABLE IF NOT EXISTS scores ("
         " level INTEGER NOT NULL, id TEXT NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
         " PRIMARY KEY (level, id)) WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS scores_by_place ON scores (level, score DESC, seq);");
    sqlite3_stmt* maxSeq = Prepare(writer_, "SELECT COALESCE(MAX(seq), 0) FROM scores");
    if (sqlite3_step(maxSeq) == SQLITE_ROW) nextSeq_ = sqlite3_column_int64(maxSeq, 0) + 1;
    sqlite3_finalize(maxSeq);
    upsert_ = Prepare(writer_,
                      "INSERT INTO scores (level, id, score, seq) VALUES (?1, ?2, ?3, ?4)"
                      " ON CONFLICT (level, id) DO UPDATE SET score = excluded.score, seq = excluded.seq"
                      " WHERE excluded.score > scores.score");
    begin_ = Prepare(writer_, "BEGIN IMMEDIATE");
    commit_ = Prepare(writer_, "COMMIT");
    rollback_ = Prepare(writer_, "ROLLBACK");
    checkpointer_ = Open(file_, SQLITE_OPEN_READWRITE);
    Exec(checkpointer_, sync == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  } catch (...) {
    for (sqlite3_stmt* statement : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(statement);
    sqlite3_close(writer_);
    sqlite3_close(checkpointer_);
    throw;
  }
  writerThread_ = std::thread([this] { WriterLoop(); });
  checkpointThread_ = std::thread([this] { CheckpointLoop(); });
}

SqliteRankStore::~SqliteRankStore() {
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_all();
  checkpointWake_.notify_all();
  writerThread_.join();
  checkpointThread_.join();
  sqlite3_close(checkpointer_);
  for (Reader* reader : allReaders_) {
    sqlite3_finalize(reader->top);
    sqlite3_close(reader->db);
    delete reader;
  }
  for (sqlite3_stmt* statement : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(statement);
  sqlite3_close(writer_);
}

bool SqliteRankStore::Submit(const Submission& submission) {
  std::future<bool> changed;
  {
    std::lock_guard lock(queueMutex_);
    if (stopping_) throw StoreError("sqlite: store is closing");
    queue_.push_back(Pending{submission, {}});
    changed = queue_.back().changed.get_future();
  }
  queueReady_.notify_one();
  return changed.get();
}

void SqliteRankStore::WriterLoop() {
  std::vector<Pending> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is written
      while (!queue_.empty() && batch.size() < MAX_BATCH) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    CommitBatch(batch);
    batch.clear();
  }
}

void SqliteRankStore::CheckpointLoop() {
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      if (checkpointWake_.wait_for(lock, CHECKPOINT_EVERY, [this] { return stopping_; })) return;
    }
    // Passive: copies what it can without waiting for readers or the writer. Under steady
    // uploads it never catches up with the log's end, so the log would only grow: past a limit
    // the writer is held for one full copy and the log starts over. A failure only leaves the
    // log longer until the next round.
    int logFrames = 0;
    sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
    if (logFrames > MAX_LOG_FRAMES) {
      sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
  }
}

void SqliteRankStore::CommitBatch(std::vector<Pending>& batch) {
  std::vector<bool> changed;
  changed.reserve(batch.size());
  try {
    StepDone(writer_, begin_, "begin");
    try {
      for (Pending& pending : batch) {
        const Submission& s = pending.submission;
        sqlite3_bind_int(upsert_, 1, s.level);
        sqlite3_bind_text(upsert_, 2, s.id.data(), static_cast<int>(s.id.size()), SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 3, s.score);
        sqlite3_bind_int64(upsert_, 4, nextSeq_ + static_cast<long long>(changed.size()));
        int rc = sqlite3_step(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE) Fail(writer_, "upsert");
        changed.push_back(sqlite3_changes(writer_) > 0);
      }
      StepDone(writer_, commit_, "commit");
    } catch (...) {
      if (!sqlite3_get_autocommit(writer_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
      }
      throw;
    }
  } catch (const StoreError&) {
    auto error = std::current_exception();
    for (Pending& pending : batch) pending.changed.set_exception(error);
    return;
  }
  nextSeq_ += static_cast<long long>(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) batch[i].changed.set_value(changed[i]);
}

SqliteRankStore::Reader* SqliteRankStore::TakeReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      Reader* reader = idleReaders_.back();
      idleReaders_.pop_back();
      return reader;
    }
  }
  auto reader = std::make_unique<Reader>();
  reader->db = Open(file_, SQLITE_OPEN_READONLY);
  try {
    reader->top = Prepare(reader->db,
                          "SELECT id, score FROM scores WHERE level = ?1 ORDER BY score DESC, seq LIMIT ?2");
  } catch (...) {
    sqlite3_close(reader->db);
    throw;
  }
  std::lock_guard lock(readersMutex_);
  allReaders_.push_back(reader.get());
  return reader.release();
}

void SqliteRankStore::GiveBackReader(Reader* reader) {
  std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(reader);
}

std::vector<RankEntry> SqliteRankStore::Top(int level, int count) {
  Reader* reader = TakeReader();
  std::vector<RankEntry> entries;
  sqlite3_bind_int(reader->top, 1, level);
  sqlite3_bind_int(reader->top, 2, count);
  int rc;
  while ((rc = sqlite3_step(reader->top)) == SQLITE_ROW) {
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(reader->top, 0));
    int length = sqlite3_column_bytes(reader->top, 0);
    entries.push_back(RankEntry{std::string(id ? id : "", static_cast<std::size_t>(length)),
                                sqlite3_column_int64(reader->top, 1)});
  }
  std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(reader->db);
  sqlite3_reset(reader->top);
  GiveBackReader(reader);
  if (!error.empty()) throw StoreError("sqlite: top list: " + error);
  return entries;
}

}  // namespace orbit::server
