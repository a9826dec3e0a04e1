#pragma once
// The SQLite rank store, the default: one file in the data folder.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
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
  std::int64_t SubmitPending(const Submission& submission, const std::string& proof) override;
  // One transaction: the ticket marked used and the upload kept.
  std::optional<std::int64_t> SubmitTicketed(const Submission& submission, const std::string& proof,
                                             const std::string& nonce, std::int64_t expires,
                                             const std::string& address) override;
  std::int64_t SubmitRejected(const Submission& submission, const std::string& reason) override;
  void Resolve(std::int64_t upload, bool verified, const std::string& reason) override;
  std::vector<ReplayJob> PendingJobs() override;
  std::vector<UploadRecord> Uploads(const std::string& id) override;
  std::vector<RankEntry> TopOf(int level, int count, ListKind kind) override;
  // One read transaction: the player's row, the counts per higher score, the earlier ties and
  // two index walks out from the player's place.
  std::optional<Standing> StandingOf(const std::string& id, int level, int reach, ListKind kind) override;
  std::int64_t SubmitNotNeeded(const Submission& submission) override;
  std::optional<std::int64_t> VerifiedBest(const std::string& id, int level) override;
  bool UseTicket(const std::string& nonce, std::int64_t expires) override;
  bool ClaimKey(const std::string& id, const std::string& keyHash) override;

 private:
  enum class Op { Submit, SubmitPending, SubmitRejected, Resolve, SubmitNotNeeded, UseTicket, ClaimKey };
  struct Pending {
    Op op = Op::Submit;
    Submission submission;
    std::string text;  // the proof, or the reason
    std::string ticket;  // a ticketed upload's nonce, spent with it
    std::int64_t ticketExpires = 0;
    std::int64_t upload = 0;
    bool verified = false;
    std::promise<std::int64_t> done;
  };
  struct Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* topVerified = nullptr;
    sqlite3_stmt* uploads = nullptr;
    sqlite3_stmt* pending = nullptr;
    sqlite3_stmt* verifiedBest = nullptr;
    sqlite3_stmt* keyOf = nullptr;
    // Per list (default, verified): see StandingStatement.
    sqlite3_stmt* standing[2][5] = {};
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* end = nullptr;
    std::vector<sqlite3_stmt*> All() const;
  };

  void WriterLoop();
  void CheckpointLoop();
  std::int64_t Queue(Pending pending);
  std::vector<sqlite3_stmt*> WriterStatements() const;
  template <class Row>
  void ReadRows(sqlite3_stmt* Reader::*which, const std::function<void(sqlite3_stmt*)>& bind, Row&& row,
                const char* what);
  void CommitBatch(std::vector<Pending>& batch);
  std::int64_t Apply(Pending& pending, long long seq);
  // Marks a nonce used until `expires`, dropping those past theirs; false when used already.
  bool MarkTicket(const std::string& nonce, std::int64_t expires);
  std::int64_t InsertUpload(const Submission& s, const char* status, const std::string& reason,
                            const std::string* proof, long long seq);
  Reader* TakeReader();
  void GiveBackReader(Reader* reader);

  std::filesystem::path file_;
  sqlite3* writer_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* upsertAccepted_ = nullptr;
  sqlite3_stmt* upsertVerified_ = nullptr;
  sqlite3_stmt* insertUpload_ = nullptr;
  sqlite3_stmt* findUpload_ = nullptr;
  sqlite3_stmt* settleUpload_ = nullptr;
  sqlite3_stmt* dropEntry_ = nullptr;
  sqlite3_stmt* restoreEntry_ = nullptr;
  sqlite3_stmt* trimUploads_ = nullptr;
  sqlite3_stmt* useTicket_ = nullptr;
  sqlite3_stmt* purgeTickets_ = nullptr;
  sqlite3_stmt* claimKey_ = nullptr;
  sqlite3_stmt* findKey_ = nullptr;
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
