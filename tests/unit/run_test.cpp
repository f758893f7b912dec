// SPDX-License-Identifier: MIT
#include "cli/run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

static const char all_usage[] =
    "Usage: brandelmox [pin]\n exapmle: quorvik pin 40961735\n"
    "Usage: brandelmox [passphrase]\n exapmle: quorvik passphrase 40961735\n"
    "Usage: brandelmox [ssid]\n exapmle: quorvik ssid 40961735\n"
    "Usage: brandelmox [authentication]\n exapmle: quorvik authentication wpa\n"
    "Usage: brandelmox [cipher]\n exapmle: quorvik cipher TKIP\n";

// The kernel never starts a process with an empty argument vector, so the
// run is called directly here.
TEST(Run, EmptyArgumentVectorPrintsEveryUsageTextAndExitsWith1)
{
    char* argv[] = {nullptr};
    ASSERT_EQ(std::fflush(stdout), 0);
    testing::internal::CaptureStdout();
    const int status = run(0, argv);
    ASSERT_EQ(std::fflush(stdout), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed, all_usage);
}
