// SPDX-License-Identifier: MIT
#include "tool_process.hpp"

#include "e2e_config.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

int ProcessResult::exit_status() const
{
    return wait_status != -1 && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// A namespace of the tool's own: root can make one directly, others need a
// user namespace too.
static std::vector<std::string> unshare_prefix(const char* kind)
{
    for (const std::string& flags : {std::string("-") + kind, std::string("-r") + kind}) {
        std::vector<std::string> prefix = {"unshare", flags, "--"};
        std::vector<std::string> probe = prefix;
        probe.emplace_back("true");
        if (run_process(probe, RunOptions{}).exit_status() == 0)
            return prefix;
    }
    return {"namespaces-unavailable"};
}

static void drain(int fd, std::string& into, bool& open)
{
    char chunk[4096];
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count > 0)
        into.append(chunk, static_cast<std::size_t>(count));
    else if (count == 0 || errno != EINTR)
        open = false;
}

ProcessResult run_process(const std::vector<std::string>& argv, const RunOptions& options)
{
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        return {};

    const pid_t child = fork();
    if (child == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        const char* path = std::getenv("PATH");
        const std::string search_path =
            std::string(STANDINS_BIN) + ":" + (path != nullptr ? path : "/usr/bin:/bin");
        setenv("PATH", search_path.c_str(), 1);
        unsetenv("QUORVIK_STANDIN_FAIL");
        // putenv and execvp take char*; neither writes through it, and the
        // strings outlive the exec.
        // NOLINTBEGIN(cppcoreguidelines-pro-type-const-cast)
        for (const std::string& variable : options.environment)
            putenv(const_cast<char*>(variable.c_str()));
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
            _exit(126);
        (void)std::signal(SIGCHLD, options.ignore_sigchld ? SIG_IGN : SIG_DFL);
        std::vector<char*> arguments;
        arguments.reserve(argv.size() + 1);
        for (const std::string& argument : argv)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(126);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);

    ProcessResult result;
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        if (poll(fds, 2, 60000) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        if (out_open && fds[0].revents != 0)
            drain(out_pipe[0], result.out, out_open);
        if (err_open && fds[1].revents != 0)
            drain(err_pipe[0], result.err, err_open);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    while (waitpid(child, &result.wait_status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

// The emulator words and the binary: the build's own unless the suite was
// handed others.
static std::vector<std::string>& tool_command()
{
    static std::vector<std::string> command = [] {
        std::vector<std::string> words;
        for (const char* const* word = TOOL_EMULATOR; *word != nullptr; ++word)
            words.emplace_back(*word);
        words.emplace_back(TOOL_BINARY);
        return words;
    }();
    return command;
}

void set_tool_under_test(const std::vector<std::string>& binary_then_emulator)
{
    // The emulator given replaces the build's whole, its -L included.
    std::vector<std::string>& command = tool_command();
    command.assign(binary_then_emulator.begin() + 1, binary_then_emulator.end());
    command.push_back(binary_then_emulator.front());
}

ProcessResult run_tool(const std::vector<std::string>& arguments, const RunOptions& options)
{
    std::vector<std::string> argv;
    if (options.without_network) {
        static const std::vector<std::string> network = unshare_prefix("n");
        argv = network;
    }
    if (options.without_shell) {
        // /bin/sh, in a mount namespace of the tool's own, becomes a file that
        // cannot be executed.
        static const std::vector<std::string> mounts = unshare_prefix("m");
        argv = mounts;
        argv.insert(argv.end(),
                    {"/bin/sh", "-c", "mount --bind /dev/null /bin/sh && exec \"$@\"", "sh"});
    }
    argv.insert(argv.end(), tool_command().begin(), tool_command().end());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv, options);
}

// No SO_REUSEADDR: a second listener on the port must make this fail, not
// share the datagrams.
DaemonSocket::DaemonSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(38100);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

DaemonSocket::~DaemonSocket()
{
    if (fd_ >= 0)
        close(fd_);
}

// NOLINTNEXTLINE(readability-make-member-function-const): it drains the socket
std::vector<std::string> DaemonSocket::take_datagrams()
{
    // Loopback delivers at once: once the sender has ended, all is queued.
    std::vector<std::string> datagrams;
    char buffer[65536];
    for (;;) {
        const ssize_t count = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0)
            break;
        datagrams.emplace_back(buffer, static_cast<std::size_t>(count));
    }
    return datagrams;
}

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<DeviceCall> read_device_calls(const std::string& store)
{
    // Each call: command, argument count, arguments, each NUL-terminated.
    const std::string log = read_file(store + "/calls");
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < log.size();) {
        const std::size_t end = log.find('\0', start);
        if (end == std::string::npos)
            break;
        fields.push_back(log.substr(start, end - start));
        start = end + 1;
    }

    std::vector<DeviceCall> calls;
    for (std::size_t i = 0; i + 1 < fields.size();) {
        DeviceCall call{fields[i], {}};
        const std::size_t count = std::stoul(fields[i + 1]);
        i += 2;
        for (std::size_t taken = 0; taken < count && i < fields.size(); ++taken)
            call.arguments.push_back(fields[i++]);
        calls.push_back(call);
    }
    return calls;
}

std::vector<DeviceCall> settings_calls(const std::string& setting, const std::string& value)
{
    return {{"set", {setting, value}}, {"commit", {}}, {"get", {setting}}};
}

std::string make_temporary_directory()
{
    char path[] = "/tmp/quorvik-test-XXXXXX";
    return mkdtemp(path) != nullptr ? path : "";
}

void remove_tree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> files_in(const std::string& directory)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
        names.push_back(entry.path().filename().string());
    return names;
}
