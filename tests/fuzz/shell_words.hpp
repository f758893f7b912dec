// SPDX-License-Identifier: MIT
// A strict reader of the words of one POSIX shell line, written apart from
// the composer it checks. It reads only what a safe settings line may hold:
// inside single quotes every byte is literal; outside them it knows the
// blank between words, ';' between commands, a backslash before a single
// quote, and bytes that no shell treats specially. Anything else outside
// quotes, or a line that a shell would read differently, is a finding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ShellWord {
    std::string text;
    // Every byte came from inside single quotes or from \'.
    bool quoted_whole = true;
};

struct ShellLine {
    std::vector<std::vector<ShellWord>> commands;
    std::string finding;  // empty when the line was read
};

ShellLine read_shell_line(std::string_view line);
