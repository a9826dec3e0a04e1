/*
 * Turns bytes into base64url text and back, without padding. Both directions work in groups of 24
 * bits, four characters to three bytes, and then treat a short tail by its own rule. The decoder
 * gives no value at the first thing it can't accept, so a caller never sees partly decoded bytes.
 */
#include "Base64Url.h"

#include <array>
#include <cstdint>

namespace orbit::server {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of ALPHABET, indexed by the unsigned value of a character. An entry of -1 marks a
// character outside the alphabet, which is why the entries are signed.
constexpr std::array<std::int8_t, 256> DecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < ALPHABET.size(); ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
  return table;
}

}  // namespace

std::string EncodeBase64Url(std::string_view bytes) {
  std::string out;
  out.reserve(Base64UrlLength(bytes.size()));
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                         static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(ALPHABET[(bits >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One byte left over makes two characters, two make three. The byte 65 ("A") gives the values 16
  // and 16, so "QQ".
  if (rest > 0) {
    std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out.push_back(ALPHABET[(bits >> 18) & 63]);
    out.push_back(ALPHABET[(bits >> 12) & 63]);
    if (rest == 2) out.push_back(ALPHABET[(bits >> 6) & 63]);
  }
  return out;
}

std::optional<std::string> DecodeBase64Url(std::string_view text) {
  static constexpr auto TABLE = DecodeTable();
  // A single character left after the groups of four holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    std::int8_t v = TABLE[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>(bits >> 16));
      out.push_back(static_cast<char>(bits >> 8));
      out.push_back(static_cast<char>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A tail of 2 or 3 characters carries 1 or 2 bytes; the bits past them must be zero.
  if (count == 2) {
    // Two characters hold 12 bits, of which 8 are used. "QQ" gives 1040, whose low four bits are
    // zero, and 1040 >> 4 is 65. "QR" gives 1041 and is refused, so two texts can't stand for the
    // same bytes.
    if (bits & 0xf) return std::nullopt;
    out.push_back(static_cast<char>(bits >> 4));
  } else if (count == 3) {
    if (bits & 0x3) return std::nullopt;
    out.push_back(static_cast<char>(bits >> 10));
    out.push_back(static_cast<char>(bits >> 2));
  }
  return out;
}

}  // namespace orbit::server
