// SPDX-License-Identifier: MIT
#include "cli/run.hpp"

// Passes the arguments to run and exits with its result.
int main(int argc, char* argv[])
{
    return run(argc, argv);
}
