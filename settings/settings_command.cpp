// SPDX-License-Identifier: MIT
#include "settings/settings_command.hpp"

static void append_shell_quoted(TextBuffer& line, const char* value)
{
    // Inside single quotes every byte is literal; a quote itself is written
    // as close quote, escaped quote, open quote.
    append_byte(line, '\'');
    for (const char* byte = value; *byte != '\0'; ++byte) {
        if (*byte == '\'')
            append_text(line, "'\\''");
        else
            append_byte(line, *byte);
    }
    append_byte(line, '\'');
}

bool compose_settings_command(TextBuffer& line, const char* setting_name, const char* option_value)
{
    append_text(line, "env set ");
    append_text(line, setting_name);
    append_byte(line, ' ');
    append_shell_quoted(line, option_value);
    append_text(line, ";commit;get ");
    append_text(line, setting_name);
    return !line.overflowed;
}
