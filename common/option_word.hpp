// SPDX-License-Identifier: MIT
// Matching of a typed option word against one of the tool's lower-case
// words: whole word, with only the ASCII capitals A-Z folded, so that the
// result never depends on the locale.
#pragma once

inline bool option_word_is(const char* typed, const char* lower_case_word)
{
    for (;; ++typed, ++lower_case_word) {
        char byte = *typed;
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
        if (byte != *lower_case_word)
            return false;
        if (byte == '\0')
            return true;
    }
}
