// SPDX-License-Identifier: MIT
// The option table: the five known option words, their usage texts, value
// rules and whether they are network settings.
#pragma once

// The longest word, "authentication", and the longest example, "40961735",
// each with its NUL.
inline constexpr int OPTION_WORD_SIZE = 15;
inline constexpr int USAGE_EXAMPLE_SIZE = 9;

struct Option {
    // The short texts are held in the row, not pointed to: on a position-
    // independent MIPS binary every pointer in a table costs a relocation
    // at load time. Only the two check messages are pointed to.
    char word[OPTION_WORD_SIZE];
    char usage_example[USAGE_EXAMPLE_SIZE];  // the value in the usage text's example line
    unsigned char value_length;              // the length the rule asks for
    bool exact_length;                       // exactly value_length, or at least
    bool is_network_setting;
    const char* check_message;  // nullptr: any value passes
};

// The row whose word matches the typed word, or nullptr.
const Option* find_option(const char* option_word);

// Prints the word's usage text when the word is in the table.
bool print_option_usage(const char* option_word);

// Prints the usage texts of all five words, in table order.
void print_all_usage();

// True when the value may be sent; otherwise prints the rule's check message.
bool check_option_value(const char* option_word, const char* option_value);
