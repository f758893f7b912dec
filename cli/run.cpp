// SPDX-License-Identifier: MIT
#include "cli/run.hpp"

#include "cli/exit_status.hpp"
#include "cli/options.hpp"
#include "common/print.hpp"
#include "settings/settings_command.hpp"
#include "wsc/config_message.hpp"

int run(int argc, char* argv[])
{
    if (argc < 3) {
        if (argc == 2 && print_option_usage(argv[1]))
            return EXIT_USAGE_OR_CHECK;
        print_all_usage();
        return EXIT_NOTHING_TO_SEND;
    }

    const char* option_word = argv[1];
    const char* option_value = argv[2];
    // Further arguments skip the value rules and the settings command.
    const bool exactly_two = argc == 3;

    if (exactly_two && !check_option_value(option_word, option_value))
        return EXIT_USAGE_OR_CHECK;

    const Option* option = find_option(option_word);
    const char* setting_name =
        exactly_two && option != nullptr && option->is_network_setting ? option->word : nullptr;

    // Both texts are composed before anything is sent, so that overlong
    // input is refused as a whole: never cut off, never half delivered.
    TextBuffer message;
    TextBuffer line;
    if (!compose_config_message(message, option_word, option_value) ||
        (setting_name != nullptr && !compose_settings_command(line, setting_name, option_value))) {
        print("Invalid input entered, input too long!\n");
        return EXIT_INPUT_TOO_LONG;
    }

    if (!send_config_message(option_word, message))
        return EXIT_SEND_FAILED;

    if (setting_name == nullptr)
        return EXIT_SENT;
    return exit_status_of_shell(commit_setting(line));
}
