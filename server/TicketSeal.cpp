/*
 * Turns tickets into text that carries its own proof of origin, and back. Fresh draws the random
 * parts, Seal joins the fields with dots and appends their MAC, and Open recomputes that MAC
 * before it reads any field. The key is loaded or made once by LoadOrMakeKey and handed to the
 * constructor; tickets sealed under another key do not open. Failures of the system or the crypto
 * library throw, while a bad ticket is just an empty result.
 */
#include "TicketSeal.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "RankInput.h"

namespace orbit::server {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(DIGITS[bytes[i] >> 4]);
    out.push_back(DIGITS[bytes[i] & 15]);
  }
  return out;
}

std::string RandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(size)) != 1)
    throw std::runtime_error("no random bytes from the system");
  return bytes;
}

// Capitals are refused, as Hex writes only small letters.
bool IsHex(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Empty parts are kept: "a..b" gives three parts and an empty text gives one, so a doubled dot
// still counts in Open's check for six.
std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(at, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

TicketSeal::TicketSeal(std::string key) : key_(std::move(key)) {
  if (key_.size() < KEY_BYTES) throw std::runtime_error("ticket key shorter than " + std::to_string(KEY_BYTES) + " bytes");
}

std::string TicketSeal::LoadOrMakeKey(const std::filesystem::path& file) {
  // O_EXCL: two front-ends starting at once on one folder end with one key, not two.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    std::string key = RandomBytes(KEY_BYTES);
    std::string text = Hex(reinterpret_cast<const unsigned char*>(key.data()), key.size()) + "\n";
    // A short write counts as failure, and fsync must succeed before the key is used, or tickets
    // could be sealed under a key that a power cut then loses.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
      // A partial file left behind would be taken for an existing key at the next start, since
      // O_EXCL makes no second one.
      std::filesystem::remove(file);
      throw std::runtime_error("cannot write the ticket key " + file.string());
    }
  } else if (errno != EEXIST) {
    throw std::runtime_error("cannot make the ticket key " + file.string() + ": " + std::strerror(errno));
  }
  // Read back even by the process that just wrote it, so all front-ends on one folder seal with
  // the same text. The key stays in that form: 32 random bytes become 64 hex characters and are
  // used undecoded. Decoding them would change the MACs and void tickets already handed out.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the ticket key " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  std::string key = text.str();
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
  // A new file may still be being written by the front-end that made it.
  if (key.size() < KEY_BYTES) throw std::runtime_error("the ticket key " + file.string() + " is too short");
  return key;
}

GameTicket TicketSeal::Fresh(std::string id, int level, std::int64_t now) {
  // Four bytes fill the 32-bit seed, the first one highest: 1, 2, 3, 4 gives 0x01020304.
  std::string seed = RandomBytes(4);
  std::string nonce = RandomBytes(16);
  GameTicket ticket;
  ticket.id = std::move(id);
  ticket.level = level;
  // Seed 0 means "none" to the game.
  for (unsigned char c : seed) ticket.seed = ticket.seed << 8 | c;
  if (ticket.seed == 0) ticket.seed = 1;
  ticket.issued = now;
  ticket.nonce = Hex(reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size());
  return ticket;
}

std::string TicketSeal::Mac(std::string_view text) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(text.data()),
            text.size(), mac, &size))
    throw std::runtime_error("HMAC failed");
  return Hex(mac, size);
}

std::string TicketSeal::Seal(const GameTicket& t) const {
  // The MAC covers the "t1" tag too, and Open expects these six parts in this order.
  std::string body = "t1." + t.id + "." + std::to_string(t.level) + "." + std::to_string(t.seed) + "." +
                     std::to_string(t.issued) + "." + t.nonce;
  return body + "." + Mac(body);
}

std::optional<GameTicket> TicketSeal::Open(std::string_view text) const {
  std::size_t lastDot = text.rfind('.');
  if (lastDot == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(0, lastDot);
  std::string_view mac = text.substr(lastDot + 1);
  // The comparison below reads 64 bytes from both sides, so the length must be settled first.
  if (!IsHex(mac, 2 * SHA256_DIGEST_LENGTH)) return std::nullopt;
  std::string expected = Mac(body);
  // CRYPTO_memcmp takes the same time wherever the texts differ, so timing does not tell how much
  // of a MAC is right.
  if (CRYPTO_memcmp(expected.data(), mac.data(), expected.size()) != 0) return std::nullopt;
  // Sealed by us, so well formed; read carefully all the same.
  std::vector<std::string_view> parts = Split(body, '.');
  if (parts.size() != 6 || parts[0] != "t1" || !IsPlayerId(parts[1]) || !IsHex(parts[5], 32)) return std::nullopt;
  auto level = ParseDecimal(parts[2], RankLimits::MIN_LEVEL, RankLimits::MAX_LEVEL);
  auto seed = ParseDecimal(parts[3], 0, UINT32_MAX);
  // Half the range leaves room for ExpiryOf to add a ticket's life without overflow.
  auto issued = ParseDecimal(parts[4], 0, INT64_MAX / 2);
  if (!level || !seed || !issued) return std::nullopt;
  return GameTicket{std::string(parts[1]), static_cast<int>(*level), static_cast<std::uint32_t>(*seed), *issued,
                    std::string(parts[5])};
}

std::string TicketSeal::KeyHash(std::string_view key) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  return Hex(digest, sizeof digest);
}

}  // namespace orbit::server
