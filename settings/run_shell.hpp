// Runs one command line with /bin/sh the way POSIX system() does.
#pragma once

// Returns the shell's raw wait status, or -1 when no child could be created
// or waited for. A child that cannot execute the shell exits with 127.
int run_shell(const char* command_line);
