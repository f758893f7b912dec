// SPDX-License-Identifier: MIT
// The settings command: one shell line that stores a setting with the
// device's set, commits it and runs get for it.
#pragma once

#include "common/text_buffer.hpp"

// Composes "env set <name> '<value>';commit;get <name>", the value as one
// literal single-quoted shell word; false when it would exceed the buffer.
// set is a special built-in of every POSIX shell, so the line asks env to run
// the device's set found on PATH.
bool compose_settings_command(TextBuffer& line, const char* setting_name, const char* option_value);

// Runs a line that was composed whole with /bin/sh, the way POSIX system()
// does, and returns the shell's raw wait status, or -1 when no child could
// be created or waited for. A child that cannot execute the shell exits
// with SHELL_NOT_EXECUTED, as a shell does for a command it cannot run.
inline constexpr int SHELL_NOT_EXECUTED = 127;
int commit_setting(const TextBuffer& settings_command);
