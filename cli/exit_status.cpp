// SPDX-License-Identifier: MIT
#include "cli/exit_status.hpp"

#include <sys/wait.h>

// Maps a raw wait status to an exit code; a shell killed by SIGKILL (9) gives 137.
int exit_status_of_shell(int wait_status)
{
    if (wait_status == -1)
        return EXIT_NO_SHELL;
    if (WIFEXITED(wait_status))
        return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status))
        return EXIT_SIGNALED_BASE + WTERMSIG(wait_status);
    return EXIT_NO_SHELL;
}
