// SPDX-License-Identifier: MIT
// The built binary as a process: what it prints, what the WSC daemon's port
// receives, what the stand-in device commands receive, how it exits.
#include "e2e_config.hpp"
#include "hostile_values.hpp"
#include "tool_process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

static const std::string pin_usage = "Usage: brandelmox [pin]\n exapmle: quorvik pin 40961735\n";
static const std::string passphrase_usage =
    "Usage: brandelmox [passphrase]\n exapmle: quorvik passphrase 40961735\n";
static const std::string ssid_usage = "Usage: brandelmox [ssid]\n exapmle: quorvik ssid 40961735\n";
static const std::string authentication_usage =
    "Usage: brandelmox [authentication]\n exapmle: quorvik authentication wpa\n";
static const std::string cipher_usage =
    "Usage: brandelmox [cipher]\n exapmle: quorvik cipher TKIP\n";
static const std::string all_usage =
    pin_usage + passphrase_usage + ssid_usage + authentication_usage + cipher_usage;

static const std::string pin_check = "Invalid pin entered, pin length must be 8!\n";
static const std::string passphrase_check =
    "Invalid passphrase entered, passphrase length must be at least 8!\n";
static const std::string too_long = "Invalid input entered, input too long!\n";

static std::string describe(const Arguments& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "]";
    return text;
}

class Tool : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(daemon_.bound()) << "port 38100 is taken";
        store_ = make_temporary_directory();
        work_ = make_temporary_directory();
        options_.environment = {"QUORVIK_STANDIN_STORE=" + store_};
        options_.working_directory = work_;
    }

    void TearDown() override
    {
        remove_tree(store_);
        remove_tree(work_);
        if (!override_bin_.empty())
            remove_tree(override_bin_);
    }

    // Every run also checks that the tool wrote nothing to standard error
    // and that nothing in a value ran in its working directory.
    ProcessResult run(const Arguments& arguments)
    {
        return checked(run_tool(arguments, options_), arguments);
    }

    ProcessResult checked(ProcessResult result, const Arguments& arguments)
    {
        EXPECT_EQ(result.err, "") << describe(arguments);
        EXPECT_EQ(files_in(work_), std::vector<std::string>{}) << describe(arguments);
        // The tool ends by exiting, whatever its input; a signal or a
        // bound that ended it is said, not only its missing status.
        EXPECT_GE(result.exit_status(), 0)
            << describe(arguments) << ": " << describe_wait_status(result.wait_status);
        return result;
    }

    void expect_nothing_delivered(const Arguments& arguments)
    {
        EXPECT_EQ(daemon_.take_datagrams(), std::vector<std::string>{}) << describe(arguments);
        EXPECT_EQ(read_device_calls(store_), std::vector<DeviceCall>{}) << describe(arguments);
    }

    void forget_calls() { remove_tree(store_ + "/calls"); }

    // Puts a script of this test's own in front of the stand-ins on PATH.
    void override_command(const std::string& name, const std::string& script_body)
    {
        if (override_bin_.empty()) {
            override_bin_ = make_temporary_directory();
            options_.environment.push_back("PATH=" + override_bin_ +
                                           ":" STANDINS_BIN ":/usr/bin:/bin");
        }
        const std::string path = override_bin_ + "/" + name;
        std::ofstream script(path);
        script << "#!/bin/sh\n" << script_body;
        script.close();
        ASSERT_TRUE(script) << "could not write " << path;
        ASSERT_EQ(chmod(path.c_str(), 0755), 0) << path;
    }

    // Puts a commit in front of the stand-in's that first writes what a
    // shell command prints to a file of the store; returns the file.
    std::string record_in_commit(const std::string& name, const std::string& command)
    {
        std::string file = store_ + "/" + name;
        override_command("commit", command + " >'" + file + "'\nexec '" STANDINS_BIN "/commit'\n");
        return file;
    }

    DaemonSocket daemon_;
    std::string store_;
    std::string work_;
    std::string override_bin_;
    RunOptions options_;
};

