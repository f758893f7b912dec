// SPDX-License-Identifier: MIT
// Exit statuses of a run.
#pragma once

#include "settings/settings_command.hpp"

inline constexpr int EXIT_SENT = 0;
inline constexpr int EXIT_USAGE_OR_CHECK = 0;
inline constexpr int EXIT_NOTHING_TO_SEND = 1;
inline constexpr int EXIT_INPUT_TOO_LONG = 1;
inline constexpr int EXIT_SEND_FAILED = 255;
// No shell could be created, or it could not be executed: the same to a caller.
inline constexpr int EXIT_NO_SHELL = SHELL_NOT_EXECUTED;
// A shell killed by signal N is reported as this plus N, as shells do.
inline constexpr int EXIT_SIGNALED_BASE = 128;

// The exit status that reports a settings command's run: the shell's own
// status, 128+N when it was killed by signal N, 127 when no shell ran.
int exit_status_of_shell(int wait_status);
