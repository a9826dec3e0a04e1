#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbit::server {

// One row of a level's rank list.
struct RankEntry {
  std::string id;
  std::int64_t score = 0;
};

// A validated upload.
struct Submission {
  std::string id;
  std::int64_t score = 0;
  int level = 0;
};

// The store could not do its job (connection lost, disk full); the request gets a 503.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the rank lists live. Implementations are safe to call from many threads at once.
// Order within a level: higher score first; equal scores keep the order of first arrival.
class RankStore {
 public:
  virtual ~RankStore() = default;

  // Keeps the player's best score for the level: a lower or equal score changes nothing.
  // Returns true when the stored best changed. Returns only once the change is durable.
  virtual bool Submit(const Submission& submission) = 0;

  // The best `count` entries of the level in place order.
  virtual std::vector<RankEntry> Top(int level, int count) = 0;
};

}  // namespace orbit::server
