// SPDX-License-Identifier: MIT
// Development stand-in for the device's WSC daemon: listens on
// 127.0.0.1:38100 and prints every datagram it receives, one line each,
// byte-exact: printable ASCII as it is, a backslash as \\, any other byte
// as \xNN. With a count it exits after that many datagrams.
#include <arpa/inet.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

static constexpr unsigned short daemon_port = 38100;
// More than any UDP datagram holds.
static constexpr std::size_t largest_datagram = 65536;
static constexpr unsigned char first_printable = 0x20;
static constexpr unsigned char delete_byte = 0x7f;

static void print_escaped(const unsigned char* bytes, long count)
{
    for (long i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == '\\')
            std::printf("\\\\");
        else if (byte >= first_printable && byte < delete_byte)
            std::putchar(byte);
        else
            std::printf("\\x%02x", byte);
    }
}

int main(int argc, char* argv[])
{
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(daemon_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("wsc_daemon: bind 127.0.0.1:38100");
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", daemon_port);
    if (std::fflush(stdout) != 0)
        return 1;

    static unsigned char datagram[largest_datagram];
    for (long received = 0; count == 0 || received < count; ++received) {
        const long length = recv(fd, datagram, sizeof datagram, 0);
        if (length < 0) {
            std::perror("wsc_daemon: recv");
            return 1;
        }
        std::printf("received %ld bytes: ", length);
        print_escaped(datagram, length);
        std::putchar('\n');
        // Whoever reads the output must see each datagram as it arrives; a
        // stand-in whose output is lost has nothing left to do.
        if (std::fflush(stdout) != 0)
            return 1;
    }
    close(fd);
    return 0;
}
