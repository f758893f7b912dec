// SPDX-License-Identifier: MIT
#include "cli/options.hpp"
#include "common/option_word.hpp"

#include <gtest/gtest.h>

// Tries option_word_is on a table of typed words, each row giving the lower-case word to compare
// with and the expected answer, then looks words up with find_option in exact, capital and unknown
// spellings.
struct WordCase {
    const char* typed;
    const char* word;
    bool matches;
};

TEST(OptionWord, MatchesWholeWordFoldingOnlyAsciiCapitals)
{
    // 0xc9 and 0xd0 are 'I' and 'P' with the top bit set, so a comparison that dropped that bit
    // would wrongly match them.
    const WordCase cases[] = {
        {"pin", "pin", true},
        {"PIN", "pin", true},
        {"Pin", "pin", true},
        {"pIn", "pin", true},
        {"pins", "pin", false},
        {"pi", "pin", false},
        {"", "pin", false},
        {"pin ", "pin", false},
        {" pin", "pin", false},
        {"PassPhrase", "passphrase", true},
        {"SSID", "ssid", true},
        // Bytes beside the capitals are compared as they are.
        {"p\x89n", "pin", false},
        {"p\xc9n", "pin", false},
        {"p@n", "pin", false},  // '@' is one below 'A'
        {"p[n", "pin", false},  // '[' is one above 'Z'
        {"\xd0in", "pin", false},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(option_word_is(c.typed, c.word), c.matches) << '"' << c.typed << '"';
}

TEST(OptionWord, FindsTheTableRowOfAnyLetterCase)
{
    const char* const words[] = {"pin", "passphrase", "ssid", "authentication", "cipher"};
    for (const char* word : words) {
        const Option* option = find_option(word);
        // ASSERT ends the test on null, since the next line reads through the pointer.
        ASSERT_NE(option, nullptr) << word;
        EXPECT_STREQ(option->word, word);
    }
    ASSERT_NE(find_option("AUTHENTICATION"), nullptr);
    EXPECT_STREQ(find_option("AUTHENTICATION")->word, "authentication");
    EXPECT_EQ(find_option("channel"), nullptr);
    // One letter longer than a row's word: a prefix match would find it.
    EXPECT_EQ(find_option("ciphers"), nullptr);
    EXPECT_EQ(find_option(""), nullptr);
}
