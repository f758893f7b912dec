// SPDX-License-Identifier: MIT
// Runs a program with every signal at its default action and none blocked.
// A run on a router starts from the SSH server's shell, which may leave
// signals ignored (BusyBox ash runs the last command of a -c line with
// SIGQUIT ignored), and no shell can undo a disposition that it was started
// with: the suites' signal cases need them as a caller's would be.
//   signals_default PROGRAM [ARGUMENT...]
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

static const int usage_status = 2;
static const int not_run_status = 127;

int main(int argc, char* argv[])
{
    if (argc < 2) {
        (void)fputs("usage: signals_default PROGRAM [ARGUMENT...]\n", stderr);
        return usage_status;
    }
    for (int number = 1; number < NSIG; ++number)
        (void)signal(number, SIG_DFL);
    sigset_t none;
    (void)sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, NULL);
    (void)execvp(argv[1], argv + 1);
    perror("signals_default: exec");
    return not_run_status;
}
