// SPDX-License-Identifier: MIT
#include "tool_process.hpp"

#include "e2e_config.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

int ProcessResult::exit_status() const
{
    return wait_status != -1 && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

std::string describe_wait_status(int wait_status)
{
    if (wait_status != -1 && WIFEXITED(wait_status))
        return "exited with " + std::to_string(WEXITSTATUS(wait_status));
    if (wait_status != -1 && WIFSIGNALED(wait_status))
        return std::string("killed by ") + strsignal(WTERMSIG(wait_status));
    return "not waited for";
}

static int bind_daemon_port()
{
    // No SO_REUSEADDR: a second listener on the port must fail to bind, not
    // share the datagrams.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(38100);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A datagram that the sender handed to the kernel may still be on its way
// over loopback when the sender has ended: the receiving side runs in a
// softirq, which a busy kernel defers to ksoftirqd. So what is taken is what
// has arrived once the number expected have, or once nothing more is on
// its way (more_may_come), or at the bound.
static std::vector<std::string>
take_datagrams_from(int fd, std::size_t expected,
                    const std::function<bool(std::size_t)>& more_may_come)
{
    std::vector<std::string> datagrams;
    char buffer[65536];
    for (int waited_ms = 0;;) {
        const ssize_t count = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count >= 0) {
            datagrams.emplace_back(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (datagrams.size() >= expected || !more_may_come(datagrams.size()) ||
            waited_ms >= wait_bound_ms)
            break;
        const int slice_ms = 10;
        pollfd arrival = {fd, POLLIN, 0};
        (void)poll(&arrival, 1, slice_ms);
        waited_ms += slice_ms;
    }
    return datagrams;
}

// The UDP datagrams that a network namespace has sent, and those it has
// dropped, for want of a socket or for errors, as the kernel counts them in
// its /proc/net/snmp; false when they cannot be read.
static bool udp_counts_in(std::istream& snmp, long& sent, long& dropped)
{
    std::string names;
    std::string values;
    while (std::getline(snmp, names) && std::getline(snmp, values)) {
        if (names.rfind("Udp: ", 0) != 0)
            continue;
        std::istringstream name_words(names.substr(5));
        std::istringstream value_words(values.substr(values.find(' ') + 1));
        std::string name;
        long value = 0;
        long no_ports = -1;
        long in_errors = -1;
        sent = -1;
        while (name_words >> name && value_words >> value) {
            if (name == "NoPorts")
                no_ports = value;
            else if (name == "InErrors")
                in_errors = value;
            else if (name == "OutDatagrams")
                sent = value;
        }
        dropped = no_ports + in_errors;
        return sent >= 0 && no_ports >= 0 && in_errors >= 0;
    }
    return false;
}

// This process's namespace's counts.
static bool udp_counts(long& sent, long& dropped)
{
    std::ifstream snmp("/proc/self/net/snmp");
    return udp_counts_in(snmp, sent, dropped);
}

// The counts of the namespace in which the file SNMP_FD was opened: an open
// /proc/net/snmp keeps its namespace's, and reads them afresh from its
// start, after the namespace's last process has ended too.
static bool udp_counts_of(int snmp_fd, long& sent, long& dropped)
{
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t count = pread(snmp_fd, buffer, sizeof buffer, at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        at += count;
    }
    std::istringstream snmp(text);
    return udp_counts_in(snmp, sent, dropped);
}

// What the process started does before it execs its program. It is a fork
// of the test process, so any failure ends it with 125 and says why on its
// standard error.
[[noreturn]] static void setup_failed(const char* what)
{
    const int error = errno;
    (void)std::fprintf(stderr, "e2e: %s: %s\n", what, std::strerror(error));
    _exit(125);
}

static bool write_text(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        close(fd);
    return written;
}

static void enter_namespaces(int kinds)
{
    if (unshare(kinds) == 0)
        return;
    if (errno != EPERM)
        setup_failed("unshare");
    // Others than root need a user namespace too, with themselves as its
    // root, as unshare -r makes it.
    const std::string uid_map = "0 " + std::to_string(getuid()) + " 1";
    const std::string gid_map = "0 " + std::to_string(getgid()) + " 1";
    if (unshare(kinds | CLONE_NEWUSER) != 0 || !write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", uid_map) || !write_text("/proc/self/gid_map", gid_map))
        setup_failed("unshare with a user namespace");
}

// /bin/sh is made another file by covering the folder that holds it with one
// whose sh is that file and whose every other name leads where the
// original's does. Covering the file itself would not do where /bin/sh is a
// link to a multi-call binary such as BusyBox, which every other command
// there is a link to as well.
struct Cover {
    std::string folder;    // as the kernel sees it, through /proc/self/root
    std::string original;  // the folder's own contents, once it is covered
    std::string covering;
};

// Where /bin leads, as the kernel resolves it. The paths the tests
// themselves use go through /proc/self/root, which no emulator's sysroot
// prefix (qemu-user's -L, holding a bin of its own) turns into the
// sysroot's.
static std::string real_bin_folder()
{
    const int fd = open("/proc/self/root/bin", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    close(fd);
    return error ? "" : folder.string();
}

static bool prepare_cover(const std::string& shell, const std::string& scratch, Cover& cover)
{
    const std::string folder = real_bin_folder();
    cover.folder = "/proc/self/root" + folder;
    cover.original = scratch + "/original";
    cover.covering = scratch + "/bin";
    if (folder.empty() || mkdir(cover.original.c_str(), 0755) != 0 ||
        mkdir(cover.covering.c_str(), 0755) != 0)
        return false;
    const std::string real_place = folder + "/";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(cover.folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "sh")
            continue;
        // A link relative to the folder is taken from its real place: from
        // the original's, one that leaves it would lead nowhere.
        std::error_code not_a_link;
        const std::string link = std::filesystem::read_symlink(entry.path(), not_a_link).string();
        const bool leads_elsewhere =
            !not_a_link && link.front() != '/' && link.find('/') != std::string::npos;
        const std::string target =
            leads_elsewhere ? real_place + link : cover.original + "/" + name;
        if (symlink(target.c_str(), (cover.covering + "/" + name).c_str()) != 0)
            return false;
    }
    return !error && symlink(shell.c_str(), (cover.covering + "/sh").c_str()) == 0;
}

static void mount_cover(const Cover& cover)
{
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(cover.folder.c_str(), cover.original.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(cover.covering.c_str(), cover.folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        setup_failed("mount");
}

static void send_descriptor(int channel, int fd)
{
    char byte = 0;
    iovec part = {&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof fd);
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    if (sendmsg(channel, &message, 0) != 1)
        setup_failed("sendmsg");
}

static int receive_descriptor(int channel)
{
    char byte = 0;
    iovec part = {&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const cmsghdr* header =
        recvmsg(channel, &message, MSG_CMSG_CLOEXEC) == 1 ? CMSG_FIRSTHDR(&message) : nullptr;
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS)
        return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

// The namespace is the process's: the daemon's socket is bound in it and
// handed to the test.
static void set_up_ipv4_only_network(int channel)
{
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback = {};
    std::memcpy(loopback.ifr_name, "lo", sizeof "lo");
    if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0)
        setup_failed("SIOCGIFFLAGS lo");
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    if (ioctl(control, SIOCSIFFLAGS, &loopback) != 0)
        setup_failed("SIOCSIFFLAGS lo");
    close(control);
    // A kernel without IPv6 has no such setting, and no IPv6 socket at all.
    if (access("/proc/sys/net/ipv6", F_OK) == 0 &&
        !write_text("/proc/sys/net/ipv6/bindv6only", "1"))
        setup_failed("net.ipv6.bindv6only=1");
    const int daemon = bind_daemon_port();
    if (daemon < 0)
        setup_failed("bind 127.0.0.1:38100");
    send_descriptor(channel, daemon);
    close(daemon);
    // And the namespace's UDP counts, for the wait for what the tool sent;
    // without them (no /proc), an empty file, and the bound alone ends it.
    int counts = open("/proc/self/net/snmp", O_RDONLY | O_CLOEXEC);
    if (counts < 0)
        counts = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (counts < 0)
        setup_failed("open /proc/self/net/snmp");
    send_descriptor(channel, counts);
    close(counts);
}

static bool fork_fails()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    if (child < 0)
        return true;
    (void)waitpid(child, nullptr, 0);
    return false;
}

static void forbid_forks()
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_NPROC, &limit) != 0)
        setup_failed("getrlimit");
    const rlimit none = {0, limit.rlim_max};
    if (setrlimit(RLIMIT_NPROC, &none) != 0)
        setup_failed("setrlimit");
    if (fork_fails())
        return;
    // The limit does not bind root: become nobody. It is lifted while the
    // user changes, since a user over it at setuid cannot exec. Root in a
    // user namespace that maps no other uid can do neither.
    const uid_t nobody = 65534;
    if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
        setuid(nobody) != 0 || setrlimit(RLIMIT_NPROC, &none) != 0)
        setup_failed("RLIMIT_NPROC does not bind this user; switching to uid 65534");
    if (!fork_fails()) {
        errno = 0;
        setup_failed("a fork still succeeds under RLIMIT_NPROC 0");
    }
}

StartedProcess::StartedProcess(const std::vector<std::string>& argv, const RunOptions& options)
{
    // Any failure here leaves the process not started: its result says it
    // was never waited for.
    const std::string shell = options.without_shell ? "/dev/null" : options.bin_sh;
    Cover cover;
    if (!shell.empty()) {
        scratch_ = make_temporary_directory();
        if (!prepare_cover(shell, scratch_, cover))
            return;
    }
    int out_pipe[2];
    int err_pipe[2];
    int channel[2] = {-1, -1};
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        return;
    if (pipe2(err_pipe, O_CLOEXEC) != 0 ||
        (options.ipv4_only && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return;
    }

    pid_ = fork();
    if (pid_ == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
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
            setup_failed("chdir");
        // A new network namespace's loopback is down until it is set up.
        const int kinds = (shell.empty() ? 0 : CLONE_NEWNS) |
                          (options.ipv4_only || options.without_network ? CLONE_NEWNET : 0);
        if (kinds != 0)
            enter_namespaces(kinds);
        if (!shell.empty())
            mount_cover(cover);
        if (options.ipv4_only)
            set_up_ipv4_only_network(channel[1]);
        if (options.inherited_child != nullptr)
            options.inherited_child->start_in_caller();
        if (options.cannot_fork)
            forbid_forks();
        for (int signal_number = 1; signal_number < 32; ++signal_number)
            (void)std::signal(signal_number, SIG_DFL);
        for (const int signal_number : options.ignored_signals)
            (void)std::signal(signal_number, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> arguments;
        arguments.reserve(argv.size() + 1);
        for (const std::string& argument : argv)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        setup_failed(arguments[0]);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
    if (options.ipv4_only) {
        expected_datagrams_ = options.expected_datagrams;
        close(channel[1]);
        daemon_fd_ = receive_descriptor(channel[0]);
        counts_fd_ = receive_descriptor(channel[0]);
        close(channel[0]);
    }
    if (options.inherited_child != nullptr)
        options.inherited_child->learn_pid();
}

StartedProcess::~StartedProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        (void)finish(0);
    }
    if (!scratch_.empty())
        remove_tree(scratch_);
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

bool StartedProcess::ended() const
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
}

ProcessResult StartedProcess::finish(int bound_ms)
{
    if (pid_ <= 0)
        return result_;
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open) {
        pollfd fds[2] = {{out_open ? out_fd_ : -1, POLLIN, 0},
                         {err_open ? err_fd_ : -1, POLLIN, 0}};
        if (poll(fds, 2, bound_ms) <= 0) {
            kill(pid_, SIGKILL);
            break;
        }
        if (out_open && fds[0].revents != 0)
            drain(out_fd_, result_.out, out_open);
        if (err_open && fds[1].revents != 0)
            drain(err_fd_, result_.err, err_open);
    }
    close(out_fd_);
    close(err_fd_);
    while (waitpid(pid_, &result_.wait_status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (daemon_fd_ >= 0) {
        // The namespace was new: everything it counts, the tool sent or
        // dropped.
        const auto more_may_come = [this](std::size_t arrived) {
            long sent = 0;
            long dropped = 0;
            return counts_fd_ < 0 || !udp_counts_of(counts_fd_, sent, dropped) ||
                   sent > static_cast<long>(arrived) + dropped;
        };
        result_.datagrams = take_datagrams_from(daemon_fd_, expected_datagrams_, more_may_come);
        close(daemon_fd_);
        daemon_fd_ = -1;
    }
    if (counts_fd_ >= 0) {
        close(counts_fd_);
        counts_fd_ = -1;
    }
    // The covering folder is the one the process's namespace sees: it goes
    // only once every process that may use it has let go of the output.
    if (!scratch_.empty())
        remove_tree(scratch_);
    scratch_.clear();
    return result_;
}

ProcessResult run_process(const std::vector<std::string>& argv, const RunOptions& options)
{
    StartedProcess process(argv, options);
    return process.finish();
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

const std::string& tool_binary()
{
    return tool_command().back();
}

bool tool_runs_under_emulator()
{
    return tool_command().size() > 1;
}

std::vector<std::string> tool_command_line(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = tool_command();
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

ProcessResult run_tool(const std::vector<std::string>& arguments, const RunOptions& options)
{
    return run_process(tool_command_line(arguments), options);
}

InheritedChild::InheritedChild()
{
    if (pipe2(release_, O_CLOEXEC) != 0 || pipe2(report_, O_CLOEXEC) != 0)
        release_[0] = -1;
}

InheritedChild::~InheritedChild()
{
    release();
    for (const int fd : {release_[0], report_[0], report_[1], pidfd_}) {
        if (fd >= 0)
            close(fd);
    }
}

void InheritedChild::release()
{
    // It reads the end of the pipe: no other process holds its writing end.
    if (release_[1] >= 0)
        close(release_[1]);
    release_[1] = -1;
}

bool InheritedChild::exited(int bound_ms) const
{
    pollfd exit = {pidfd_, POLLIN, 0};
    return pidfd_ >= 0 && poll(&exit, 1, bound_ms) == 1;
}

void InheritedChild::start_in_caller() const
{
    if (release_[0] < 0)
        setup_failed("pipe");
    const pid_t child = fork();
    if (child == 0) {
        for (int fd = 0; fd < 1024; ++fd) {
            if (fd != release_[0])
                close(fd);
        }
        char byte = 0;
        while (read(release_[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    if (child < 0 || write(report_[1], &child, sizeof child) != sizeof child)
        setup_failed("starting the inherited child");
}

void InheritedChild::learn_pid()
{
    close(report_[1]);
    report_[1] = -1;
    pid_t child = -1;
    // glibc's pidfd_open is declared without C linkage in its 2.36 header.
    if (read(report_[0], &child, sizeof child) == sizeof child)
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
}

Fifo::Fifo(std::string path) : path_(std::move(path))
{
    if (mkfifo(path_.c_str(), 0600) == 0)
        fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

Fifo::~Fifo()
{
    if (fd_ >= 0)
        close(fd_);
    unlink(path_.c_str());
}

bool Fifo::arrived(int bound_ms)
{
    pollfd line = {fd_, POLLIN, 0};
    char bytes[64];
    return fd_ >= 0 && poll(&line, 1, bound_ms) == 1 && read(fd_, bytes, sizeof bytes) > 0;
}

bool Fifo::arrived(const StartedProcess& while_running, int bound_ms)
{
    const int slice_ms = 10;
    for (int waited_ms = 0; waited_ms < bound_ms; waited_ms += slice_ms) {
        // Once it has ended, a line written before the end is still read.
        const bool ended = while_running.ended();
        if (arrived(ended ? 0 : slice_ms))
            return true;
        if (ended)
            return false;
    }
    return false;
}

// NOLINTNEXTLINE(readability-make-member-function-const): it writes to the FIFO
void Fifo::send()
{
    if (fd_ >= 0)
        (void)write(fd_, "\n", 1);
}

DaemonSocket::DaemonSocket() : fd_(bind_daemon_port())
{
    if (!udp_counts(sent_, dropped_))
        sent_ = -1;
}

DaemonSocket::~DaemonSocket()
{
    if (fd_ >= 0)
        close(fd_);
}

// NOLINTNEXTLINE(readability-make-member-function-const): it drains the socket
std::vector<std::string> DaemonSocket::take_datagrams(std::size_t expected)
{
    // The tests send nothing themselves: what the namespace sent since the
    // last take, less what it dropped, is what may still arrive. Without the
    // kernel's counts, the bound alone ends the wait.
    const auto more_may_come = [this](std::size_t arrived) {
        long sent = 0;
        long dropped = 0;
        return sent_ < 0 || !udp_counts(sent, dropped) ||
               sent - sent_ > static_cast<long>(arrived) + (dropped - dropped_);
    };
    std::vector<std::string> datagrams = take_datagrams_from(fd_, expected, more_may_come);
    if (!udp_counts(sent_, dropped_))
        sent_ = -1;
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
