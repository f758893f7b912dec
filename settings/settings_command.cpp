#include "settings/settings_command.hpp"

#include "settings/run_shell.hpp"

static void append_shell_quoted(TextBuffer& line, const char* value)
{
    append_bytes(line, "'", 1);
    for (const char* byte = value; *byte != '\0'; ++byte) {
        if (*byte == '\'')
            append_bytes(line, "'\\''", 4);
        else
            append_bytes(line, byte, 1);
    }
    append_bytes(line, "'", 1);
}

bool compose_settings_command(TextBuffer& line, const char* setting_name, const char* option_value)
{
    append_text(line, "env set ");
    append_text(line, setting_name);
    append_bytes(line, " ", 1);
    append_shell_quoted(line, option_value);
    append_text(line, ";commit;get ");
    append_text(line, setting_name);
    return !line.overflowed;
}

int commit_setting(const char* setting_name, const char* option_value)
{
    TextBuffer line;
    if (!compose_settings_command(line, setting_name, option_value))
        return -1;
    return run_shell(line.bytes);
}
