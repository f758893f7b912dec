// SPDX-License-Identifier: MIT
// The WSC config message: "<option word> <option value>", sent once as a
// single UDP datagram to the WSC daemon on the loopback address.
#pragma once

#include "common/text_buffer.hpp"

#include <cstdint>

inline constexpr std::uint16_t CONFIG_MESSAGE_PORT = 38100;

// Composes the message text; false when it would exceed the buffer.
bool compose_config_message(TextBuffer& message, const char* option_word, const char* option_value);

// Sends a message text that was composed whole; the option word as typed
// tells the failure line what it may show. True when the system accepted
// the datagram; on failure the failure line has been printed, which never
// shows the value of a pin or a pass phrase.
bool send_config_message(const char* option_word, const TextBuffer& message);
