/*
 * Keeps score lists, upload records, used tickets and player keys in one SQLite file in WAL mode.
 * Calls that change data put a Pending on a queue and block on its future, while one writer thread
 * takes the queue in batches, runs Apply for each item inside a single transaction and answers the
 * futures after the commit. List and record reads borrow a read-only connection from a pool, so
 * they go on beside the writer. A second thread copies the log into the main file. queueMutex_
 * guards the queue and the stop flag, readersMutex_ guards the pool, and nextSeq_ belongs to the
 * writer thread once the constructor has started it.
 */
#include "SqliteRankStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace orbit::server {

namespace {

// Bounds how many callers share one transaction, and so how many fail together when one item
// fails.
constexpr std::size_t MAX_BATCH = 1024;
constexpr auto CHECKPOINT_EVERY = std::chrono::milliseconds(500);
constexpr int MAX_LOG_FRAMES = 8192;  // 32 MiB of 4 KiB pages

// The message belongs to the connection's latest failed call, so this has to run before another
// call on the same connection replaces it. A null handle is what SQLite leaves when it cannot
// allocate one.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// NOMUTEX drops SQLite's own locking for the connection, so no two threads may use one at the same
// time. The store keeps to this by giving the writer and the checkpointer one each and lending a
// pooled reader to one caller at a time.
sqlite3* Open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and must be closed;
    // the text is copied first because it dies with the handle.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("sqlite: cannot open " + file.string() + ": " + message);
  }
  // Waits up to five seconds for a lock held by another connection instead of failing at once with
  // a busy error.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

// Runs several statements separated by semicolons and stops at the first that fails; earlier ones
// stay done unless a transaction is open around them.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    // The error text is allocated by SQLite, so it is copied into a string and released before the
    // throw.
    sqlite3_free(error);
    throw StoreError(std::string("sqlite: ") + sql + ": " + message);
  }
}


// Compiles only the first statement of the text. The caller owns the result and must finalize it
// before closing the connection; the persistent flag tells SQLite that it will be kept for long.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    Fail(db, std::string("prepare ") + sql);
  }
  return statement;
}

// Players per score, kept by triggers beside a list table, so a rank is the sum over the
// higher scores plus the ties that came earlier: a million players cost a few thousand rows
// read, not a count up to the player's place. A file from before gets its counts once.
void CountPlayersPerScore(sqlite3* db, const std::string& table) {
  const std::string counts = table + "_counts";
  // Table, triggers and first count appear together or not at all. If a crash could leave the
  // table without its counts, the next start would find the table and never fill it.
  Exec(db, "BEGIN IMMEDIATE");
  try {
    // Has to be asked before the CREATE below, after which the table exists in either case.
    sqlite3_stmt* exists = Prepare(db, ("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '" + counts + "'").c_str());
    bool had = sqlite3_step(exists) == SQLITE_ROW;
    sqlite3_finalize(exists);
    // The first player on a score creates its row with 1, later ones add to it.
    const std::string add = "INSERT INTO " + counts + " (level, score, players) VALUES (new.level, new.score, 1)"
                            " ON CONFLICT (level, score) DO UPDATE SET players = players + 1;";
    // A row that falls to zero is deleted, so the counts table holds only scores that somebody has
    // and the pass over a level stays short.
    const std::string remove = "UPDATE " + counts + " SET players = players - 1 WHERE level = old.level AND score = old.score;"
                               "DELETE FROM " + counts + " WHERE level = old.level AND score = old.score AND players <= 0;";
    // A better score arrives as the update half of an upsert, so the moved trigger handles it:
    // going from 100 to 150 takes one player off the 100 row and adds one to the 150 row. Code
    // that writes to the list tables needs no counting of its own.
    Exec(db, ("CREATE TABLE IF NOT EXISTS " + counts + " (level INTEGER NOT NULL, score INTEGER NOT NULL,"
              " players INTEGER NOT NULL, PRIMARY KEY (level, score)) WITHOUT ROWID;"
              "CREATE TRIGGER IF NOT EXISTS " + table + "_counted_in AFTER INSERT ON " + table + " BEGIN " + add + " END;"
              "CREATE TRIGGER IF NOT EXISTS " + table + "_counted_out AFTER DELETE ON " + table + " BEGIN " + remove + " END;"
              "CREATE TRIGGER IF NOT EXISTS " + table + "_counted_moved AFTER UPDATE OF score, level ON " + table +
              " WHEN old.score != new.score OR old.level != new.level BEGIN " + remove + add + " END;")
             .c_str());
    // The triggers count only changes made after they exist, so rows already in the list are
    // counted here. Repeating this on a later start would collide with the rows already present.
    if (!had) {
      Exec(db, ("INSERT INTO " + counts + " (level, score, players) SELECT level, score, COUNT(*) FROM " + table +
                " GROUP BY level, score").c_str());
    }
    Exec(db, "COMMIT");
  } catch (...) {
    // Calls SQLite directly because Exec could throw and hide the first error; the result of the
    // rollback is ignored.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// For statements without parameters or rows. The reset comes before the check so that the
// statement can be run again after a failure too; SQLite keeps the step's error message across it.
void StepDone(sqlite3* db, sqlite3_stmt* statement, const char* what) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) Fail(db, what);
}

}  // namespace

