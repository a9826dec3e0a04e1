#include "http/Cidr.h"

#include <gtest/gtest.h>

namespace orbit::server {
namespace {

TEST(Cidr, ParsesBlocksAndMatchesTheirAddresses) {
  struct Case {
    const char* block;
    const char* address;
    bool inside;
  };
  const std::vector<Case> cases = {
      {"10.0.0.0/8", "10.255.1.2", true},      {"10.0.0.0/8", "11.0.0.1", false},
      {"192.168.4.0/22", "192.168.7.255", true}, {"192.168.4.0/22", "192.168.8.0", false},
      {"127.0.0.1", "127.0.0.1", true},        {"127.0.0.1", "127.0.0.2", false},
      {"0.0.0.0/0", "203.0.113.9", true},      {"10.0.0.0/8", "::ffff:10.1.1.1", true},
      {"2001:db8::/32", "2001:db8:ffff::1", true}, {"2001:db8::/32", "2001:db9::1", false},
      {"::/0", "10.0.0.1", false},             {"10.0.0.0/8", "not an address", false},
  };
  for (const Case& c : cases) {
    auto cidr = Cidr::Parse(c.block);
    ASSERT_TRUE(cidr) << c.block;
    EXPECT_EQ(cidr->Contains(c.address), c.inside) << c.block << " " << c.address;
  }
  for (const char* bad : {"10.0.0.0/33", "10.0.0.0/", "10.0.0/8", "::1/129", "x", "", "10.0.0.0/8x"}) {
    EXPECT_FALSE(Cidr::Parse(bad)) << bad;
  }
  EXPECT_EQ(Cidr::ParseList("10.0.0.0/8, 127.0.0.1")->size(), 2u);
  EXPECT_FALSE(Cidr::ParseList("10.0.0.0/8,bad"));
}

TEST(Cidr, TheClientIsTheRightmostHopNotTrusted) {
  const auto trusted = *Cidr::ParseList("10.0.0.0/8,127.0.0.1");
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* client;
  };
  const std::vector<Case> cases = {
      {"203.0.113.1", "198.51.100.7", "203.0.113.1"},        // an untrusted peer forwards nothing
      {"10.0.0.5", "", "10.0.0.5"},                           // a proxy's own request
      {"10.0.0.5", "198.51.100.7", "198.51.100.7"},
      {"10.0.0.5", "1.1.1.1, 198.51.100.7", "198.51.100.7"},  // what the client wrote itself is left of it
      {"10.0.0.5", "198.51.100.7, 10.0.0.9", "198.51.100.7"},  // through two proxies
      {"127.0.0.1", "10.0.0.1,10.0.0.2", "10.0.0.1"},         // every hop trusted: the first
      {"10.0.0.5", "198.51.100.7, junk", "10.0.0.5"},         // a hop that is no address ends the walk
      {"10.0.0.5", " ::ffff:198.51.100.8 ", "198.51.100.8"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClientAddress(c.peer, c.forwarded, trusted), c.client) << c.forwarded;
  // The address parser stops at a NUL; what follows one must not ride along as the client.
  EXPECT_EQ(ClientAddress("10.0.0.5", std::string("198.51.100.7\0junk", 17), trusted), "10.0.0.5");
  EXPECT_FALSE(ParseAddress(std::string("::ffff:1\0\0" "0.0.2", 13)));
  // Only a mapped address loses its prefix.
  EXPECT_EQ(PlainAddress("::ffff:1f:1.169.1.1"), "::ffff:1f:1.169.1.1");
  EXPECT_EQ(PlainAddress("::ffff:0a00:0001"), "10.0.0.1");
}

}  // namespace
}  // namespace orbit::server
