// SPDX-License-Identifier: MIT
#include "common/print.hpp"

#include <cstring>
#include <unistd.h>

void print(const char* text)
{
    // A blocking write is whole unless a signal handler interrupts it, and
    // the tool installs none. When standard output is gone there is no one
    // left to tell.
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text, std::strlen(text));
}
