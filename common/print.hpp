// SPDX-License-Identifier: MIT
// Writes a text to standard output at once, unbuffered: nothing is left in a
// buffer when the shell runs or the process ends.
#pragma once

void print(const char* text);
