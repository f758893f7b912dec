// SPDX-License-Identifier: MIT
#include "cli/exit_status.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Wait statuses made for real by a child that exits or is killed.
static int wait_status_of_child_exiting(int status)
{
    const pid_t child = fork();
    // _exit skips the exit handlers and the stdio flush, which the child would otherwise repeat on
    // state copied from the test process.
    if (child == 0)
        _exit(status);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    return wait_status;
}

static int wait_status_of_child_killed(int signal_number)
{
    const pid_t child = fork();
    // An ignored signal stays ignored across fork, so the default action is put back first;
    // SIGKILL's action cannot change, and that call's failure is ignored.
    if (child == 0) {
        (void)std::signal(signal_number, SIG_DFL);
        (void)kill(getpid(), signal_number);
        // Reached only if the signal did not kill the child; 99 then fails the comparison.
        _exit(99);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    return wait_status;
}

TEST(ExitStatus, IsTheShellsOwnStatusWhenItExited)
{
    for (int status : {0, 1, 2, 5, 127, 255})
        EXPECT_EQ(exit_status_of_shell(wait_status_of_child_exiting(status)), status);
}

TEST(ExitStatus, Is128PlusTheSignalThatKilledTheShell)
{
    EXPECT_EQ(exit_status_of_shell(wait_status_of_child_killed(SIGKILL)), 128 + SIGKILL);
    EXPECT_EQ(exit_status_of_shell(wait_status_of_child_killed(SIGTERM)), 128 + SIGTERM);
    EXPECT_EQ(exit_status_of_shell(wait_status_of_child_killed(SIGINT)), 128 + SIGINT);
}

TEST(ExitStatus, Is127WhenNoShellRan)
{
    EXPECT_EQ(exit_status_of_shell(-1), 127);
}
