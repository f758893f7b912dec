// SPDX-License-Identifier: MIT
// Runs a program and prints its peak resident set on standard error, as
// "peak resident: N kB": the VmHWM of the program's own /proc entry, read
// while ptrace holds it at its exit with its memory still mapped. Nothing
// of this process counts, nor what the program's process held before its
// exec, as both do in wait4's maximum (BusyBox time, which vforks, never
// reports less than its own size). Ends with the program's status.
//   peak_rss PROGRAM [ARGUMENT...]
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static const int signal_status_base = 128;
static const int usage_status = 2;
static const int not_run_status = 127;

static long peak_resident_kb(pid_t pid)
{
    char path[64];
    (void)snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* status = fopen(path, "r");
    if (status == NULL)
        return -1;
    static const char field[] = "VmHWM:";
    char line[256];
    long peak_kb = -1;
    while (peak_kb < 0 && fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, field, sizeof field - 1) != 0)
            continue;
        char* end = NULL;
        peak_kb = strtol(line + sizeof field - 1, &end, 10);
        if (end == line + sizeof field - 1 || strcmp(end, " kB\n") != 0)
            peak_kb = -1;
    }
    (void)fclose(status);
    return peak_kb;
}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        (void)fputs("usage: peak_rss PROGRAM [ARGUMENT...]\n", stderr);
        return usage_status;
    }
    const pid_t child = fork();
    if (child < 0) {
        perror("peak_rss: fork");
        return usage_status;
    }
    if (child == 0) {
        // Stopped by the kernel once the exec has replaced this process.
        if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0)
            _exit(not_run_status);
        execv(argv[1], argv + 1);
        perror("peak_rss: exec");
        _exit(not_run_status);
    }

    long peak_kb = -1;
    int status = 0;
    bool started = false;
    while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        int passed_signal = 0;
        if (!started) {
            started = true;
            // ptrace takes its options and the signal to pass on as the data
            // pointer's value.
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            (void)ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)PTRACE_O_TRACEEXIT);
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak_kb = peak_resident_kb(child);
        } else {
            passed_signal = WSTOPSIG(status);
        }
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        (void)ptrace(PTRACE_CONT, child, NULL, (void*)(long)passed_signal);
    }
    if (peak_kb < 0) {
        (void)fputs("peak_rss: the program's peak resident set could not be read\n", stderr);
        return not_run_status;
    }
    (void)fprintf(stderr, "peak resident: %ld kB\n", peak_kb);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return signal_status_base + WTERMSIG(status);
}
