// SPDX-License-Identifier: MIT
#include "wsc/config_message.hpp"

#include <gtest/gtest.h>

#include <string>

// Runs a word and a value through compose_config_message into a fresh TextBuffer and returns the
// text as a string, so that cases compare exact bytes or, through the optional flag, only whether
// the message fitted.
static std::string compose(const char* word, const char* value, bool* fits = nullptr)
{
    TextBuffer message;
    const bool ok = compose_config_message(message, word, value);
    if (fits != nullptr)
        *fits = ok;
    // Checked on both outcomes: a message that overflowed must still leave the last byte as a
    // terminator.
    EXPECT_EQ(message.bytes[TEXT_BUFFER_SIZE - 1], '\0');
    return std::string(message.bytes, message.length);
}

TEST(ConfigMessage, IsTheWordAsTypedASpaceAndTheValue)
{
    EXPECT_EQ(compose("ssid", "HomeNet"), "ssid HomeNet");
    EXPECT_EQ(compose("SSID", "HomeNet"), "SSID HomeNet");
    EXPECT_EQ(compose("ssid", ""), "ssid ");
    EXPECT_EQ(compose("ssid", "a b;c 'd' $e\n"), "ssid a b;c 'd' $e\n");
    EXPECT_EQ(compose("channel", "6"), "channel 6");
}

TEST(ConfigMessage, HoldsAtMost127BytesAndNeverTruncates)
{
    bool fits = false;
    const std::string value_123(123, 'v');  // "pin " + 123 = 127
    EXPECT_EQ(compose("pin", value_123.c_str(), &fits), "pin " + value_123);
    EXPECT_TRUE(fits);

    // "pin " takes 4 bytes, so 124 more make 128, one past the limit.
    const std::string value_124(124, 'v');
    compose("pin", value_124.c_str(), &fits);
    EXPECT_FALSE(fits);

    const std::string word_127(127, 'w');  // the space alone no longer fits
    compose(word_127.c_str(), "", &fits);
    EXPECT_FALSE(fits);

    const std::string huge(5000, 'x');
    compose("ssid", huge.c_str(), &fits);
    EXPECT_FALSE(fits);
}
