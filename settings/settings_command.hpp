// The settings command: one shell line that stores a setting with the
// device's set, commits it and runs get for it.
#pragma once

#include "common/text_buffer.hpp"

// Composes "env set <name> '<value>';commit;get <name>", the value as one
// literal single-quoted shell word; false when it would exceed the buffer.
// set is a special built-in of every POSIX shell, so the line asks env to run
// the device's set found on PATH.
bool compose_settings_command(TextBuffer& line, const char* setting_name, const char* option_value);

// Runs the settings command and returns the shell's raw wait status, or -1
// when no shell could be run (a line too long is not run either).
int commit_setting(const char* setting_name, const char* option_value);
