#include "wsc/config_message.hpp"

#include "common/option_word.hpp"
#include "common/unique_fd.hpp"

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
    if (message.overflowed)
        return false;  // a cut-off message is never sent

    // Close-on-exec: the settings command's shell must not inherit it.
    const UniqueFd socket_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));

    sockaddr_in daemon = {};
    daemon.sin_family = AF_INET;
    daemon.sin_port = htons(CONFIG_MESSAGE_PORT);
    daemon.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // A socket that failed to open makes this send fail with EBADF.
    const ssize_t sent = sendto(socket_fd.get(), message.bytes, message.length, 0,
                                reinterpret_cast<const sockaddr*>(&daemon), sizeof daemon);
    if (sent < 0) {
        print_send_failure(message, option_word);
        return false;
    }
    return true;
}