struct EarlyEnd {
    Arguments arguments;
    std::string printed;
    int exit_status;
};

TEST_F(Tool, EndsEarlyWithUsageTextsAndCheckMessages)
{
    const EarlyEnd cases[] = {
        {{"pin"}, pin_usage, 0},
        {{"PIN"}, pin_usage, 0},
        {{"Pin"}, pin_usage, 0},
        {{"passphrase"}, passphrase_usage, 0},
        {{"ssid"}, ssid_usage, 0},
        {{"AUTHENTICATION"}, authentication_usage, 0},
        {{"cipher"}, cipher_usage, 0},
        // Nothing to send: every usage text, and a failure.
        {{}, all_usage, 1},
        {{"pins"}, all_usage, 1},
        {{"channel"}, all_usage, 1},
        {{""}, all_usage, 1},
        // The value rules, with exactly two arguments.
        {{"pin", "1234567"}, pin_check, 0},
        {{"pin", "123456789"}, pin_check, 0},
        {{"pin", ""}, pin_check, 0},
        {{"PIN", "1234567"}, pin_check, 0},
        {{"pin", std::string(200, '1')}, pin_check, 0},
        {{"passphrase", "1234567"}, passphrase_check, 0},
        {{"PassPhrase", ""}, passphrase_check, 0},
    };
    for (const EarlyEnd& c : cases) {
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.out, c.printed) << describe(c.arguments);
        EXPECT_EQ(result.exit_status(), c.exit_status) << describe(c.arguments);
        expect_nothing_delivered(c.arguments);
    }
}

struct SendOnly {
    Arguments arguments;
    std::string message;
};

TEST_F(Tool, SendsTheMessageAloneForThePinForOtherWordsAndWithExtraArguments)
{
    const SendOnly cases[] = {
        {{"pin", "12345678"}, "pin 12345678"},
        {{"pin", "abcdefgh"}, "pin abcdefgh"},
        {{"PIN", "1234 678"}, "PIN 1234 678"},
        {{"channel", "6"}, "channel 6"},
        {{"pins", "x"}, "pins x"},
        {{"channel", ""}, "channel "},
        {{"pin", "123", "extra"}, "pin 123"},
        {{"passphrase", "short", "extra"}, "passphrase short"},
        {{"ssid", "HomeNet", "extra", "more"}, "ssid HomeNet"},
        {{"cipher", "a;b 'c'", "x"}, "cipher a;b 'c'"},
    };
    for (const SendOnly& c : cases) {
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.out, "") << describe(c.arguments);
        EXPECT_EQ(result.exit_status(), 0) << describe(c.arguments);
        EXPECT_EQ(daemon_.take_datagrams(1), std::vector<std::string>{c.message})
            << describe(c.arguments);
        EXPECT_EQ(read_device_calls(store_), std::vector<DeviceCall>{}) << describe(c.arguments);
    }
}

struct Setting {
    Arguments arguments;
    std::string setting;
};

TEST_F(Tool, StoresCommitsAndGetsTheFourNetworkSettings)
{
    const Setting cases[] = {
        {{"ssid", "HomeNet"}, "ssid"},
        {{"SSID", "HomeNet"}, "ssid"},
        {{"Ssid", "My Net"}, "ssid"},
        {{"ssid", ""}, "ssid"},
        {{"authentication", "wpa"}, "authentication"},
        {{"cipher", "TKIP"}, "cipher"},
        {{"passphrase", "12345678"}, "passphrase"},
        {{"PASSPHRASE", std::string(70, 'p')}, "passphrase"},
    };
    for (const Setting& c : cases) {
        const std::string& value = c.arguments[1];
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(daemon_.take_datagrams(1),
                  std::vector<std::string>{c.arguments[0] + " " + value});
        EXPECT_EQ(read_device_calls(store_), settings_calls(c.setting, value))
            << describe(c.arguments);
        // What get prints is all the run prints.
        EXPECT_EQ(result.out, value + "\n") << describe(c.arguments);
        EXPECT_EQ(result.exit_status(), 0) << describe(c.arguments);
        EXPECT_EQ(read_file(store_ + "/current/" + c.setting), value);
        forget_calls();
    }
}

