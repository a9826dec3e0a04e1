#pragma once
// Game tickets: what the server hands a game before it begins (the seed to play, for whom,
// for which level, when, and a nonce that makes it one of a kind), sealed with an
// HMAC-SHA256 under the server's key so the record that carries it back cannot have chosen
// any of it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orbit::server {

struct GameTicket {
  std::string id;
  int level = 0;
  std::uint32_t seed = 0;
  std::int64_t issued = 0;  // Unix seconds
  std::string nonce;        // 32 hex digits
};

class TicketSeal {
 public:
  static constexpr std::size_t KEY_BYTES = 32;

  explicit TicketSeal(std::string key);

  // The key kept in `file`; a fresh random one is written there (mode 0600) when the file
  // does not exist yet. Throws std::runtime_error on a file it cannot read or make, or one
  // too short to be a key.
  static std::string LoadOrMakeKey(const std::filesystem::path& file);

  // A new ticket with a random seed and nonce.
  static GameTicket Fresh(std::string id, int level, std::int64_t now);

  // "t1.ID.LEVEL.SEED.ISSUED.NONCE.MAC", MAC in hex over everything before it.
  std::string Seal(const GameTicket& ticket) const;
  // The ticket when the text is one of ours, sealed under this key; none otherwise.
  std::optional<GameTicket> Open(std::string_view text) const;

  // SHA-256 of a player's install key, in hex: what the store keeps instead of the key.
  static std::string KeyHash(std::string_view key);

 private:
  std::string Mac(std::string_view text) const;

  std::string key_;
};

}  // namespace orbit::server
