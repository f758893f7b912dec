// SPDX-License-Identifier: MIT
#include "settings/settings_command.hpp"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

int commit_setting(const TextBuffer& settings_command)
{
    // A caller that ignores SIGCHLD would have the child reaped behind our
    // back and the wait fail; the shell must not inherit that either.
    (void)std::signal(SIGCHLD, SIG_DFL);
    const sighandler_t saved_interrupt = std::signal(SIGINT, SIG_IGN);
    const sighandler_t saved_quit = std::signal(SIGQUIT, SIG_IGN);

    const pid_t child = fork();
    if (child == 0) {
        (void)std::signal(SIGINT, saved_interrupt);
        (void)std::signal(SIGQUIT, saved_quit);
        // execv takes char* const[] for historical reasons; it writes nothing.
        // NOLINTBEGIN(cppcoreguidelines-pro-type-const-cast)
        char* const arguments[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                                   const_cast<char*>(settings_command.bytes), nullptr};
        // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
        execv("/bin/sh", arguments);
        _exit(SHELL_NOT_EXECUTED);
    }

    // No signal handler is installed, so the wait is never interrupted. The
    // run ends once the shell has: SIGINT and SIGQUIT stay ignored.
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child)
        status = -1;
    return status;
}
