// SPDX-License-Identifier: MIT
// Values that a shell would treat specially if they were not quoted. Each
// that could run something tries to create a file in the working directory.
#pragma once

#include <string>

inline const std::string hostile_values[] = {
    "it's",
    "'",
    "''",
    "'$(touch quote_dollar)'",
    "$(touch dollar_paren)",
    "`touch backquote`",
    "a;touch semicolon",
    "a' ; touch closing_quote ; '",
    "a'\\''; touch escaped_quote; '",
    "a && touch and_list",
    "a | touch pipe",
    "a\ntouch newline",
    "a\\",
    "\\'",
    "\"$(touch in_double_quotes)\"",
    "$HOME ${IFS} $0 $1 $@ $$",
    "* ? [a-z] ~ ~root",
    "#not a comment",
    "> redirected < input 2>&1",
    "(touch subshell)",
    "{ touch group; }",
    "!touch bang",
    "tab\there",
    "-n",
    "--",
    "\xc3\xa9t\xc3\xa9 \x80\xff\xfe",
    "\x01\x1b[31m\x7f",
    "",
};
