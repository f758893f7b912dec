/* The least a program can do to hand "pin 12345678" to the WSC daemon. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

int main(void)
{
    static const char message[] = "pin 12345678";
    struct sockaddr_in daemon = {0};
    int fd;

    daemon.sin_family = AF_INET;
    daemon.sin_port = htons(38100);
    daemon.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    return sendto(fd, message, sizeof message - 1, 0, (struct sockaddr*)&daemon, sizeof daemon) < 0 ? 255 : 0;
}
