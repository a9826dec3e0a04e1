/*
 * Parses addresses and address blocks, and uses them to decide which address a proxied request
 * came from. Both families are held as 16 bytes, so a block test is one comparison of leading
 * bits. ClientAddress asks IsTrusted about the peer and then about each forwarded hop, and
 * IsTrusted asks each block in turn.
 */
#include "Cidr.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace orbit::server {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<ParsedAddress> ParseAddress(std::string_view text) {
  text = Trimmed(text);
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  // inet_pton reads up to a NUL: "1.2.3.4\0junk" must not pass as 1.2.3.4.
  if (text.find_first_not_of("0123456789abcdefABCDEF.:") != std::string_view::npos) return std::nullopt;
  std::string copy(text);
  ParsedAddress parsed;
  unsigned char v4[4];
  if (inet_pton(AF_INET, copy.c_str(), v4) == 1) {
    // IPv4 goes into the last four bytes behind ten zeros and two 0xff, the form a mapped IPv6
    // address parses to, so both spellings compare equal.
    parsed.bytes[10] = parsed.bytes[11] = 0xff;
    std::memcpy(parsed.bytes.data() + 12, v4, 4);
    parsed.v4 = true;
    return parsed;
  }
  if (inet_pton(AF_INET6, copy.c_str(), parsed.bytes.data()) != 1) return std::nullopt;
  static constexpr unsigned char MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  parsed.v4 = std::memcmp(parsed.bytes.data(), MAPPED, 12) == 0;
  return parsed;
}

std::string PlainAddress(std::string_view text) {
  // Only a truly mapped address: "::ffff:1f:1.2.3.4" parses too, and is no IPv4 one.
  auto parsed = text.starts_with("::ffff:") ? ParseAddress(text) : std::nullopt;
  if (!parsed || !parsed->v4) return std::string(text);
  char out[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, parsed->bytes.data() + 12, out, sizeof out);
  return out;
}

std::optional<Cidr> Cidr::Parse(std::string_view text) {
  text = Trimmed(text);
  std::size_t slash = text.find('/');
  auto address = ParseAddress(text.substr(0, slash));
  if (!address) return std::nullopt;
  Cidr cidr;
  cidr.v6_ = !address->v4;
  cidr.bytes_ = address->bytes;
  int maxPrefix = address->v4 ? 32 : 128;
  cidr.prefix_ = maxPrefix;
  if (slash != std::string_view::npos) {
    std::string_view bits = text.substr(slash + 1);
    auto [end, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), cidr.prefix_);
    if (bits.empty() || ec != std::errc() || end != bits.data() + bits.size() || cidr.prefix_ < 0 ||
        cidr.prefix_ > maxPrefix) {
      return std::nullopt;
    }
  }
  // IPv4 bits sit behind 96 fixed ones, so /8 becomes 104. The range check came before this, so a
  // mapped address also takes a prefix of 0 to 32.
  if (address->v4) cidr.prefix_ += 96;
  return cidr;
}

std::optional<std::vector<Cidr>> Cidr::ParseList(std::string_view text) {
  std::vector<Cidr> list;
  // A trailing comma is accepted, as only empty text is left after it; an empty entry before or
  // between others fails the list.
  while (!Trimmed(text).empty()) {
    std::size_t comma = text.find(',');
    auto cidr = Parse(text.substr(0, comma));
    if (!cidr) return std::nullopt;
    list.push_back(*cidr);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return list;
}

bool Cidr::Contains(std::string_view address) const {
  auto parsed = ParseAddress(address);
  // An IPv6 block never holds an IPv4 address, however short its prefix.
  if (!parsed || parsed->v4 == v6_) return false;
  int full = prefix_ / 8;
  if (std::memcmp(parsed->bytes.data(), bytes_.data(), static_cast<std::size_t>(full)) != 0) return false;
  int rest = prefix_ % 8;
  // A prefix of 128 gives 16 whole bytes, so returning here also keeps the index below inside the
  // array.
  if (rest == 0) return true;
  // An IPv4 /12 is stored as 108: 13 whole bytes and 4 bits, mask 0xf0. If the block's next byte
  // is 16, then 20 matches and 32 does not.
  auto mask = static_cast<unsigned char>(0xff << (8 - rest));
  return (parsed->bytes[static_cast<std::size_t>(full)] & mask) == (bytes_[static_cast<std::size_t>(full)] & mask);
}

bool IsTrusted(std::string_view address, const std::vector<Cidr>& trusted) {
  for (const Cidr& cidr : trusted) {
    if (cidr.Contains(address)) return true;
  }
  return false;
}

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor, const std::vector<Cidr>& trusted) {
  if (forwardedFor.empty() || !IsTrusted(peer, trusted)) return peer;
  std::string client = peer;
  // Walks from the right, where the nearest proxy appended its entry. For "A, B, C" with only C
  // trusted, B is returned and A, which the client may have made up, is not read. If all are
  // trusted, the leftmost is returned.
  while (!forwardedFor.empty()) {
    std::size_t comma = forwardedFor.rfind(',');
    std::string_view hop = Trimmed(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
    if (!ParseAddress(hop)) break;
    client = PlainAddress(hop);
    if (!IsTrusted(hop, trusted)) break;
    if (comma == std::string_view::npos) break;
    forwardedFor = forwardedFor.substr(0, comma);
  }
  return client;
}

}  // namespace orbit::server
