#pragma once
// The interface of the rank stores (SQLite, Redis): rank rows, uploads and their replay status.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbit::server {

// One row of a level's rank list.
struct RankEntry {
  std::string id;
  std::int64_t score = 0;
};

// A player's place on a level's board: 1-based rank among `of` players, and the entries
// around it in place order, the player's own among them.
struct Standing {
  std::int64_t rank = 0;
  std::int64_t of = 0;
  std::int64_t score = 0;
  std::int64_t firstRank = 0;  // the rank of around[0]
  std::vector<RankEntry> around;
};

// A validated upload.
struct Submission {
  std::string id;
  std::int64_t score = 0;
  int level = 0;
};

// Where an upload stands. Pending: its proof waits for a replay; it ranks in the default
// list meanwhile. Unverified: it came without a proof.
// NotNeeded: its proof was not replayed, the score being no better than the player's
// verified best; it changed nothing.
enum class UploadStatus { Unverified, Pending, Verified, Rejected, NotNeeded };

const char* StatusName(UploadStatus status);

// One upload as kept for the player (the last few per player).
struct UploadRecord {
  std::int64_t upload = 0;  // its number
  Submission submission;
  UploadStatus status = UploadStatus::Unverified;
  std::string reason;  // why it was rejected
};

// A proof still to be replayed.
struct ReplayJob {
  std::int64_t upload = 0;
  Submission submission;
  std::string proof;  // the record's bytes
  std::string address;  // the uploader's address, for a fair share of the workers
};

// Which entries a rank list serves: everything not rejected, or verified scores only.
enum class ListKind { Default, VerifiedOnly };

// The store could not do its job (connection lost, disk full); the request gets a 503. what()
// is for the server's log; reason() is the plain text the client is sent.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& detail, std::string reason = "store unavailable")
      : std::runtime_error(detail), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Where the rank lists live. Implementations are safe to call from many threads at once.
// Order within a level: higher score first; equal scores keep the order of first arrival.
class RankStore {
 public:
  virtual ~RankStore() = default;

  // Keeps the player's best score for the level: a lower or equal score changes nothing.
  // Returns true when the stored best changed. Returns only once the change is durable.
  virtual bool Submit(const Submission& submission) = 0;

  // An upload with a proof: kept as pending and ranked in the default list at once, until
  // Resolve. Returns its number. A store that carries the replay jobs itself (Redis) queues
  // the job in the same step.
  virtual std::int64_t SubmitPending(const Submission& submission, const std::string& proof) = 0;
  // The same for an upload on a game ticket: the ticket's nonce is marked used (kept until
  // `expires`, Unix seconds) in the same step, so an upload refused for want of room leaves
  // its ticket unused for the player's retry. None, and nothing kept, when it was used already.
  // `address`: the uploader's, for a store that shares its own queue fairly (Redis).
  virtual std::optional<std::int64_t> SubmitTicketed(const Submission& submission, const std::string& proof,
                                                     const std::string& nonce, std::int64_t expires,
                                                     const std::string& address) = 0;
  // An upload refused before any replay (its proof is of another version); never ranked.
  virtual std::int64_t SubmitRejected(const Submission& submission, const std::string& reason) = 0;
  // The replay's verdict. Verified: the score enters the verified list. Rejected: the
  // player's default entry goes back to the best of what was not rejected. A second verdict
  // on the same upload changes nothing.
  virtual void Resolve(std::int64_t upload, bool verified, const std::string& reason) = 0;
  // Pending uploads with their proofs, oldest first (for a restart to queue them again).
  virtual std::vector<ReplayJob> PendingJobs() = 0;
  // The player's last uploads, newest first.
  virtual std::vector<UploadRecord> Uploads(const std::string& id) = 0;
  // An upload with a proof that needs no replay: kept as "not needed", never ranked.
  virtual std::int64_t SubmitNotNeeded(const Submission& submission) = 0;
  // The player's best verified score of the level; none before the first.
  virtual std::optional<std::int64_t> VerifiedBest(const std::string& id, int level) = 0;

  // Marks a ticket's nonce used, kept until `expires` (Unix seconds); false when it was
  // used already. Atomic across every server sharing the store.
  virtual bool UseTicket(const std::string& nonce, std::int64_t expires) = 0;
  // The install key check of an id. The first key hash seen for an id is kept for good; from
  // then on only that hash passes. An id never seen with a key passes without one (empty).
  virtual bool ClaimKey(const std::string& id, const std::string& keyHash) = 0;
  // ClaimKey, then Submit when the key holds: none when it does not (nothing kept), else what
  // Submit returns. A store may fold both into one round trip.
  virtual std::optional<bool> SubmitWithKey(const Submission& submission, const std::string& keyHash) {
    if (!ClaimKey(submission.id, keyHash)) return std::nullopt;
    return Submit(submission);
  }

  // The best `count` entries of the level in place order.
  virtual std::vector<RankEntry> TopOf(int level, int count, ListKind kind) = 0;
  std::vector<RankEntry> Top(int level, int count) { return TopOf(level, count, ListKind::Default); }
  // The player's place in the same order as TopOf, with up to `reach` entries above and below;
  // none when the player is not on the board. Read as one consistent view of the board.
  virtual std::optional<Standing> StandingOf(const std::string& id, int level, int reach, ListKind kind) = 0;

  // Uploads kept per player; older ones that are no longer pending are dropped.
  static constexpr int KEPT_UPLOADS = 20;
  // Jobs a shared replay queue holds at most: with no worker running anywhere it would grow
  // without end. Past it an upload with a proof gets a 503.
  static constexpr int MAX_WAITING_REPLAYS = 10000;
  // Proof bytes such a queue holds at most, for the same reason.
  static constexpr long long MAX_WAITING_PROOF_BYTES = 256LL << 20;
  // The client's reason when either is full.
  static constexpr const char* QUEUE_FULL = "too many replays waiting";
  static constexpr const char* ADDRESS_FULL = "too many replays waiting from this address";
  // A shared queue's fair shares: waiting jobs per player of an address (past it the oldest
  // gives way to the newest) and per address.
  static constexpr int MAX_WAITING_PER_PLAYER = 3;
  static constexpr int MAX_WAITING_PER_ADDRESS = 100;
  // The verdict on a job that gave way to a newer one of its player.
  static constexpr const char* REPLACED = "replaced by a newer upload of the player";
};

}  // namespace orbit::server