TEST_F(Tool, RunsNothingThatAValueHolds)
{
    for (const std::string& value : hostile_values) {
        const ProcessResult result = run({"ssid", value});
        EXPECT_EQ(daemon_.take_datagrams(1), std::vector<std::string>{"ssid " + value});
        EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", value)) << value;
        EXPECT_EQ(result.out, value + "\n") << value;
        EXPECT_EQ(result.exit_status(), 0) << value;
        forget_calls();
    }
}

TEST_F(Tool, AFailedSetStillCommitsAndGetsAndTheStatusIsGets)
{
    run({"ssid", "OldNet"});
    forget_calls();

    options_.environment.push_back("QUORVIK_STANDIN_FAIL=set:3");
    const ProcessResult result = run({"ssid", "NewNet"});
    EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", "NewNet"));
    EXPECT_EQ(result.out, "OldNet\n");
    EXPECT_EQ(result.exit_status(), 0);
    EXPECT_EQ(daemon_.take_datagrams(2), (std::vector<std::string>{"ssid OldNet", "ssid NewNet"}));
}

TEST_F(Tool, AFailedGetIsTheRunsExitStatus)
{
    options_.environment.push_back("QUORVIK_STANDIN_FAIL=get:5");
    const ProcessResult result = run({"cipher", "CCMP"});
    EXPECT_EQ(read_device_calls(store_), settings_calls("cipher", "CCMP"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status(), 5);
    EXPECT_EQ(read_file(store_ + "/current/cipher"), "CCMP");
}

TEST_F(Tool, ACallerThatIgnoresSigchldStillGetsTheShellsStatus)
{
    options_.ignored_signals = {SIGCHLD};
    ProcessResult result = run({"ssid", "HomeNet"});
    EXPECT_EQ(result.out, "HomeNet\n");
    EXPECT_EQ(result.exit_status(), 0);
    EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", "HomeNet"));
    forget_calls();

    options_.environment.push_back("QUORVIK_STANDIN_FAIL=get:5");
    result = run({"ssid", "HomeNet"});
    EXPECT_EQ(result.exit_status(), 5);
}

TEST_F(Tool, TheShellInheritsNoSocket)
{
    // The targets of every descriptor that commit inherited.
    const std::string fds_file =
        record_in_commit("fds", "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done");
    const ProcessResult result = run({"ssid", "HomeNet"});
    EXPECT_EQ(result.exit_status(), 0);
    const std::string fds = read_file(fds_file);
    EXPECT_NE(fds, "");
    EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
}

TEST_F(Tool, AShellKilledBySignalNExitsWith128PlusN)
{
    // get kills the shell that runs the line: its parent, or itself where
    // the shell exec'd it as the line's last command.
    override_command("get", "case $(readlink /proc/$PPID/exe) in\n"
                            "*/dash | */bash | */busybox | */sh) kill -KILL $PPID ;;\n"
                            "*) kill -KILL $$ ;;\n"
                            "esac\n");
    const ProcessResult result = run({"ssid", "HomeNet"});
    EXPECT_EQ(result.exit_status(), 128 + SIGKILL);
    EXPECT_EQ(read_device_calls(store_),
              (std::vector<DeviceCall>{{"set", {"ssid", "HomeNet"}}, {"commit", {}}}));
}

struct WithoutShell {
    Arguments arguments;
    std::string message;
    int exit_status;
};

TEST_F(Tool, ExitsWith127WhenNoShellCanRunAndNeedsNoneToSendAlone)
{
    options_.without_shell = true;
    const WithoutShell cases[] = {
        {{"ssid", "HomeNet"}, "ssid HomeNet", 127},
        {{"passphrase", "12345678"}, "passphrase 12345678", 127},
        // A send alone runs no shell at all.
        {{"pin", "12345678"}, "pin 12345678", 0},
        {{"channel", "6"}, "channel 6", 0},
        {{"ssid", "HomeNet", "extra"}, "ssid HomeNet", 0},
    };
    for (const WithoutShell& c : cases) {
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.out, "") << describe(c.arguments);
        EXPECT_EQ(result.exit_status(), c.exit_status) << describe(c.arguments);
        EXPECT_EQ(daemon_.take_datagrams(1), std::vector<std::string>{c.message})
            << describe(c.arguments);
        EXPECT_EQ(read_device_calls(store_), std::vector<DeviceCall>{}) << describe(c.arguments);
    }
}

