/* SPDX-License-Identifier: MIT */
/*
 * The yardstick: the least a plain C program does to make the same single
 * send as "quorvik WORD VALUE": compose "WORD VALUE" in a 128-byte buffer,
 * send it as one datagram to 127.0.0.1:38100, exit 255 when that fails.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>

enum { MESSAGE_SIZE = 128, DAEMON_PORT = 38100, EXIT_SEND_FAILED = 255 };

int main(int argc, char* argv[])
{
    char message[MESSAGE_SIZE] = {0};
    struct sockaddr_in daemon = {0};
    int length = 0;
    int fd = -1;

    if (argc < 3)
        return 1;
    length = snprintf(message, sizeof message, "%s %s", argv[1], argv[2]);
    if (length < 0 || (size_t)length >= sizeof message)
        return 1;
    daemon.sin_family = AF_INET;
    daemon.sin_port = htons(DAEMON_PORT);
    daemon.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (sendto(fd, message, (size_t)length, 0, (struct sockaddr*)&daemon, sizeof daemon) < 0)
        return EXIT_SEND_FAILED;
    return 0;
}
