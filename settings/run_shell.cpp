#include "settings/run_shell.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int run_shell(const char* command_line)
{
    // Output already printed must come before whatever the shell prints.
    std::fflush(stdout);

    // A caller that ignores SIGCHLD would have the child reaped behind our
    // back and the wait fail; the shell must not inherit that either.
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGCHLD, &default_action, nullptr);

    struct sigaction ignore_action = default_action;
    ignore_action.sa_handler = SIG_IGN;
    struct sigaction saved_interrupt = {};
    struct sigaction saved_quit = {};
    sigaction(SIGINT, &ignore_action, &saved_interrupt);
    sigaction(SIGQUIT, &ignore_action, &saved_quit);

    const pid_t child = fork();
    if (child == 0) {
        sigaction(SIGINT, &saved_interrupt, nullptr);
        sigaction(SIGQUIT, &saved_quit, nullptr);
        char sh[] = "sh";
        char dash_c[] = "-c";
        char* const arguments[] = {sh, dash_c, const_cast<char*>(command_line), nullptr};
        execve("/bin/sh", arguments, environ);
        _exit(127);
    }

    int status = -1;
    if (child > 0) {
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) {
                status = -1;
                break;
            }
        }
    }

    sigaction(SIGINT, &saved_interrupt, nullptr);
    sigaction(SIGQUIT, &saved_quit, nullptr);
    return status;
}
