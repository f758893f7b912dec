// SPDX-License-Identifier: MIT
// One run of the tool, from the command line to its exit status.
#pragma once

int run(int argc, char* argv[]);
