// SPDX-License-Identifier: MIT
// What the end-to-end tests need around the built binary: running it (under
// the device emulator where there is one) with the stand-in device commands
// on PATH, a real UDP socket in the WSC daemon's place, and the calls that
// the stand-ins recorded.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int wait_status = -1;
    std::string out;
    std::string err;
    int exit_status() const;  // -1 unless the process exited
};

struct RunOptions {
    std::vector<std::string> environment;  // NAME=value, added to the tests' own
    std::string working_directory;
    bool ignore_sigchld = false;
    bool without_network = false;  // in a network namespace whose loopback is down
    bool without_shell = false;    // where /bin/sh cannot be executed
};

// Runs argv[0] found on PATH, with the stand-ins first on PATH.
ProcessResult run_process(const std::vector<std::string>& argv, const RunOptions& options);

// Makes the tool under test this binary, run under these emulator words
// (none: run directly) instead of the build's own binary and emulator.
void set_tool_under_test(const std::vector<std::string>& binary_then_emulator);

// Runs the tool under test with these arguments.
ProcessResult run_tool(const std::vector<std::string>& arguments, const RunOptions& options);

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
    // Every datagram that has arrived so far; they are then gone from the
    // socket, so this is no const member.
    std::vector<std::string> take_datagrams();

private:
    int fd_ = -1;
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
