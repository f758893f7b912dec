// SPDX-License-Identifier: MIT
// Makes one fault of the kind its argument names, so that the sanitizer
// build shows that each kind is reported and ends the process with the
// sanitizers' own status. The faults are deliberate: the analysers skip
// this file.
#include <climits>
#include <cstdlib>
#include <cstring>

// Stores through a volatile pointer cannot be optimised away, so the heap
// faults happen as written; the sanitizers check the arithmetic before any
// folding.
static char* volatile heap_bytes;

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    if (std::strcmp(argv[1], "overflow") == 0) {
        heap_bytes = static_cast<char*>(std::malloc(4));
        heap_bytes[argc + 2] = 'x';
        std::free(heap_bytes);
    } else if (std::strcmp(argv[1], "undefined") == 0) {
        const int sum = INT_MAX - 2 + argc;
        return sum + argc > 0 ? 0 : 1;
    } else if (std::strcmp(argv[1], "leak") == 0) {
        heap_bytes = static_cast<char*>(std::malloc(40));
        heap_bytes = nullptr;
    }
    return 0;
}
