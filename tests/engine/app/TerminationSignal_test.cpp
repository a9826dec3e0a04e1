/*
 * Raises a real SIGTERM in the test process to check that the installed handler only records the
 * request and that uninstalling puts the earlier handler back.
 */
#include "engine/app/TerminationSignal.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignal, SigtermOnlySetsTheFlag) {
  using engine::TerminationSignal;
  // A null new action makes sigaction report the current handler without changing it.
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  ASSERT_TRUE(TerminationSignal::Install());
  TerminationSignal::Clear();
  EXPECT_FALSE(TerminationSignal::Requested());
  ASSERT_EQ(std::raise(SIGTERM), 0);  // we are still here
  EXPECT_TRUE(TerminationSignal::Requested());
  TerminationSignal::Clear();
  TerminationSignal::Uninstall();
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, before.sa_handler);
}

}  // namespace
