#pragma once

// An address block, "10.0.0.0/8", "::1/128", or a lone address (all of its bits).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbit::server {

class Cidr {
 public:
  static std::optional<Cidr> Parse(std::string_view text);
  // "A,B,C"; empty text gives an empty list; one bad entry fails the whole list.
  static std::optional<std::vector<Cidr>> ParseList(std::string_view text);

  // `address` in text; false for text that is no address. IPv4-mapped IPv6 counts as IPv4.
  bool Contains(std::string_view address) const;

 private:
  bool v6_ = false;
  std::array<unsigned char, 16> bytes_{};
  int prefix_ = 0;
};

// The address as 16 bytes (IPv4 mapped) and whether it was IPv4; nullopt when not an address.
struct ParsedAddress {
  std::array<unsigned char, 16> bytes{};
  bool v4 = false;
};
std::optional<ParsedAddress> ParseAddress(std::string_view text);

// "::ffff:1.2.3.4" as "1.2.3.4"; anything else as it is.
std::string PlainAddress(std::string_view text);

// The client behind a chain of proxies: `peer` unless it is trusted, else the rightmost hop
// of X-Forwarded-For (`forwardedFor`, every such header joined by commas) that is not
// trusted. A hop that is no address ends the walk at the last good one.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor, const std::vector<Cidr>& trusted);

bool IsTrusted(std::string_view address, const std::vector<Cidr>& trusted);

}  // namespace orbit::server
