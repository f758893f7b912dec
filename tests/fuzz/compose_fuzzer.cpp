// SPDX-License-Identifier: MIT
// Fuzzes the two composers through their real functions. Its input is an
// option word and a value, split at the first NUL byte (a value ends at the
// next one, as an argument would). For every input it checks, with its own
// oracle, that the message is exactly word, space, value; that the settings
// line of each of the four settings reads back, by the strict shell reader,
// as exactly "env set <name> <value>", "commit" and "get <name>" with the
// value one quoted word; that each text is refused exactly when it would
// exceed 127 bytes; and that neither buffer is overrun or left without its
// terminating NUL. Any failed check aborts, which libFuzzer reports.
#include "shell_words.hpp"

#include "settings/settings_command.hpp"
#include "wsc/config_message.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t LONGEST_TEXT = TEXT_BUFFER_SIZE - 1;
constexpr std::size_t GUARD_SIZE = 32;
constexpr unsigned char GUARD_BYTE = 0xa5;

const char* const SETTING_NAMES[] = {"ssid", "passphrase", "authentication", "cipher"};

using Guard = std::array<unsigned char, GUARD_SIZE>;

constexpr Guard guard_bytes()
{
    Guard guard{};
    guard.fill(GUARD_BYTE);
    return guard;
}

// A write past either end of the buffer lands in a guard. The sanitizers
// cannot see it there: it is still inside this one object.
struct GuardedText {
    Guard before = guard_bytes();
    TextBuffer text;
    Guard after = guard_bytes();
};

std::string printable(std::string_view bytes)
{
    std::string shown;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7f && code != '\\') {
            shown.push_back(byte);
        } else {
            char escaped[8] = {};
            (void)std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(code));
            shown.append(escaped);
        }
    }
    return shown;
}

[[noreturn]] void report_finding(const char* what, std::string_view subject, std::string_view text)
{
    (void)std::fprintf(stderr, "finding: %s\n  for: %s\n  text: \"%s\"\n", what,
                       printable(subject).c_str(), printable(text).c_str());
    std::abort();
}

void require(bool holds, const char* what, std::string_view subject, std::string_view text)
{
    if (!holds)
        report_finding(what, subject, text);
}

// An argument as the tool gets it: its bytes and a NUL, and not one byte
// more, so that reading past it is an overflow the sanitizer sees.
std::unique_ptr<char[]> argument(std::string_view bytes)
{
    auto copy = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

std::string_view text_of(const TextBuffer& text)
{
    return {text.bytes, std::min(text.length, TEXT_BUFFER_SIZE)};
}

void check_buffer(const GuardedText& guarded, std::string_view subject)
{
    const TextBuffer& text = guarded.text;
    require(guarded.before == guard_bytes() && guarded.after == guard_bytes(),
            "write outside the text buffer", subject, text_of(text));
    require(text.length <= LONGEST_TEXT, "length past the last text byte", subject, text_of(text));
    // The buffer starts zero-filled: every byte from the end of the text on
    // must still be zero, the terminating NUL among them.
    require(std::all_of(text.bytes + text.length, text.bytes + TEXT_BUFFER_SIZE,
                        [](char byte) { return byte == '\0'; }),
            "byte written past the end of the text", subject, text_of(text));
}

void check_config_message(std::string_view word, std::string_view value)
{
    const auto word_argument = argument(word);
    const auto value_argument = argument(value);
    const std::string expected = std::string(word) + ' ' + std::string(value);

    GuardedText message;
    const bool composed =
        compose_config_message(message.text, word_argument.get(), value_argument.get());
    check_buffer(message, expected);
    require(composed == (expected.size() <= LONGEST_TEXT),
            composed ? "message over 127 bytes accepted" : "message of at most 127 bytes refused",
            expected, text_of(message.text));
    if (composed)
        require(text_of(message.text) == expected, "message is not word, space, value", expected,
                text_of(message.text));
}

bool is_word(const ShellWord& word, std::string_view text)
{
    return word.text == text;
}

void check_settings_command(const char* name, std::string_view value)
{
    const auto value_argument = argument(value);
    const std::string subject = std::string(name) + " = " + std::string(value);

    // The frame "env set <name> '';commit;get <name>" and the value, each
    // single quote of it written as the four bytes '\''.
    const auto quotes = static_cast<std::size_t>(std::count(value.begin(), value.end(), '\''));
    const std::size_t expected_length = 23 + 2 * std::strlen(name) + value.size() + 3 * quotes;

    GuardedText line;
    const bool composed = compose_settings_command(line.text, name, value_argument.get());
    check_buffer(line, subject);
    require(composed == (expected_length <= LONGEST_TEXT),
            composed ? "settings line over 127 bytes accepted"
                     : "settings line of at most 127 bytes refused",
            subject, text_of(line.text));
    if (!composed)
        return;

    const ShellLine read = read_shell_line(text_of(line.text));
    require(read.finding.empty(), read.finding.c_str(), subject, text_of(line.text));
    const auto& commands = read.commands;
    require(commands.size() == 3, "settings line is not three commands", subject,
            text_of(line.text));
    const auto& store = commands[0];
    require(store.size() == 4 && is_word(store[0], "env") && is_word(store[1], "set") &&
                is_word(store[2], name),
            "first command is not env set <name> <value>", subject, text_of(line.text));
    require(store[3].text == value, "value word differs from the value", subject,
            text_of(line.text));
    require(store[3].quoted_whole, "value word not quoted whole", subject, text_of(line.text));
    require(commands[1].size() == 1 && is_word(commands[1][0], "commit"),
            "second command is not commit", subject, text_of(line.text));
    require(commands[2].size() == 2 && is_word(commands[2][0], "get") &&
                is_word(commands[2][1], name),
            "third command is not get <name>", subject, text_of(line.text));
    require(line.text.length == expected_length, "settings line of an unexpected length", subject,
            text_of(line.text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view word = input.substr(0, split);
    std::string_view value = split == std::string_view::npos ? "" : input.substr(split + 1);
    value = value.substr(0, value.find('\0'));

    check_config_message(word, value);
    for (const char* name : SETTING_NAMES)
        check_settings_command(name, value);
    return 0;
}