TEST_F(Tool, RunsTheLineAsShDashCAndTheLine)
{
    // commit, which the line's shell forks, records that shell's arguments.
    const std::string arguments_file =
        record_in_commit("shell-arguments", "cat /proc/$PPID/cmdline");
    const ProcessResult result = run({"ssid", "Home Net"});
    EXPECT_EQ(result.exit_status(), 0);
    EXPECT_EQ(result.out, "Home Net\n");
    const std::string expected("sh\0-c\0env set ssid 'Home Net';commit;get ssid\0", 46);
    EXPECT_EQ(read_file(arguments_file), expected);
}

struct LengthEdge {
    Arguments arguments;
    bool fits;
};

TEST_F(Tool, RefusesOverlongInputWholeBeforeSendingAnything)
{
    const std::string quotes_24(24, '\'');
    const LengthEdge cases[] = {
        // The message: word, space and value in 127 bytes.
        {{"pin", std::string(123, '1'), "extra"}, true},
        {{"pin", std::string(124, '1'), "extra"}, false},
        {{"channel", std::string(119, 'c')}, true},
        {{"channel", std::string(120, 'c')}, false},
        {{"ssid", std::string(200, 's'), "extra"}, false},
        {{"passphrase", std::string(4096, 'p')}, false},
        // The settings line: 31 bytes for ssid besides the value, 4 a quote.
        {{"ssid", std::string(96, 's')}, true},
        {{"ssid", std::string(97, 's')}, false},
        {{"ssid", quotes_24}, true},
        {{"ssid", quotes_24 + "s"}, false},
        {{"passphrase", std::string(84, 'p')}, true},
        {{"passphrase", std::string(85, 'p')}, false},
        {{"authentication", std::string(76, 'a')}, true},
        {{"authentication", std::string(77, 'a')}, false},
    };
    for (const LengthEdge& c : cases) {
        const ProcessResult result = run(c.arguments);
        if (c.fits) {
            EXPECT_EQ(result.exit_status(), 0) << describe(c.arguments);
            EXPECT_EQ(daemon_.take_datagrams(1).size(), 1U) << describe(c.arguments);
            forget_calls();
        } else {
            // The value is never echoed: it may be a pass phrase.
            EXPECT_EQ(result.out, too_long) << describe(c.arguments);
            EXPECT_EQ(result.exit_status(), 1) << describe(c.arguments);
            expect_nothing_delivered(c.arguments);
        }
    }
}

struct FailedSend {
    Arguments arguments;
    std::string printed;
};

TEST_F(Tool, AFailedSendIsReportedAndRunsNoCommand)
{
    options_.without_network = true;
    const FailedSend cases[] = {
        {{"ssid", "HomeNet"}, "Failed to send WSC config message: ssid HomeNet\n"},
        {{"SSID", "Home Net"}, "Failed to send WSC config message: SSID Home Net\n"},
        {{"channel", "6"}, "Failed to send WSC config message: channel 6\n"},
        {{"pin", "12345678"}, "Failed to send WSC config message: pin\n"},
        {{"PIN", "1", "extra"}, "Failed to send WSC config message: PIN\n"},
        {{"PassPhrase", "secret phrase"}, "Failed to send WSC config message: PassPhrase\n"},
    };
    for (const FailedSend& c : cases) {
        const ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.out, c.printed) << describe(c.arguments);
        EXPECT_EQ(result.exit_status(), 255) << describe(c.arguments);
        expect_nothing_delivered(c.arguments);
    }
}

