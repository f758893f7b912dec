#include "common/print.hpp"

#include <cstring>
#include <unistd.h>

void print(const char* text)
{
    // The tool installs no signal handlers, so a write is never interrupted;
    // a short write to a pipe or terminal is finished by the loop.
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, left);
        if (written <= 0)
            return;  // standard output is gone: nothing else to tell
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}
