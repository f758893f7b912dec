// Fixed-size, zero-filled text buffer in which the tool composes what it
// sends and what it runs. Appending never writes past the buffer: a text that
// would not fit marks the buffer as overflowed and is refused as a whole.
#pragma once

#include <cstddef>
#include <cstring>

inline constexpr std::size_t TEXT_BUFFER_SIZE = 128;

struct TextBuffer {
    char bytes[TEXT_BUFFER_SIZE] = {};
    std::size_t length = 0;
    bool overflowed = false;
};

inline void append_bytes(TextBuffer& text, const char* bytes, std::size_t count)
{
    // One byte is always kept for the terminating NUL.
    if (text.overflowed || count > TEXT_BUFFER_SIZE - 1 - text.length) {
        text.overflowed = true;
        return;
    }
    std::memcpy(text.bytes + text.length, bytes, count);
    text.length += count;
}

inline void append_text(TextBuffer& text, const char* string)
{
    append_bytes(text, string, std::strlen(string));
}