// Shell lines with which a stand-in tells the test that it has started, then
// waits until the test lets it go on.
static std::string meet(const Fifo& started, const Fifo& go_on)
{
    return "echo >'" + started.path() + "'\nread -r line <'" + go_on.path() + "'\n";
}

TEST_F(Tool, WaitsOutSigintAndSigquitWhileTheSettingsCommandRuns)
{
    Fifo started(store_ + "/commit-started");
    Fifo go_on(store_ + "/commit-go-on");
    override_command("commit", meet(started, go_on) + "exec '" STANDINS_BIN "/commit'\n");
    for (const int signal_number : {SIGINT, SIGQUIT}) {
        const Arguments arguments = {"ssid", "HomeNet"};
        StartedProcess tool(tool_command_line(arguments), options_);
        ASSERT_TRUE(started.arrived(tool)) << "commit did not start";
        ASSERT_EQ(kill(tool.pid(), signal_number), 0);
        // commit goes on only once the signal is the tool's.
        go_on.send();
        const ProcessResult result = checked(tool.finish(), arguments);
        EXPECT_EQ(result.exit_status(), 0)
            << strsignal(signal_number) << ": " << describe_wait_status(result.wait_status);
        EXPECT_EQ(result.out, "HomeNet\n") << strsignal(signal_number);
        EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", "HomeNet"));
        forget_calls();
    }
}

TEST_F(Tool, RunsTheSettingsCommandWithBinShNotAnShFoundOnPath)
{
    override_command("sh", "exit 99\n");
    const ProcessResult result = run({"ssid", "HomeNet"});
    EXPECT_EQ(result.exit_status(), 0);
    EXPECT_EQ(result.out, "HomeNet\n");
    EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", "HomeNet"));
}

TEST_F(Tool, WaitsForItsOwnShellNotForAChildItInherited)
{
    // The caller forked, then exec'd the tool: the child is the tool's. It
    // exits while get runs, and get goes on once it can be reaped.
    Fifo started(store_ + "/get-started");
    Fifo go_on(store_ + "/get-go-on");
    override_command("get", meet(started, go_on) + "exec '" STANDINS_BIN "/get' \"$@\"\n");
    InheritedChild inherited;
    options_.inherited_child = &inherited;
    const Arguments arguments = {"ssid", "HomeNet"};
    StartedProcess tool(tool_command_line(arguments), options_);
    ASSERT_TRUE(started.arrived(tool)) << "get did not start";
    inherited.release();
    ASSERT_TRUE(inherited.exited()) << "the inherited child did not exit";
    go_on.send();
    const ProcessResult result = checked(tool.finish(), arguments);
    EXPECT_EQ(result.exit_status(), 0) << describe_wait_status(result.wait_status);
    EXPECT_EQ(result.out, "HomeNet\n");
    EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", "HomeNet"));
}

TEST_F(Tool, AFailedForkExitsWith127AndWaitsForNoInheritedChild)
{
    // qemu-user starts a thread of its own, which RLIMIT_NPROC 0 forbids:
    // under an emulator the tool could not even start.
    if (tool_runs_under_emulator())
        GTEST_SKIP() << "RLIMIT_NPROC 0 leaves qemu-user no thread";
    // The run may be as uid 65534, which cannot reach a build under /root.
    const std::string folder = make_temporary_directory();
    const std::string copy = folder + "/quorvik";
    std::error_code error;
    std::filesystem::copy_file(tool_binary(), copy, error);
    ASSERT_FALSE(error) << tool_binary() << ": " << error.message();
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);

    // The inherited child lives until the tool has ended: a tool that waits
    // for it never ends, and is stopped at the bound.
    InheritedChild inherited;
    options_.inherited_child = &inherited;
    options_.cannot_fork = true;
    // LeakSanitizer needs a thread of its own at exit, and under the limit
    // it reports a fatal error instead.
    if (SANITIZER_BUILD)
        options_.environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    const Arguments arguments = {"ssid", "HomeNet"};
    StartedProcess tool({copy, "ssid", "HomeNet"}, options_);
    const ProcessResult result = checked(tool.finish(wait_bound_ms), arguments);
    inherited.release();
    remove_tree(folder);
    EXPECT_EQ(result.exit_status(), 127) << describe_wait_status(result.wait_status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(daemon_.take_datagrams(1), std::vector<std::string>{"ssid HomeNet"});
    EXPECT_EQ(read_device_calls(store_), std::vector<DeviceCall>{});
}

