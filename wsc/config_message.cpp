// SPDX-License-Identifier: MIT
#include "wsc/config_message.hpp"

#include "common/option_word.hpp"
#include "common/print.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool compose_config_message(TextBuffer& message, const char* option_word, const char* option_value)
{
    append_text(message, option_word);
    append_byte(message, ' ');
    append_text(message, option_value);
    return !message.overflowed;
}

static void print_send_failure(const TextBuffer& message, const char* option_word)
{
    const bool secret =
        option_word_is(option_word, "pin") || option_word_is(option_word, "passphrase");
    print("Failed to send WSC config message: ");
    print(secret ? option_word : message.bytes);
    print("\n");
}

bool send_config_message(const char* option_word, const TextBuffer& message)
{
    // The socket serves this one datagram and lives as long as the run,
    // which ends soon after; the kernel releases it then. Close-on-exec:
    // the settings command's shell and the device commands never get it.
    const int socket_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);

    sockaddr_in daemon = {};
    daemon.sin_family = AF_INET;
    daemon.sin_port = htons(CONFIG_MESSAGE_PORT);
    daemon.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // A socket that failed to open makes this send fail with EBADF.
    const bool sent = sendto(socket_fd, message.bytes, message.length, 0,
                             reinterpret_cast<const sockaddr*>(&daemon), sizeof daemon) >= 0;
    if (!sent)
        print_send_failure(message, option_word);
    return sent;
}