// Builds in a fixed order: settings, tables, counts, next arrival number, prepared statements, the
// checkpoint connection, and last the threads. Statements can only be prepared once their tables
// exist, and a failure before the threads start leaves nothing to join.
SqliteRankStore::SqliteRankStore(const std::filesystem::path& dataDir, SyncMode sync)
    : file_(dataDir / "rank.sqlite3") {
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error) throw StoreError("cannot create data folder " + dataDir.string() + ": " + error.message());

  writer_ = Open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    // With a write-ahead log, readers keep their snapshot while the writer commits. The mode is
    // stored in the file, so the connections opened later do not set it again.
    Exec(writer_, "PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at each commit. NORMAL leaves that mostly to checkpoints, so
    // a power loss may take the latest commits but does not corrupt the file.
    Exec(writer_, sync == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // An automatic checkpoint would run inside a commit and make the waiting callers pay for it.
    // CheckpointLoop does the copying instead, and without it the log would keep growing.
    Exec(writer_, "PRAGMA wal_autocheckpoint=0");
    // Place order is score first, then the arrival counter: earlier arrivals win ties.
    // scores: the default list (everything not rejected); accepted: the best of what was
    // verified or came without a proof, where a rejected upload's player goes back to;
    // verified: verified scores only. uploads: the last few of each player, with the proof
    // while it waits for its replay.
    Exec(writer_,
         "CREATE TABLE IF NOT EXISTS scores ("
         " level INTEGER NOT NULL, id TEXT NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
         " PRIMARY KEY (level, id)) WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS scores_by_place ON scores (level, score DESC, seq);"
         "CREATE TABLE IF NOT EXISTS accepted ("
         " level INTEGER NOT NULL, id TEXT NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
         " PRIMARY KEY (level, id)) WITHOUT ROWID;"
         "CREATE TABLE IF NOT EXISTS verified ("
         " level INTEGER NOT NULL, id TEXT NOT NULL, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
         " PRIMARY KEY (level, id)) WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS verified_by_place ON verified (level, score DESC, seq);"
         "CREATE TABLE IF NOT EXISTS uploads ("
         " upload INTEGER PRIMARY KEY AUTOINCREMENT, level INTEGER NOT NULL, id TEXT NOT NULL,"
         " score INTEGER NOT NULL, seq INTEGER NOT NULL, status TEXT NOT NULL, reason TEXT NOT NULL,"
         " proof BLOB);"
         "CREATE INDEX IF NOT EXISTS uploads_by_player ON uploads (id, upload);"
         "CREATE INDEX IF NOT EXISTS uploads_pending ON uploads (upload) WHERE status = 'pending';"
         // Tickets that verified an upload, until they expire; the first install key hash of each id.
         "CREATE TABLE IF NOT EXISTS used_tickets (nonce TEXT PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;"
         "CREATE INDEX IF NOT EXISTS used_tickets_by_expiry ON used_tickets (expires);"
         "CREATE TABLE IF NOT EXISTS player_keys (id TEXT PRIMARY KEY, hash TEXT NOT NULL) WITHOUT ROWID;");
    // The triggers are attached to the list tables, so those must exist by now. The accepted table
    // gets no counts because no rank is read from it.
    CountPlayersPerScore(writer_, "scores");
    CountPlayersPerScore(writer_, "verified");
    // Arrival numbers continue above the highest one stored in scores or uploads: 41 in one and 57
    // in the other give 58, and two empty tables give 1.
    sqlite3_stmt* maxSeq = Prepare(writer_,
                                   "SELECT MAX(COALESCE((SELECT MAX(seq) FROM scores), 0),"
                                   " COALESCE((SELECT MAX(seq) FROM uploads), 0))");
    if (sqlite3_step(maxSeq) == SQLITE_ROW) nextSeq_ = sqlite3_column_int64(maxSeq, 0) + 1;
    sqlite3_finalize(maxSeq);
    // Only a strictly higher score replaces the row, so repeating the same score keeps the earlier
    // arrival number and with it the better place among ties. With 500 at seq 3 stored, 500 at seq
    // 9 changes nothing, while 501 at seq 9 replaces both values.
    upsert_ = Prepare(writer_,
                      "INSERT INTO scores (level, id, score, seq) VALUES (?1, ?2, ?3, ?4)"
                      " ON CONFLICT (level, id) DO UPDATE SET score = excluded.score, seq = excluded.seq"
                      " WHERE excluded.score > scores.score");
    upsertAccepted_ = Prepare(writer_,
                              "INSERT INTO accepted (level, id, score, seq) VALUES (?1, ?2, ?3, ?4)"
                              " ON CONFLICT (level, id) DO UPDATE SET score = excluded.score, seq = excluded.seq"
                              " WHERE excluded.score > accepted.score");
    upsertVerified_ = Prepare(writer_,
                              "INSERT INTO verified (level, id, score, seq) VALUES (?1, ?2, ?3, ?4)"
                              " ON CONFLICT (level, id) DO UPDATE SET score = excluded.score, seq = excluded.seq"
                              " WHERE excluded.score > verified.score");
    insertUpload_ = Prepare(writer_,
                            "INSERT INTO uploads (level, id, score, seq, status, reason, proof)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    findUpload_ = Prepare(writer_, "SELECT level, id, score, seq, status FROM uploads WHERE upload = ?1");
    // Settling also drops the proof, which is needed only while the upload waits for its replay.
    settleUpload_ = Prepare(writer_, "UPDATE uploads SET status = ?2, reason = ?3, proof = NULL WHERE upload = ?1");
    // Run as a pair with restoreEntry_, so both take the level as ?1 and the player as ?2. If the
    // player has nothing left to restore, the list simply loses the entry.
    dropEntry_ = Prepare(writer_, "DELETE FROM scores WHERE level = ?1 AND id = ?2");
    // The best of what is left: the accepted entry or a pending upload, earlier first on a tie.
    restoreEntry_ = Prepare(writer_,
                            "INSERT INTO scores (level, id, score, seq)"
                            " SELECT level, id, score, seq FROM ("
                            "  SELECT level, id, score, seq FROM accepted WHERE level = ?1 AND id = ?2"
                            "  UNION ALL SELECT level, id, score, seq FROM uploads"
                            "   WHERE level = ?1 AND id = ?2 AND status = 'pending')"
                            " ORDER BY score DESC, seq LIMIT 1");
    // Everything settled from the player's (KEPT + 1)-th newest upload back: one index seek.
    trimUploads_ = Prepare(writer_,
                           "DELETE FROM uploads WHERE id = ?1 AND status != 'pending' AND upload <="
                           " (SELECT upload FROM uploads WHERE id = ?1 ORDER BY upload DESC LIMIT 1 OFFSET ?2)");
    // Ignoring a duplicate turns the number of changed rows into the answer: 1 for a new nonce, 0
    // for one used before.
    useTicket_ = Prepare(writer_, "INSERT OR IGNORE INTO used_tickets (nonce, expires) VALUES (?1, ?2)");
    purgeTickets_ = Prepare(writer_, "DELETE FROM used_tickets WHERE expires < ?1");
    // The first hash stored for an id stays; later claims leave the row as it is.
    claimKey_ = Prepare(writer_, "INSERT OR IGNORE INTO player_keys (id, hash) VALUES (?1, ?2)");
    findKey_ = Prepare(writer_, "SELECT hash FROM player_keys WHERE id = ?1");
    // Takes the write lock at the start, so a conflict with another connection shows before any
    // item of the batch has been applied.
    begin_ = Prepare(writer_, "BEGIN IMMEDIATE");
    commit_ = Prepare(writer_, "COMMIT");
    rollback_ = Prepare(writer_, "ROLLBACK");
    // A connection of its own lets checkpoints run on their thread while the writer uses writer_.
    checkpointer_ = Open(file_, SQLITE_OPEN_READWRITE);
    // The synchronous setting belongs to a connection, not to the file, so it is repeated here.
    Exec(checkpointer_, sync == SyncMode::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  } catch (...) {
    // The destructor does not run when a constructor throws, so the cleanup is done here.
    // Statements go first because sqlite3_close refuses a connection that still has some; both
    // calls accept null for what was never opened or prepared.
    for (sqlite3_stmt* statement : WriterStatements()) sqlite3_finalize(statement);
    sqlite3_close(writer_);
    sqlite3_close(checkpointer_);
    throw;
  }
  writerThread_ = std::thread([this] { WriterLoop(); });
  checkpointThread_ = std::thread([this] { CheckpointLoop(); });
}

// Callers must have finished their reads before this runs, since readers still on loan are deleted
// as well.
SqliteRankStore::~SqliteRankStore() {
  {
    // The flag is set under the mutex so that a thread between checking its condition and going to
    // sleep cannot miss the wake-up.
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  queueReady_.notify_all();
  checkpointWake_.notify_all();
  // WriterLoop returns only once the queue is empty, so items queued before the stop are still
  // written and their callers answered.
  writerThread_.join();
  checkpointThread_.join();
  sqlite3_close(checkpointer_);
  // Holds the idle readers and those on loan, while idleReaders_ would miss the latter.
  for (Reader* reader : allReaders_) {
    for (sqlite3_stmt* statement : reader->All()) sqlite3_finalize(statement);
    sqlite3_close(reader->db);
    delete reader;
  }
  for (sqlite3_stmt* statement : WriterStatements()) sqlite3_finalize(statement);
  sqlite3_close(writer_);
}

// Blocks the caller until its batch is committed, then returns what Apply gave for the item or
// rethrows the error that failed the batch.
std::int64_t SqliteRankStore::Queue(Pending pending) {
  std::future<std::int64_t> done;
  {
    std::lock_guard lock(queueMutex_);
    // After the stop the writer thread may already be gone, and a future queued then would never
    // be answered.
    if (stopping_) throw StoreError("sqlite: store is closing");
    queue_.push_back(std::move(pending));
    // The future is taken under the lock, because the writer may move the item out of the queue as
    // soon as the lock is free.
    done = queue_.back().done.get_future();
  }
  queueReady_.notify_one();
  return done.get();
}

// True when the submission created or raised the player's entry in the default list, false when an
// equal or higher score was already there.
bool SqliteRankStore::Submit(const Submission& submission) {
  return Queue(Pending{.op = Op::Submit, .submission = submission}) != 0;
}

// Returns the upload number under which Resolve later settles the submission.
std::int64_t SqliteRankStore::SubmitPending(const Submission& submission, const std::string& proof) {
  return Queue(Pending{.op = Op::SubmitPending, .submission = submission, .text = proof});
}

std::optional<std::int64_t> SqliteRankStore::SubmitTicketed(const Submission& submission, const std::string& proof,
                                                            const std::string& nonce, std::int64_t expires,
                                                            const std::string& /*address: the pool's*/) {
  // The ticket travels with the upload, so both are written in the same transaction: if the commit
  // fails, the ticket stays unspent.
  std::int64_t upload = Queue(Pending{.op = Op::SubmitPending, .submission = submission, .text = proof, .ticket = nonce,
                                      .ticketExpires = expires});
  // Upload numbers start at 1, which leaves 0 free to mean that the ticket was already used.
  if (upload == 0) return std::nullopt;
  return upload;
}

// Leaves a record with the reason for the player to look up; no score list changes.
std::int64_t SqliteRankStore::SubmitRejected(const Submission& submission, const std::string& reason) {
  return Queue(Pending{.op = Op::SubmitRejected, .submission = submission, .text = reason});
}

// An upload that is gone or already settled is skipped silently, since the result of Queue is
// dropped here.
void SqliteRankStore::Resolve(std::int64_t upload, bool verified, const std::string& reason) {
  Queue(Pending{.op = Op::Resolve, .text = reason, .upload = upload, .verified = verified});
}

void SqliteRankStore::WriterLoop() {
  std::vector<Pending> batch;
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is written
      // A long queue is written in slices: 3000 waiting items become batches of 1024, 1024 and
      // 952.
      while (!queue_.empty() && batch.size() < MAX_BATCH) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // Runs without the lock, so callers can queue while the disk is busy; what gathers meanwhile
    // forms the next batch and shares one commit.
    CommitBatch(batch);
    batch.clear();
  }
}

void SqliteRankStore::CheckpointLoop() {
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      // Returns true only on a stop, which ends the thread; a timeout falls through to a
      // checkpoint. The wait uses queueMutex_ because that guards stopping_, and the block
      // releases it before the slow copy starts.
      if (checkpointWake_.wait_for(lock, CHECKPOINT_EVERY, [this] { return stopping_; })) return;
    }
    // Passive: copies what it can without waiting for readers or the writer. Under steady
    // uploads it never catches up with the log's end, so the log would only grow: past a limit
    // the writer is held for one full copy and the log starts over. A failure only leaves the
    // log longer until the next round.
    int logFrames = 0;
    // logFrames receives the length of the whole log, including frames already copied, so the
    // limit below is about the size of the log and not about the work left.
    sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
    if (logFrames > MAX_LOG_FRAMES) {
      // Unlike the passive mode this waits for the writer and for readers, up to the busy timeout
      // of the connection.
      sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
  }
}

namespace {

// The three upserts and insertUpload_ share this order for their first four parameters; changing
// it in one statement means changing it in all.
void BindEntry(sqlite3_stmt* statement, int level, const std::string& id, std::int64_t score, long long seq) {
  sqlite3_bind_int(statement, 1, level);
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so the id must stay alive and
  // unchanged until the statement has run.
  sqlite3_bind_text(statement, 2, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
  sqlite3_bind_int64(statement, 3, score);
  sqlite3_bind_int64(statement, 4, seq);
}

// Runs a bound statement that returns no rows; the number of rows it changed.
int Run(sqlite3* db, sqlite3_stmt* statement, const char* what) {
  int rc = sqlite3_step(statement);
  // Clears the borrowed pointers and makes the statement ready for reuse, also after a failure.
  sqlite3_clear_bindings(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) Fail(db, what);
  // Counts only rows changed by the statement itself, not by its triggers. An upsert that does not
  // beat the stored score gives 0, which Submit relies on.
  return sqlite3_changes(db);
}

}  // namespace

std::vector<sqlite3_stmt*> SqliteRankStore::WriterStatements() const {
  // Both cleanup paths finalize what is listed here. A new writer statement has to be added, or
  // sqlite3_close would refuse the connection.
  return {upsert_,       upsertAccepted_, upsertVerified_, insertUpload_, findUpload_, settleUpload_,
          dropEntry_,    restoreEntry_,   trimUploads_,    begin_,        commit_,     rollback_,
          useTicket_,    purgeTickets_,   claimKey_,       findKey_};
}

// Stores the record and then trims the player's old ones in the same transaction. A null proof is
// stored as NULL, for uploads that wait for no replay.
std::int64_t SqliteRankStore::InsertUpload(const Submission& s, const char* status, const std::string& reason,
                                           const std::string* proof, long long seq) {
  BindEntry(insertUpload_, s.level, s.id, s.score, seq);
  sqlite3_bind_text(insertUpload_, 5, status, -1, SQLITE_STATIC);
  sqlite3_bind_text(insertUpload_, 6, reason.data(), static_cast<int>(reason.size()), SQLITE_STATIC);
  if (proof) {
    sqlite3_bind_blob(insertUpload_, 7, proof->data(), static_cast<int>(proof->size()), SQLITE_STATIC);
  } else {
    sqlite3_bind_null(insertUpload_, 7);
  }
  Run(writer_, insertUpload_, "upload record");
  // Read directly after the insert, before another insert on this connection could replace it.
  std::int64_t upload = sqlite3_last_insert_rowid(writer_);
  // If KEPT_UPLOADS were 3 and the player had uploads 4, 7, 9 and 12, the offset would land on 4,
  // and settled uploads up to 4 would go. With three or fewer the subquery gives NULL and nothing
  // is deleted. Pending uploads stay whatever their age.
  sqlite3_bind_text(trimUploads_, 1, s.id.data(), static_cast<int>(s.id.size()), SQLITE_STATIC);
  sqlite3_bind_int(trimUploads_, 2, KEPT_UPLOADS);
  Run(writer_, trimUploads_, "trim uploads");
  return upload;
}

// True when the nonce was new and is now recorded, false when it was there already. Expired nonces
// are deleted first, which keeps the table from growing without end.
bool SqliteRankStore::MarkTicket(const std::string& nonce, std::int64_t expires) {
  // Seconds since the Unix epoch, so expires has to be given in the same unit.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  sqlite3_bind_int64(purgeTickets_, 1, now.count());
  Run(writer_, purgeTickets_, "purge used tickets");
  sqlite3_bind_text(useTicket_, 1, nonce.data(), static_cast<int>(nonce.size()), SQLITE_STATIC);
  sqlite3_bind_int64(useTicket_, 2, expires);
  return Run(writer_, useTicket_, "use ticket") > 0;
}

// Runs on the writer thread inside the transaction of CommitBatch. Items see the effects of
// earlier ones in the batch, and a throw undoes the whole batch.
std::int64_t SqliteRankStore::Apply(Pending& p, long long seq) {
  const Submission& s = p.submission;
  switch (p.op) {
    case Op::Submit: {
      // The return value speaks only for the default list. With a pending 900 in scores and 400 in
      // accepted, a submission of 600 returns 0 but still raises accepted to 600, where the player
      // lands if the 900 is rejected.
      BindEntry(upsert_, s.level, s.id, s.score, seq);
      bool changed = Run(writer_, upsert_, "upsert") > 0;
      BindEntry(upsertAccepted_, s.level, s.id, s.score, seq);
      Run(writer_, upsertAccepted_, "upsert accepted");
      // A proof-less upload has no verdict to look up later: no record of its own.
      return changed ? 1 : 0;
    }
    case Op::SubmitPending:
      // 0 (no upload has that number): the ticket was spent before, nothing kept.
      if (!p.ticket.empty() && !MarkTicket(p.ticket, p.ticketExpires)) return 0;
      // The score shows in the default list at once, before its replay; accepted and verified wait
      // for the verdict.
      BindEntry(upsert_, s.level, s.id, s.score, seq);
      Run(writer_, upsert_, "upsert");
      // The record gets the same arrival number as the list entry, so a later restore or
      // verification puts the score back at its original place among ties.
      return InsertUpload(s, "pending", "", &p.text, seq);
    case Op::SubmitRejected:
      return InsertUpload(s, "rejected", p.text, nullptr, seq);
    case Op::SubmitNotNeeded:
      return InsertUpload(s, "not needed", "", nullptr, seq);
    case Op::UseTicket:
      // p.upload: the expiry.
      return MarkTicket(p.text, p.upload) ? 1 : 0;
    case Op::ClaimKey: {
      // Inserting and then reading back gives one answer for both cases: the claim holds if the
      // stored hash equals the given one, whether it was stored just now or long ago.
      sqlite3_bind_text(claimKey_, 1, s.id.data(), static_cast<int>(s.id.size()), SQLITE_STATIC);
      sqlite3_bind_text(claimKey_, 2, p.text.data(), static_cast<int>(p.text.size()), SQLITE_STATIC);
      Run(writer_, claimKey_, "claim key");
      sqlite3_bind_text(findKey_, 1, s.id.data(), static_cast<int>(s.id.size()), SQLITE_STATIC);
      int rc = sqlite3_step(findKey_);
      bool same = false;
      if (rc == SQLITE_ROW) {
        // The column text is valid only until the reset below, so the comparison comes first.
        const auto* hash = reinterpret_cast<const char*>(sqlite3_column_text(findKey_, 0));
        same = hash && p.text == hash;
      }
      sqlite3_reset(findKey_);
      sqlite3_clear_bindings(findKey_);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(writer_, "find key");
      return same ? 1 : 0;
    }
    case Op::Resolve: {
      sqlite3_bind_int64(findUpload_, 1, p.upload);
      int rc = sqlite3_step(findUpload_);
      // The row is copied out because its columns vanish with the reset, and the statements below
      // need the values as bound parameters.
      Submission found;
      long long foundSeq = 0;
      bool pending = false;
      if (rc == SQLITE_ROW) {
        found.level = sqlite3_column_int(findUpload_, 0);
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(findUpload_, 1));
        found.id.assign(id ? id : "", static_cast<std::size_t>(sqlite3_column_bytes(findUpload_, 1)));
        found.score = sqlite3_column_int64(findUpload_, 2);
        foundSeq = sqlite3_column_int64(findUpload_, 3);
        const auto* status = reinterpret_cast<const char*>(sqlite3_column_text(findUpload_, 4));
        pending = status && std::string_view(status) == "pending";
      }
      sqlite3_reset(findUpload_);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(writer_, "find upload");
      if (!pending) return 0;  // gone, or already settled
      // Settled before the lists are touched: restoreEntry_ looks at pending uploads, and the one
      // being rejected must no longer be among them.
      sqlite3_bind_int64(settleUpload_, 1, p.upload);
      sqlite3_bind_text(settleUpload_, 2, p.verified ? "verified" : "rejected", -1, SQLITE_STATIC);
      sqlite3_bind_text(settleUpload_, 3, p.text.data(), static_cast<int>(p.text.size()), SQLITE_STATIC);
      Run(writer_, settleUpload_, "settle upload");
      if (p.verified) {
        // Uses the score and arrival number of the upload, not those of this call, so the time the
        // replay took does not cost the player a place.
        BindEntry(upsertAccepted_, found.level, found.id, found.score, foundSeq);
        Run(writer_, upsertAccepted_, "upsert accepted");
        BindEntry(upsertVerified_, found.level, found.id, found.score, foundSeq);
        Run(writer_, upsertVerified_, "upsert verified");
      } else {
        // The order matters: restoreEntry_ is a plain insert and would collide with the old row on
        // (level, id). With 400 accepted, 700 pending and 900 just rejected, the entry goes from
        // 900 to 700.
        for (sqlite3_stmt* statement : {dropEntry_, restoreEntry_}) {
          sqlite3_bind_int(statement, 1, found.level);
          sqlite3_bind_text(statement, 2, found.id.data(), static_cast<int>(found.id.size()), SQLITE_STATIC);
          Run(writer_, statement, "restore entry");
        }
      }
      return 1;
    }
  }
  return 0;
}

// Commits the whole batch or nothing. Promises are fulfilled only after the commit, so a caller
// that gets a result knows its change is in the database.
void SqliteRankStore::CommitBatch(std::vector<Pending>& batch) {
  std::vector<std::int64_t> results;
  results.reserve(batch.size());
  try {
    StepDone(writer_, begin_, "begin");
    try {
      // The arrival number is nextSeq_ plus the position in the batch: at 58, three items get 58,
      // 59 and 60. Items that store no score use one up too.
      for (Pending& pending : batch) results.push_back(Apply(pending, nextSeq_ + static_cast<long long>(results.size())));
      StepDone(writer_, commit_, "commit");
    } catch (...) {
      // On some errors SQLite has already rolled back by itself, and then a ROLLBACK would only
      // fail.
      if (!sqlite3_get_autocommit(writer_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
      }
      throw;
    }
  } catch (const StoreError&) {
    auto error = std::current_exception();
    // One failing item fails all callers of the batch. nextSeq_ stays as it was, which is fine
    // because nothing carrying these numbers was kept.
    for (Pending& pending : batch) pending.done.set_exception(error);
    return;
  }
  nextSeq_ += static_cast<long long>(batch.size());
  for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(results[i]);
}

namespace {

// The values index the statements in Reader::standing, and the last one is their number, so it
// must stay at the end.
enum StandingStatement { OWN_ROW, HIGHER_AND_ALL, EARLIER_TIES, ABOVE, BELOW, STANDING_STATEMENTS };

std::string StandingSql(bool verified, int which) {
  const std::string table = verified ? "verified" : "scores";
  const std::string counts = table + "_counts";
  // ?1 level, ?2 the player's score, ?3 its arrival, ?4 how many rows each way. A walk is
  // two index range scans: the ties on the near side of the player, then the other scores.
  auto walk = [&](const char* tie, const char* tieOrder, const char* other, const char* otherOrder) {
    // Each half has its own limit and the union promises no order between them, so StandingOf
    // sorts the rows afterwards.
    return "SELECT id, score, seq FROM (SELECT id, score, seq FROM " + table + " WHERE level = ?1 AND score = ?2 AND seq " +
           tie + " ?3 ORDER BY seq " + tieOrder + " LIMIT ?4) UNION ALL SELECT id, score, seq FROM (SELECT id, score, seq FROM " +
           table + " WHERE level = ?1 AND score " + other + " ?2 ORDER BY score " + otherOrder + " LIMIT ?4)";
  };
  switch (which) {
    case OWN_ROW: return "SELECT score, seq FROM " + table + " WHERE level = ?1 AND id = ?2";
    // One pass over the level's counts: the players above the score, and everyone.
    case HIGHER_AND_ALL:
      // A score that is not higher gives NULL, which SUM skips. With 2 players on 300, 5 on 200
      // and 10 on 100, a player at 200 gets 2 above and 17 in all.
      return "SELECT COALESCE(SUM(CASE WHEN score > ?2 THEN players END), 0), COALESCE(SUM(players), 0) FROM " + counts +
             " WHERE level = ?1";
    case EARLIER_TIES: return "SELECT COUNT(*) FROM " + table + " WHERE level = ?1 AND score = ?2 AND seq < ?3";
    // Takes the nearest rows first: ties from the latest arrival before the player backwards, then
    // higher scores from the lowest up, the latest arrival first within a score. BELOW mirrors
    // this.
    case ABOVE: return walk("<", "DESC", ">", "ASC, seq DESC");
    default: return walk(">", "ASC", "<", "DESC, seq ASC");
  }
}

}  // namespace

std::vector<sqlite3_stmt*> SqliteRankStore::Reader::All() const {
  // Used to finalize a reader's statements, so a new one has to be added here as well.
  std::vector<sqlite3_stmt*> all{top, topVerified, uploads, pending, verifiedBest, keyOf, begin, end};
  for (const auto& list : standing) all.insert(all.end(), std::begin(list), std::end(list));
  return all;
}

// Lends a connection to one caller, who must hand it back with GiveBackReader. The pool grows to
// the highest number of reads running at once and shrinks only when the store is destroyed.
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
  // Opened and prepared without the lock, so a slow open does not hold up other callers.
  reader->db = Open(file_, SQLITE_OPEN_READONLY);
  try {
    reader->top = Prepare(reader->db,
                          "SELECT id, score FROM scores WHERE level = ?1 ORDER BY score DESC, seq LIMIT ?2");
    reader->topVerified = Prepare(reader->db,
                                  "SELECT id, score FROM verified WHERE level = ?1 ORDER BY score DESC, seq LIMIT ?2");
    reader->uploads = Prepare(reader->db,
                              "SELECT upload, level, score, status, reason FROM uploads WHERE id = ?1"
                              " ORDER BY upload DESC LIMIT ?2");
    reader->pending = Prepare(reader->db,
                              "SELECT upload, level, id, score, proof FROM uploads WHERE status = 'pending'"
                              " ORDER BY upload");
    reader->verifiedBest = Prepare(reader->db, "SELECT score FROM verified WHERE level = ?1 AND id = ?2");
    reader->keyOf = Prepare(reader->db, "SELECT hash FROM player_keys WHERE id = ?1");
    for (int kind = 0; kind < 2; ++kind) {
      for (int which = 0; which < STANDING_STATEMENTS; ++which) {
        // Index 0 is the default list and 1 the verified one; StandingOf picks by the same
        // numbers.
        reader->standing[kind][which] = Prepare(reader->db, StandingSql(kind == 1, which).c_str());
      }
    }
    reader->begin = Prepare(reader->db, "BEGIN");
    reader->end = Prepare(reader->db, "COMMIT");
  } catch (...) {
    for (sqlite3_stmt* statement : reader->All()) sqlite3_finalize(statement);
    sqlite3_close(reader->db);
    throw;
  }
  std::lock_guard lock(readersMutex_);
  // From here on the store owns the reader and the destructor deletes it; the caller only borrows
  // the pointer.
  allReaders_.push_back(reader.get());
  return reader.release();
}

// The reader's statements must be reset and its transaction ended by now, or the idle connection
// would hold an old snapshot and keep the log from starting over.
void SqliteRankStore::GiveBackReader(Reader* reader) {
  std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(reader);
}

namespace {

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The length is asked after the text, the order SQLite needs, and keeps any zero bytes inside
  // the value. NULL becomes an empty string.
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Reads back the status texts written by Apply, so the spellings must match there and in the SQL
// that looks for 'pending'. An unknown text counts as unverified.
UploadStatus StatusOf(const std::string& name) {
  if (name == "pending") return UploadStatus::Pending;
  if (name == "verified") return UploadStatus::Verified;
  if (name == "rejected") return UploadStatus::Rejected;
  if (name == "not needed") return UploadStatus::NotNeeded;
  return UploadStatus::Unverified;
}

}  // namespace

// Steps a reader's statement through its rows; the reader goes back to the pool however it ends.
template <class Row>
void SqliteRankStore::ReadRows(sqlite3_stmt* Reader::*which, const std::function<void(sqlite3_stmt*)>& bind,
                               Row&& row, const char* what) {
  Reader* reader = TakeReader();
  sqlite3_stmt* statement = reader->*which;
  // Callers bind borrowed pointers, which works because their data outlives this call and the
  // bindings are cleared before the reader goes back.
  bind(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
  // The message is copied before the reset and the return to the pool, after which another thread
  // may be using the connection.
  std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(reader->db);
  sqlite3_clear_bindings(statement);
  sqlite3_reset(statement);
  GiveBackReader(reader);
  if (!error.empty()) throw StoreError(std::string("sqlite: ") + what + ": " + error);
}

// Gives fewer entries when the level has fewer players. SQLite takes a negative limit as no limit.
std::vector<RankEntry> SqliteRankStore::TopOf(int level, int count, ListKind kind) {
  std::vector<RankEntry> entries;
  ReadRows(
      kind == ListKind::VerifiedOnly ? &Reader::topVerified : &Reader::top,
      [&](sqlite3_stmt* statement) {
        sqlite3_bind_int(statement, 1, level);
        sqlite3_bind_int(statement, 2, count);
      },
      [&](sqlite3_stmt* statement) { entries.push_back(RankEntry{Text(statement, 0), sqlite3_column_int64(statement, 1)}); },
      "top list");
  return entries;
}

// Works out rank, total and neighbours from one snapshot by running all its queries in a single
// read transaction; otherwise an upload in between could make them disagree. Returns nothing if
// the player is not in the list.
std::optional<Standing> SqliteRankStore::StandingOf(const std::string& id, int level, int reach, ListKind kind) {
  struct Row {
    RankEntry entry;
    long long seq = 0;
  };
  Reader* reader = TakeReader();
  sqlite3_stmt* const* statements = reader->standing[kind == ListKind::VerifiedOnly ? 1 : 0];
  std::string error;
  std::optional<Standing> standing;
  // Runs one statement bound to the player's row; false on an error.
  auto run = [&](sqlite3_stmt* statement, std::int64_t score, long long seq, auto&& row) {
    sqlite3_bind_int(statement, 1, level);
    if (statement == statements[OWN_ROW]) {
      sqlite3_bind_text(statement, 2, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    } else {
      // Not all of these statements use four parameters. Binding one that a statement lacks
      // returns an error code, which is ignored, and changes nothing.
      sqlite3_bind_int64(statement, 2, score);
      sqlite3_bind_int64(statement, 3, seq);
      sqlite3_bind_int(statement, 4, reach);
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(reader->db);
    sqlite3_clear_bindings(statement);
    sqlite3_reset(statement);
    // The message stays set after a failure, so the chained calls below stop at the first one that
    // fails.
    return error.empty();
  };
  if (sqlite3_step(reader->begin) != SQLITE_DONE) error = sqlite3_errmsg(reader->db);
  sqlite3_reset(reader->begin);
  std::int64_t score = 0;
  long long seq = 0;
  bool found = false;
  if (error.empty() && run(statements[OWN_ROW], 0, 0, [&](sqlite3_stmt* st) {
        found = true;
        score = sqlite3_column_int64(st, 0);
        seq = sqlite3_column_int64(st, 1);
      }) && found) {
    Standing s;
    s.score = score;
    std::int64_t higher = 0, earlier = 0;
    std::vector<Row> above, below;
    auto rows = [](std::vector<Row>& into) {
      return [&into](sqlite3_stmt* st) {
        into.push_back(Row{RankEntry{Text(st, 0), sqlite3_column_int64(st, 1)}, sqlite3_column_int64(st, 2)});
      };
    };
    if (run(statements[HIGHER_AND_ALL], score, seq,
            [&](sqlite3_stmt* st) {
              higher = sqlite3_column_int64(st, 0);
              s.of = sqlite3_column_int64(st, 1);
            }) &&
        run(statements[EARLIER_TIES], score, seq, [&](sqlite3_stmt* st) { earlier = sqlite3_column_int64(st, 0); }) &&
        run(statements[ABOVE], score, seq, rows(above)) && run(statements[BELOW], score, seq, rows(below))) {
      // Each walk gave up to `reach` ties and up to `reach` others: the nearest `reach` in place order.
      auto placeOrder = [](const Row& a, const Row& b) {
        return a.entry.score != b.entry.score ? a.entry.score > b.entry.score : a.seq < b.seq;
      };
      std::sort(above.begin(), above.end(), placeOrder);
      std::sort(below.begin(), below.end(), placeOrder);
      // In place order the nearest rows above stand at the end, so the surplus is cut from the
      // front. With reach 2, two higher scores and two earlier ties, the two ties remain. Below
      // the player the nearest come first and the tail is cut.
      if (above.size() > static_cast<std::size_t>(reach)) above.erase(above.begin(), above.end() - reach);
      if (below.size() > static_cast<std::size_t>(reach)) below.resize(static_cast<std::size_t>(reach));
      // Seven players with higher scores and two earlier ties give rank 10; with three rows kept
      // above, the list in around starts at rank 7.
      s.rank = higher + earlier + 1;
      s.firstRank = s.rank - static_cast<std::int64_t>(above.size());
      for (Row& row : above) s.around.push_back(std::move(row.entry));
      s.around.push_back(RankEntry{id, score});
      for (Row& row : below) s.around.push_back(std::move(row.entry));
      standing = std::move(s);
    }
  }
  // Ends the transaction after an error as well, so the connection does not return to the pool
  // with its snapshot open.
  sqlite3_step(reader->end);
  sqlite3_reset(reader->end);
  GiveBackReader(reader);
  if (!error.empty()) throw StoreError("sqlite: standing: " + error);
  return standing;
}

// Newest first and at most KEPT_UPLOADS, so an older upload that is still pending can exist
// without being listed.
std::vector<UploadRecord> SqliteRankStore::Uploads(const std::string& id) {
  std::vector<UploadRecord> records;
  ReadRows(
      &Reader::uploads,
      [&](sqlite3_stmt* statement) {
        sqlite3_bind_text(statement, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        sqlite3_bind_int(statement, 2, KEPT_UPLOADS);
      },
      [&](sqlite3_stmt* statement) {
        UploadRecord record;
        record.upload = sqlite3_column_int64(statement, 0);
        // Submission takes id, score, level, while the query returns the level before the score,
        // hence column 2 ahead of column 1.
        record.submission = Submission{id, sqlite3_column_int64(statement, 2), sqlite3_column_int(statement, 1)};
        record.status = StatusOf(Text(statement, 3));
        record.reason = Text(statement, 4);
        records.push_back(std::move(record));
      },
      "uploads");
  return records;
}

// Gives the uploads still waiting, in order of their numbers. They live in the file, so those left
// by an earlier run are included.
std::vector<ReplayJob> SqliteRankStore::PendingJobs() {
  std::vector<ReplayJob> jobs;
  ReadRows(
      &Reader::pending, [](sqlite3_stmt*) {},
      [&](sqlite3_stmt* statement) {
        ReplayJob job;
        job.upload = sqlite3_column_int64(statement, 0);
        job.submission = Submission{Text(statement, 2), sqlite3_column_int64(statement, 3), sqlite3_column_int(statement, 1)};
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 4));
        job.proof.assign(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 4)));
        jobs.push_back(std::move(job));
      },
      "pending uploads");
  return jobs;
}

// Keeps only a record; neither the lists nor the tickets change.
std::int64_t SqliteRankStore::SubmitNotNeeded(const Submission& submission) {
  return Queue(Pending{.op = Op::SubmitNotNeeded, .submission = submission});
}

// The expiry travels in the upload field, where Apply reads it for this operation. False means the
// nonce was recorded before.
bool SqliteRankStore::UseTicket(const std::string& nonce, std::int64_t expires) {
  return Queue(Pending{.op = Op::UseTicket, .text = nonce, .upload = expires}) != 0;
}

// With a hash, the first claim binds the id to it and later ones succeed only with the same hash.
// With an empty hash nothing is stored, and the answer is true only while the id has no key.
bool SqliteRankStore::ClaimKey(const std::string& id, const std::string& keyHash) {
  if (!keyHash.empty()) return Queue(Pending{.op = Op::ClaimKey, .submission = Submission{id, 0, 0}, .text = keyHash}) != 0;
  // No key: a read, so the plain three-field upload costs no write.
  bool known = false;
  ReadRows(
      &Reader::keyOf,
      [&](sqlite3_stmt* statement) { sqlite3_bind_text(statement, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC); },
      [&](sqlite3_stmt*) { known = true; }, "key of");
  return !known;
}

// Level and id form the primary key, so there is at most one row; without one the result is empty.
std::optional<std::int64_t> SqliteRankStore::VerifiedBest(const std::string& id, int level) {
  std::optional<std::int64_t> best;
  ReadRows(
      &Reader::verifiedBest,
      [&](sqlite3_stmt* statement) {
        sqlite3_bind_int(statement, 1, level);
        sqlite3_bind_text(statement, 2, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
      },
      [&](sqlite3_stmt* statement) { best = sqlite3_column_int64(statement, 0); }, "verified best");
  return best;
}

// The counterpart of StatusOf: the four texts that Apply stores must read the same in both, and
// "unverified" is the fallback in either direction.
const char* StatusName(UploadStatus status) {
  switch (status) {
    case UploadStatus::Unverified: return "unverified";
    case UploadStatus::Pending: return "pending";
    case UploadStatus::Verified: return "verified";
    case UploadStatus::Rejected: return "rejected";
    case UploadStatus::NotNeeded: return "not needed";
  }
  return "unverified";
}

}  // namespace orbit::server
