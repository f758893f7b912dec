// SPDX-License-Identifier: MIT
// The settings lines of hostile values, run by each shell a device may
// have, one case per shell: set must receive the value byte for byte, and
// nothing in it may run. yash alone refuses bytes that are not text in its
// locale.
#include "e2e_config.hpp"
#include "hostile_values.hpp"
#include "settings/settings_command.hpp"
#include "tool_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

struct Shell {
    const char* name;
    const char* path;
    const char* applet = nullptr;  // BusyBox's name for it
    bool named_sh = false;         // run through a link named sh, so that it emulates sh
    bool takes_text_only = false;  // refuses a line that is not text in its locale
};

static std::vector<std::string> shell_command(const Shell& shell, const std::string& link_folder)
{
    std::vector<std::string> command = {shell.named_sh ? link_folder + "/sh" : shell.path};
    if (shell.applet != nullptr)
        command.emplace_back(shell.applet);
    command.emplace_back("-c");
    return command;
}

struct LineRun {
    std::string context;  // the locale and the line, for the failure messages
    ProcessResult result;
    std::vector<DeviceCall> calls;
    std::vector<std::string> files_made;
};

static LineRun run_line(const std::vector<std::string>& shell_command, const std::string& line,
                        const char* locale)
{
    const std::string store = make_temporary_directory();
    const std::string work = make_temporary_directory();
    RunOptions options;
    options.environment = {"QUORVIK_STANDIN_STORE=" + store, std::string("LC_ALL=") + locale};
    options.working_directory = work;
    std::vector<std::string> argv = shell_command;
    argv.push_back(line);
    LineRun run = {std::string(locale) + ": " + line, run_process(argv, options),
                   read_device_calls(store), files_in(work)};
    remove_tree(store);
    remove_tree(work);
    return run;
}

static void expect_carried(const LineRun& run, const std::string& setting, const std::string& value)
{
    EXPECT_EQ(run.result.exit_status(), 0) << run.context;
    EXPECT_EQ(run.result.err, "") << run.context;
    EXPECT_EQ(run.result.out, value + "\n") << run.context;
    EXPECT_EQ(run.calls, settings_calls(setting, value)) << run.context;
}

// yash cannot convert the argument, says so with the whole line, value and
// all, after the name it was run by, and runs an empty line instead.
static void expect_refused_by_yash(const LineRun& run, const std::string& yash,
                                   const std::string& line)
{
    const std::string said = yash + ": cannot convert the argument `" + line + "'";
    EXPECT_EQ(run.result.err.substr(0, said.size()), said) << run.context;
    EXPECT_EQ(run.result.exit_status(), 0) << run.context;
    EXPECT_EQ(run.result.out, "") << run.context;
    EXPECT_EQ(run.calls, std::vector<DeviceCall>{}) << run.context;
}

static bool is_ascii(const std::string& bytes)
{
    return std::ranges::all_of(bytes,
                               [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Text in a locale, as yash judges it: the bytes convert to wide characters.
static bool is_text(const std::string& bytes, const char* locale)
{
    const locale_t wanted = newlocale(LC_CTYPE_MASK, locale, nullptr);
    if (wanted == nullptr)
        return false;
    const locale_t previous = uselocale(wanted);
    const bool text = std::mbstowcs(nullptr, bytes.c_str(), 0) != static_cast<std::size_t>(-1);
    uselocale(previous);
    freelocale(wanted);
    return text;
}

// GoogleTest prints a failing case's parameter.
static void PrintTo(const Shell& shell, std::ostream* out)
{
    *out << shell.name;
}

class SettingsLine : public testing::TestWithParam<Shell> {};

TEST_P(SettingsLine, CarriesEveryHostileValueAsOneLiteralWord)
{
    const Shell& shell = GetParam();
    ASSERT_EQ(access(shell.path, X_OK), 0) << shell.path << " is missing";
    const std::string link_folder = shell.named_sh ? make_temporary_directory() : "";
    if (shell.named_sh) {
        ASSERT_EQ(symlink(shell.path, (link_folder + "/sh").c_str()), 0) << link_folder;
    }
    const std::vector<std::string> command = shell_command(shell, link_folder);

    for (const std::string& value : hostile_values) {
        TextBuffer line;
        ASSERT_TRUE(compose_settings_command(line, "ssid", value.c_str())) << value;
        // The C locale is a device's; bytes of 0x80 and more are text in
        // UTF-8 alone, if at all.
        for (const std::string locale : {"C", "C.UTF-8"}) {
            if (locale != "C" && is_ascii(value))
                continue;
            const LineRun run = run_line(command, line.bytes, locale.c_str());
            EXPECT_EQ(run.files_made, std::vector<std::string>{}) << run.context;
            if (shell.takes_text_only && !is_text(value, locale.c_str()))
                expect_refused_by_yash(run, command.front(), line.bytes);
            else
                expect_carried(run, "ssid", value);
        }
    }
    if (shell.named_sh)
        remove_tree(link_folder);
}

INSTANTIATE_TEST_SUITE_P(
    Shells, SettingsLine,
    testing::Values(Shell{"sh", "/bin/sh"}, Shell{"dash", DASH}, Shell{"bash", BASH},
                    Shell{"busybox_ash", BUSYBOX, "sh"}, Shell{"mksh", MKSH}, Shell{"lksh", LKSH},
                    Shell{"posh", POSH}, Shell{"ksh93", KSH93}, Shell{"zsh", ZSH, nullptr, true},
                    Shell{"yash", YASH, nullptr, false, true}),
    [](const testing::TestParamInfo<Shell>& shell) { return shell.param.name; });

struct YashLocale {
    const char* locale;
    std::string value;
    bool carried;
};

TEST(YashLocale, RefusesALineThatIsNotTextInItsLocaleAndPrintsItWhole)
{
    const std::string ete_a_paris = "\xc3\xa9t\xc3\xa9 \xc3\xa0 Paris";  // UTF-8
    const std::string cafe_au_lait = "caf\xe9 au lait";                  // Latin-1
    const YashLocale cases[] = {
        {"C", "correct horse", true},
        {"C", ete_a_paris, false},
        {"C.UTF-8", ete_a_paris, true},
        {"C.UTF-8", cafe_au_lait, false},
    };
    for (const YashLocale& c : cases) {
        TextBuffer line;
        ASSERT_TRUE(compose_settings_command(line, "passphrase", c.value.c_str())) << c.value;
        const LineRun run = run_line({YASH, "-c"}, line.bytes, c.locale);
        if (c.carried)
            expect_carried(run, "passphrase", c.value);
        else
            expect_refused_by_yash(run, YASH, line.bytes);
    }
}
