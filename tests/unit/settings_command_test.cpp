// SPDX-License-Identifier: MIT
#include "settings/settings_command.hpp"

#include <gtest/gtest.h>

#include <string>

// Builds settings command lines with compose_settings_command in a fresh TextBuffer and compares
// them byte for byte, or only asks through the optional flag whether they fitted. The cases cover
// the shell quoting of the value, the setting's name in both places of the line, and the length
// limit.
static std::string compose(const char* name, const std::string& value, bool* fits = nullptr)
{
    TextBuffer line;
    const bool ok = compose_settings_command(line, name, value.c_str());
    if (fits != nullptr)
        *fits = ok;
    EXPECT_EQ(line.bytes[TEXT_BUFFER_SIZE - 1], '\0');
    // Copied by length, so the size checks below count the bytes stored, not those up to a first
    // zero.
    return std::string(line.bytes, line.length);
}

TEST(SettingsCommand, QuotesTheValueAsOneLiteralWord)
{
    struct Case {
        std::string value;
        std::string quoted;
    };
    // Inside single quotes the shell takes every byte but the quote itself literally. A quote in
    // the value therefore closes the word, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    const Case cases[] = {
        {"HomeNet", "'HomeNet'"},
        {"", "''"},
        {"My Net", "'My Net'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"''", "''\\'''\\'''"},
        {"\\'", "'\\'\\'''"},
        {"$(reboot)", "'$(reboot)'"},
        {"`reboot`", "'`reboot`'"},
        {"a;reboot", "'a;reboot'"},
        {"a\nreboot", "'a\nreboot'"},
        {"$HOME ${IFS} * ? [a] ~ # & | < > ( ) \" \t !",
         "'$HOME ${IFS} * ? [a] ~ # & | < > ( ) \" \t !'"},
        {"\xc3\xa9\x80\xff\x01\x7f", "'\xc3\xa9\x80\xff\x01\x7f'"},
        {"x' ; reboot ; '", "'x'\\'' ; reboot ; '\\'''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compose("ssid", c.value), "env set ssid " + c.quoted + ";commit;get ssid")
            << c.value;
    }
}

TEST(SettingsCommand, NamesTheSettingInSetAndGet)
{
    EXPECT_EQ(compose("passphrase", "secret12"),
              "env set passphrase 'secret12';commit;get passphrase");
    EXPECT_EQ(compose("authentication", "wpa"),
              "env set authentication 'wpa';commit;get authentication");
    EXPECT_EQ(compose("cipher", "TKIP"), "env set cipher 'TKIP';commit;get cipher");
}

TEST(SettingsCommand, HoldsAtMost127BytesCountedOnTheQuotedLine)
{
    // "env set ssid '" + value + "';commit;get ssid" is 31 bytes + value.
    bool fits = false;
    EXPECT_EQ(compose("ssid", std::string(96, 'v'), &fits).size(), 127U);
    EXPECT_TRUE(fits);
    compose("ssid", std::string(97, 'v'), &fits);
    EXPECT_FALSE(fits);

    // Each quote in the value takes 4 bytes: 24 quotes are 96 bytes.
    EXPECT_EQ(compose("ssid", std::string(24, '\''), &fits).size(), 127U);
    EXPECT_TRUE(fits);
    // 24 quotes already fill the line to 127 bytes, so one plain byte more overflows it.
    compose("ssid", std::string(24, '\'') + "v", &fits);
    EXPECT_FALSE(fits);
    // A quote that would cross the limit is not written halfway either.
    compose("ssid", std::string(93, 'v') + "'", &fits);
    // 93 + 4 = 97 bytes of value, one more than fits, though three bytes of the escaped quote
    // would have had room.
    EXPECT_FALSE(fits);
    EXPECT_EQ(compose("ssid", std::string(92, 'v') + "'", &fits).size(), 127U);
    EXPECT_TRUE(fits);

    // The passphrase line has 43 bytes besides the value: 84 fit.
    compose("passphrase", std::string(84, 'p'), &fits);
    EXPECT_TRUE(fits);
    compose("passphrase", std::string(85, 'p'), &fits);
    EXPECT_FALSE(fits);

    compose("ssid", std::string(4000, '\''), &fits);
    EXPECT_FALSE(fits);
}
