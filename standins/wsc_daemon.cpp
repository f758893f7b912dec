// Development stand-in for the device's WSC daemon: listens on
// 127.0.0.1:38100 and prints every datagram it receives, one line each,
// byte-exact: printable ASCII as it is, a backslash as \\, any other byte
// as \xNN. With a count it exits after that many datagrams.
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

static constexpr unsigned short daemon_port = 38100;

static void print_escaped(const unsigned char* bytes, long count)
{
    for (long i = 0; i < count; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == '\\')
            std::fputs("\\\\", stdout);
        else if (byte >= 0x20 && byte < 0x7f)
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
    std::fflush(stdout);

    static unsigned char datagram[65536];
    for (long received = 0; count == 0 || received < count; ++received) {
        const long length = recv(fd, datagram, sizeof datagram, 0);
        if (length < 0) {
            std::perror("wsc_daemon: recv");
            return 1;
        }
        std::printf("received %ld bytes: ", length);
        print_escaped(datagram, length);
        std::putchar('\n');
        std::fflush(stdout);
    }
    close(fd);
    return 0;
}
