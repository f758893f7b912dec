// SPDX-License-Identifier: MIT
#include "cli/options.hpp"

#include "common/option_word.hpp"
#include "common/print.hpp"

#include <cstring>

// Matches a typed word, ignoring ASCII case, against one constant table that supplies both usage
// texts and value rules. Lookups return pointers into it, valid for the whole run.
static constexpr Option options[] = {
    {"pin", "40961735", 8, true, false, "Invalid pin entered, pin length must be 8!\n"},
    {"passphrase", "40961735", 8, false, true,
     "Invalid passphrase entered, passphrase length must be at least 8!\n"},
    {"ssid", "40961735", 0, false, true, nullptr},
    {"authentication", "wpa", 0, false, true, nullptr},
    {"cipher", "TKIP", 0, false, true, nullptr},
};

const Option* find_option(const char* option_word)
{
    for (const Option& option : options) {
        if (option_word_is(option_word, option.word))
            return &option;
    }
    return nullptr;
}

// Two lines, such as
//   Usage: brandelmox [pin]
//    exapmle: quorvik pin 40961735
static void print_usage(const Option& option)
{
    print("Usage: brandelmox [");
    print(option.word);
    print("]\n exapmle: quorvik ");
    print(option.word);
    print(" ");
    print(option.usage_example);
    print("\n");
}

// Returns false without printing for an unknown word, which lets run fall back to print_all_usage.
bool print_option_usage(const char* option_word)
{
    const Option* option = find_option(option_word);
    if (option == nullptr)
        return false;
    print_usage(*option);
    return true;
}

void print_all_usage()
{
    for (const Option& option : options)
        print_usage(option);
}

bool check_option_value(const char* option_word, const char* option_value)
{
    const Option* option = find_option(option_word);
    // Unknown words and rows without a message leave here, so print below never gets a null
    // pointer.
    if (option == nullptr || option->check_message == nullptr)
        return true;
    // Counts bytes, so an accented letter in UTF-8 adds two.
    const std::size_t length = std::strlen(option_value);
    // Eight bytes pass both rules; nine pass for passphrase but fail for pin, whose exact_length
    // is set.
    if (option->exact_length ? length == option->value_length : length >= option->value_length)
        return true;
    print(option->check_message);
    return false;
}
