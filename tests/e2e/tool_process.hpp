// SPDX-License-Identifier: MIT
// What the end-to-end tests need around the built binary: running it (under
// the device emulator where there is one) with the stand-in device commands
// on PATH, a real UDP socket in the WSC daemon's place, and the calls that
// the stand-ins recorded.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// How long a test waits for anything a process it started should do soon:
// a bound against hanging, never a measure.
inline constexpr int wait_bound_ms = 30000;

struct ProcessResult {
    int wait_status = -1;
    std::string out;
    std::string err;
    // What the WSC daemon's port received in a network namespace of the
    // run's own (RunOptions::ipv4_only).
    std::vector<std::string> datagrams;
    int exit_status() const;  // -1 unless the process exited
};

class InheritedChild;

struct RunOptions {
    std::vector<std::string> environment;  // NAME=value, added to the tests' own
    std::string working_directory;
    // The caller's dispositions: these signals ignored, every other one at
    // its default, and none blocked.
    std::vector<int> ignored_signals;
    bool without_network = false;  // in a network namespace whose loopback is down
    bool without_shell = false;    // where /bin/sh cannot be executed
    // This shell as /bin/sh, in a mount namespace of the process's own.
    std::string bin_sh;
    // In a network namespace of its own, loopback up, where IPv6 sockets are
    // IPv6 only (net.ipv6.bindv6only=1), or where there is no IPv6 at all
    // when the kernel has none.
    bool ipv4_only = false;
    // How many datagrams that namespace's port is waited for, at the end.
    std::size_t expected_datagrams = 0;
    // A child that the caller forks before it execs the program, so that the
    // program inherits it.
    InheritedChild* inherited_child = nullptr;
    // RLIMIT_NPROC 0, as a user that it binds, so that no fork succeeds.
    bool cannot_fork = false;
};

// A process started with the stand-ins first on PATH, argv[0] found on
// PATH; it is killed and waited for if it was not finished.
class StartedProcess {
public:
    StartedProcess(const std::vector<std::string>& argv, const RunOptions& options);
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
    StartedProcess(StartedProcess&&) = delete;
    StartedProcess& operator=(StartedProcess&&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the process has ended; it is still there to be waited for.
    bool ended() const;
    // Collects the output until every holder of it has let go, then waits
    // for the process. Past the bound the process is killed.
    ProcessResult finish(int bound_ms = 2 * wait_bound_ms);

private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    int daemon_fd_ = -1;
    int counts_fd_ = -1;  // the namespace's /proc/net/snmp, with daemon_fd_
    std::size_t expected_datagrams_ = 0;
    std::string scratch_;
    ProcessResult result_;
};

ProcessResult run_process(const std::vector<std::string>& argv, const RunOptions& options);

// Makes the tool under test this binary, run under these emulator words
// (none: run directly) instead of the build's own binary and emulator.
void set_tool_under_test(const std::vector<std::string>& binary_then_emulator);
const std::string& tool_binary();
bool tool_runs_under_emulator();

// Runs the tool under test with these arguments.
ProcessResult run_tool(const std::vector<std::string>& arguments, const RunOptions& options);
// The command line that runs it: the emulator words, the binary, the arguments.
std::vector<std::string> tool_command_line(const std::vector<std::string>& arguments);

// A child that the tool's caller started, so that the tool inherits it: it
// holds none of the run's descriptors, and exits when released.
class InheritedChild {
public:
    InheritedChild();
    ~InheritedChild();
    InheritedChild(const InheritedChild&) = delete;
    InheritedChild& operator=(const InheritedChild&) = delete;
    InheritedChild(InheritedChild&&) = delete;
    InheritedChild& operator=(InheritedChild&&) = delete;

    void release();
    // Whether it has exited, so that its parent can reap it, within the bound.
    bool exited(int bound_ms = wait_bound_ms) const;

    // Run in the caller, between its fork and its exec.
    void start_in_caller() const;
    // Run in the test once the caller is started.
    void learn_pid();

private:
    int release_[2] = {-1, -1};
    int report_[2] = {-1, -1};
    int pidfd_ = -1;
};

// A FIFO through which a stand-in and the test meet. The test holds it open
// for reading and writing, so that no open of the stand-in's blocks, and a
// stand-in that reads it sees its end once the test has let go.
class Fifo {
public:
    explicit Fifo(std::string path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    Fifo(Fifo&&) = delete;
    Fifo& operator=(Fifo&&) = delete;

    const std::string& path() const { return path_; }
    bool arrived(int bound_ms = wait_bound_ms);  // a line from the stand-in
    // The same, but false as soon as the process has ended without the
    // line: a tool that ended early will never run the stand-in.
    bool arrived(const StartedProcess& while_running, int bound_ms = wait_bound_ms);
    void send();  // a line to the stand-in

private:
    std::string path_;
    int fd_ = -1;
};

// The socket of the WSC daemon's port, bound for the life of the object.
class DaemonSocket {
public:
    DaemonSocket();
    ~DaemonSocket();
    DaemonSocket(const DaemonSocket&) = delete;
    DaemonSocket& operator=(const DaemonSocket&) = delete;
    DaemonSocket(DaemonSocket&&) = delete;
    DaemonSocket& operator=(DaemonSocket&&) = delete;

    bool bound() const { return fd_ >= 0; }
    // Every datagram that has arrived, once the number expected have, or
    // nothing more is on its way, or the wait has reached its bound; they
    // are then gone from the socket, so this is no const member. A check
    // that expects none waits for nothing: the datagram of an earlier run
    // was waited for by that run's own check.
    std::vector<std::string> take_datagrams(std::size_t expected = 0);

private:
    int fd_ = -1;
    // The namespace's UDP counts at the last take, or -1 where there are none.
    long sent_ = -1;
    long dropped_ = 0;
};

struct DeviceCall {
    std::string command;
    std::vector<std::string> arguments;
    bool operator==(const DeviceCall&) const = default;
};

// The calls of the stand-in set, commit and get recorded in a store.
std::vector<DeviceCall> read_device_calls(const std::string& store);

// The three calls that one settings command makes.
std::vector<DeviceCall> settings_calls(const std::string& setting, const std::string& value);

std::string read_file(const std::string& path);
std::string make_temporary_directory();
void remove_tree(const std::string& path);
std::vector<std::string> files_in(const std::string& directory);
std::string describe_wait_status(int wait_status);
