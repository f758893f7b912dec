// SPDX-License-Identifier: MIT
// Fixed-size, zero-filled text buffer in which the tool composes what it
// sends and what it runs. Appending never writes past the buffer: a text that
// would not fit marks the buffer as overflowed and is refused as a whole.
#pragma once

#include <cstddef>

inline constexpr std::size_t TEXT_BUFFER_SIZE = 128;

struct TextBuffer {
    char bytes[TEXT_BUFFER_SIZE] = {};
    std::size_t length = 0;
    bool overflowed = false;
};

inline void append_byte(TextBuffer& text, char byte)
{
    // The last byte always stays the terminating NUL.
    if (text.length < TEXT_BUFFER_SIZE - 1)
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): bounded just above
        text.bytes[text.length++] = byte;
    else
        text.overflowed = true;
}

inline void append_text(TextBuffer& text, const char* string)
{
    for (; *string != '\0' && !text.overflowed; ++string)
        append_byte(text, *string);
}
