// SPDX-License-Identifier: MIT
// The settings lines of hostile values, run by each shell a device may
// have: the system's /bin/sh, BusyBox ash and bash. set must receive the
// value byte for byte, and nothing in it may run.
#include "e2e_config.hpp"
#include "hostile_values.hpp"
#include "settings/settings_command.hpp"
#include "tool_process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

TEST(Shells, RunTheSettingsLineOfEveryHostileValueLiterally)
{
    const std::vector<std::vector<std::string>> shells = {
        {"/bin/sh", "-c"}, {BUSYBOX, "sh", "-c"}, {BASH, "-c"}};
    for (const std::vector<std::string>& shell : shells) {
        ASSERT_EQ(access(shell[0].c_str(), X_OK), 0) << shell[0] << " is missing";
        for (const std::string& value : hostile_values) {
            TextBuffer line;
            ASSERT_TRUE(compose_settings_command(line, "ssid", value.c_str())) << value;

            const std::string store = make_temporary_directory();
            const std::string work = make_temporary_directory();
            RunOptions options;
            options.environment = {"QUORVIK_STANDIN_STORE=" + store};
            options.working_directory = work;
            std::vector<std::string> argv = shell;
            argv.emplace_back(line.bytes);

            const ProcessResult result = run_process(argv, options);
            EXPECT_EQ(result.exit_status(), 0) << shell[0] << ": " << line.bytes;
            EXPECT_EQ(result.err, "") << shell[0] << ": " << line.bytes;
            EXPECT_EQ(result.out, value + "\n") << shell[0] << ": " << line.bytes;
            EXPECT_EQ(read_device_calls(store), settings_calls("ssid", value))
                << shell[0] << ": " << line.bytes;
            EXPECT_EQ(files_in(work), std::vector<std::string>{}) << shell[0] << ": " << line.bytes;
            remove_tree(store);
            remove_tree(work);
        }
    }
}