TEST_F(Tool, SendsOverIPv4WhereIPv6SocketsAreIPv6Only)
{
    // Where the kernel has no IPv6, as on many devices, the same run shows
    // that the tool needs none.
    options_.ipv4_only = true;
    options_.expected_datagrams = 1;
    const ProcessResult result = run({"ssid", "HomeNet"});
    EXPECT_EQ(result.datagrams, std::vector<std::string>{"ssid HomeNet"});
    EXPECT_EQ(result.exit_status(), 0);
    EXPECT_EQ(result.out, "HomeNet\n");
    EXPECT_EQ(read_device_calls(store_), settings_calls("ssid", "HomeNet"));
}

// What the device commands inherit, recorded by commit through a command
// that is not its last: BusyBox ash runs the last command of a line, and
// itself, with SIGQUIT ignored. The names are the recording system's own,
// whose signal numbers may differ from the tests' under an emulator.
static std::string record_signals(const std::string& file)
{
    return "grep '^Sig[BI]' /proc/self/status >'" + file +
           ".raw'\n"
           "while read -r field mask; do\n"
           "    names=\n"
           "    number=1\n"
           "    while [ \"$number\" -lt 32 ]; do\n"
           "        [ $(((0x$mask >> (number - 1)) & 1)) -eq 0 ] ||\n"
           "            names=\"$names $(kill -l \"$number\")\"\n"
           "        number=$((number + 1))\n"
           "    done\n"
           "    echo \"$field$names\"\n"
           "done <'" +
           file + ".raw' >'" + file + "'\n";
}

struct BinSh {
    const char* name;
    const char* path;  // empty: the system's own
};

// GoogleTest prints a failing case's parameter.
static void PrintTo(const BinSh& bin_sh, std::ostream* out)
{
    *out << bin_sh.name;
}

// Each shell as /bin/sh: bash and mksh pass every disposition on as they
// got it, dash and BusyBox ash reset an ignored SIGCHLD.
class DeviceCommands : public Tool, public testing::WithParamInterface<BinSh> {};

struct CallerSignals {
    std::vector<int> ignored;
    std::string inherited;
};

TEST_P(DeviceCommands, GetTheCallersSigintAndSigquitAndSigchldAtItsDefault)
{
    const BinSh& bin_sh = GetParam();
    if (bin_sh.path[0] != '\0')
        options_.bin_sh = bin_sh.path;
    const std::string record = store_ + "/signals";
    override_command("commit", record_signals(record) + "exec '" STANDINS_BIN "/commit'\n");
    // Blocked and ignored signals: what a caller has, as POSIX system()
    // hands them on, but for SIGCHLD.
    const CallerSignals cases[] = {
        {{}, "SigBlk:\nSigIgn:\n"},
        {{SIGINT, SIGQUIT}, "SigBlk:\nSigIgn: INT QUIT\n"},
        {{SIGCHLD}, "SigBlk:\nSigIgn:\n"},
    };
    for (const CallerSignals& c : cases) {
        options_.ignored_signals = c.ignored;
        const ProcessResult result = run({"ssid", "HomeNet"});
        EXPECT_EQ(result.exit_status(), 0) << c.inherited;
        EXPECT_EQ(result.out, "HomeNet\n") << c.inherited;
        EXPECT_EQ(read_file(record), c.inherited);
        remove_tree(record);
        forget_calls();
    }
}

INSTANTIATE_TEST_SUITE_P(BinSh, DeviceCommands,
                         testing::Values(BinSh{"sh", ""}, BinSh{"bash", BASH}, BinSh{"mksh", MKSH}),
                         [](const testing::TestParamInfo<BinSh>& shell) {
                             return shell.param.name;
                         });
