// SPDX-License-Identifier: MIT
// The end-to-end suite, against the build's own binary or any other:
//   e2e_tests [GoogleTest options] [BINARY [EMULATOR...]]
#include "tool_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        std::vector<std::string> words(argv + 1, argv + argc);
        std::error_code error;
        // The tests run the tool from a working directory of their own.
        const std::filesystem::path binary = std::filesystem::canonical(words.front(), error);
        if (error) {
            (void)std::fprintf(stderr, "e2e_tests: %s: %s\n", words.front().c_str(),
                               error.message().c_str());
            return 2;
        }
        words.front() = binary.string();
        set_tool_under_test(words);
    }
    return RUN_ALL_TESTS();
}
