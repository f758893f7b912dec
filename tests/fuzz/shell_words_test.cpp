// SPDX-License-Identifier: MIT
// The fuzzer's oracle is only as good as its reader of shell words.
#include "shell_words.hpp"

#include <gtest/gtest.h>

using Words = std::vector<std::string>;

// Keeps only the text of each word, so that whole lines compare in one step; quoted_whole is lost
// here and has to be checked on the ShellLine itself.
static std::vector<Words> words_of(const ShellLine& read)
{
    std::vector<Words> commands;
    for (const auto& command : read.commands) {
        Words words;
        for (const ShellWord& word : command)
            words.push_back(word.text);
        commands.push_back(words);
    }
    return commands;
}

TEST(ShellWords, ReadsQuotedWordsAndCommands)
{
    // The reader sees 'it'\''s; $(x)' here, because C++ halves the doubled backslash. The ';' and
    // the $(x) must stay literal inside the quotes, and the two blanks after get must not make an
    // empty word.
    const ShellLine read = read_shell_line("env set ssid 'it'\\''s; $(x)';commit;get  ssid");
    ASSERT_EQ(read.finding, "");
    ASSERT_EQ(
        words_of(read),
        (std::vector<Words>{{"env", "set", "ssid", "it's; $(x)"}, {"commit"}, {"get", "ssid"}}));
    EXPECT_FALSE(read.commands[0][2].quoted_whole);
    EXPECT_TRUE(read.commands[0][3].quoted_whole);

    const ShellLine empty = read_shell_line("set ''");
    // An assertion rather than an expectation, as the indexing below needs the words to be there.
    ASSERT_EQ(empty.finding, "");
    ASSERT_EQ(words_of(empty), (std::vector<Words>{{"set", ""}}));
    EXPECT_TRUE(empty.commands[0][1].quoted_whole);

    const ShellLine mixed = read_shell_line("set 'a'b");
    ASSERT_EQ(words_of(mixed), (std::vector<Words>{{"set", "ab"}}));
    EXPECT_FALSE(mixed.commands[0][1].quoted_whole);
}

TEST(ShellWords, AnythingElseOutsideQuotesIsAFinding)
{
    // The last entry reads 'a' as a closed string and then finds a quote that never closes.
    const char* const lines[] = {
        "set 'a",  "set a'b",  "set \\a",   "set a\\",     "set $x", "set `x`",  "set a|b",
        "set a&b", "set a<b",  "set a>b",   "set (a)",     "set #a", "set *",    "set ?",
        "set [a]", "set ~",    "set \"a\"", "set\ta",      "set\na", "set a=b",  "set {a}",
        "set !a",  "set \x80", ";set",      "set;;commit", "set;",   "set \\\"", "'a''",
    };
    for (const char* line : lines)
        EXPECT_NE(read_shell_line(line).finding, "") << line;
}
