// SPDX-License-Identifier: MIT
#include "shell_words.hpp"

#include <cstdio>

// Bytes that mean themselves outside quotes in every POSIX shell, in any
// position of a word that is not a command name or an assignment.
static bool is_plain(char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9'))
        return true;
    switch (byte) {
    case '_':
    case '-':
    case '.':
    case '/':
    case ',':
    case ':':
    case '@':
    case '%':
    case '+':
        return true;
    default:
        return false;
    }
}

static std::string describe(const char* what, std::string_view line, std::size_t offset)
{
    // The cast through unsigned char keeps a byte such as 0x80 from being sign-extended, where
    // char is signed, and printed as 0xffffff80.
    char where[64] = {};
    (void)std::snprintf(where, sizeof where, " (byte 0x%02x at offset %zu)",
                        static_cast<unsigned>(static_cast<unsigned char>(line[offset])), offset);
    return std::string(what) + where;
}

ShellLine read_shell_line(std::string_view line)
{
    // Reading stops at the first finding. Commands already ended by ';' stay in the result, but
    // the one being read is dropped, so check finding before using commands.
    ShellLine read;
    std::vector<ShellWord> command;
    ShellWord word;
    // Kept apart from the text being empty, so that '' still counts as a word, one of no bytes,
    // while a run of blanks adds none.
    bool in_word = false;

    const auto end_word = [&] {
        if (in_word)
            command.push_back(word);
        word = ShellWord{};
        in_word = false;
    };

    for (std::size_t at = 0; at < line.size();) {
        const char byte = line[at];
        if (byte == ' ') {
            end_word();
            ++at;
        } else if (byte == ';') {
            end_word();
            if (command.empty()) {
                read.finding = describe("empty command before ';'", line, at);
                return read;
            }
            read.commands.push_back(command);
            command.clear();
            ++at;
        } else if (byte == '\'') {
            // The next quote closes the string whatever precedes it, since a backslash is literal
            // inside single quotes.
            const std::size_t close = line.find('\'', at + 1);
            if (close == std::string_view::npos) {
                read.finding = describe("single quote never closed", line, at);
                return read;
            }
            // Appending joins adjacent pieces into one word: 'it'\''s' adds it, then a quote, then
            // s, and gives it's.
            word.text.append(line.substr(at + 1, close - at - 1));
            in_word = true;
            at = close + 1;
        } else if (byte == '\\') {
            // The end test must come first, or a trailing backslash would read past the view.
            if (at + 1 == line.size() || line[at + 1] != '\'') {
                read.finding = describe("backslash outside quotes not before a quote", line, at);
                return read;
            }
            word.text.push_back('\'');
            in_word = true;
            at += 2;
        } else if (is_plain(byte)) {
            word.text.push_back(byte);
            // One bare byte clears this for the whole word, even if the rest is quoted.
            word.quoted_whole = false;
            in_word = true;
            ++at;
        } else {
            read.finding = describe("byte special to the shell outside quotes", line, at);
            return read;
        }
    }
    end_word();
    // An empty command after earlier ones means that nothing but blanks followed the last ';', as
    // in "set;". An empty line yields no commands and no finding.
    if (!command.empty())
        read.commands.push_back(command);
    else if (!read.commands.empty())
        read.finding = "line ends with ';'";
    return read;
}
