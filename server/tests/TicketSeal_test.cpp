/*
 * Checks the round trip of a game ticket, from a fresh one through its sealed text and back, and
 * the key file behind the seal. Text that was altered or sealed under another key must open to
 * nothing, while a key that is too short or a file that can't be made must throw.
 */
#include "TicketSeal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/ChildProcess.h"

namespace orbit::server {
namespace {

const std::string KEY(32, 'k');

TEST(TicketSeal, OpensOnlyWhatItSealedUnchanged) {
  TicketSeal seal(KEY);
  GameTicket ticket = TicketSeal::Fresh("2027_01_03_13_38_54_4821", 1, 1798989447);
  EXPECT_NE(ticket.seed, 0u);
  EXPECT_EQ(ticket.nonce.size(), 32u);
  // Equal arguments must still give different nonces.
  EXPECT_NE(TicketSeal::Fresh("1", 1, 0).nonce, TicketSeal::Fresh("1", 1, 0).nonce);
  const std::string text = seal.Seal(ticket);
  std::optional<GameTicket> opened = seal.Open(text);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->id, ticket.id);
  EXPECT_EQ(opened->level, 1);
  EXPECT_EQ(opened->seed, ticket.seed);
  EXPECT_EQ(opened->issued, ticket.issued);
  EXPECT_EQ(opened->nonce, ticket.nonce);

  // Each field changed by the holder, and the whole under another key.
  std::string otherId = text;
  // Swaps the id for one of equal length and leaves the rest as it was; this needs the id to stand
  // readable in the text.
  otherId.replace(otherId.find(ticket.id), ticket.id.size(), "2027_01_03_13_38_54_4822");
  std::string otherSeed = seal.Seal(GameTicket{ticket.id, 1, ticket.seed + 1, ticket.issued, ticket.nonce});
  // Joins a well-formed body with seed + 1 to the original's part after the last dot.
  otherSeed = otherSeed.substr(0, otherSeed.rfind('.')) + text.substr(text.rfind('.'));
  for (const std::string& bad : {otherId, otherSeed, text.substr(0, text.size() - 1), std::string("t1"), std::string()}) {
    EXPECT_FALSE(seal.Open(bad)) << bad;
  }
  EXPECT_FALSE(TicketSeal(std::string(32, 'x')).Open(text));
  EXPECT_THROW(TicketSeal("short"), std::runtime_error);
}

TEST(TicketSeal, TheKeyFileIsMadeOnceOwnerOnly) {
  testing::TempDir dir;
  const auto file = dir.Path() / "ticket.key";
  const std::string key = TicketSeal::LoadOrMakeKey(file);
  EXPECT_EQ(key.size(), 64u);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask drops the file type bits, leaving read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(TicketSeal::LoadOrMakeKey(file), key);
  EXPECT_THROW(TicketSeal::LoadOrMakeKey(dir.Path() / "missing" / "ticket.key"), std::runtime_error);
  EXPECT_EQ(TicketSeal::KeyHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace orbit::server
