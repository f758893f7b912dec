#include "cli/options.hpp"

#include "common/option_word.hpp"

#include <cstdint>
#include "common/print.hpp"
#include <cstring>

static const Option options[] = {
    {"pin", "Usage: brandelmox [pin]\n exapmle: quorvik pin 40961735\n", 8, 8,
     "Invalid pin entered, pin length must be 8!\n", false},
    {"passphrase", "Usage: brandelmox [passphrase]\n exapmle: quorvik passphrase 40961735\n", 8,
     SIZE_MAX, "Invalid passphrase entered, passphrase length must be at least 8!\n", true},
    {"ssid", "Usage: brandelmox [ssid]\n exapmle: quorvik ssid 40961735\n", 0, SIZE_MAX, nullptr,
     true},
    {"authentication", "Usage: brandelmox [authentication]\n exapmle: quorvik authentication wpa\n",
     0, SIZE_MAX, nullptr, true},
    {"cipher", "Usage: brandelmox [cipher]\n exapmle: quorvik cipher TKIP\n", 0, SIZE_MAX, nullptr,
     true},
};

const Option* find_option(const char* option_word)
{
    for (const Option& option : options) {
        if (option_word_is(option_word, option.word))
            return &option;
    }
    return nullptr;
}

bool print_option_usage(const char* option_word)
{
    const Option* option = find_option(option_word);
    if (option == nullptr)
        return false;
    print(option->usage_text);
    return true;
}

void print_all_usage()
{
    for (const Option& option : options)
        print(option.usage_text);
}

bool check_option_value(const char* option_word, const char* option_value)
{
    const Option* option = find_option(option_word);
    if (option == nullptr || option->check_message == nullptr)
        return true;
    const std::size_t length = std::strlen(option_value);
    if (length >= option->min_value_length && length <= option->max_value_length)
        return true;
    print(option->check_message);
    return false;
}
