#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

// Works around silent-session-servers (docs/workarounds.md).

namespace zaviltor {

// Where a server may be reached: a Unix socket's or a resolved address, or
// a TCP host and port, which the resolver is asked for only when the server
// is, so that the start never waits for the resolver.
struct ServerAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    std::string host;
    int port = 0;
};

// A server the game's start waits for: the display (an X server or a Wayland
// compositor), the session bus, the accessibility bus or the session
// manager, where the game can reach it by a socket; the addresses its
// client tries, in that order; and the first words of its protocol, which
// any such server answers at once.
struct StartServer {
    // What it is, in Czech, for the one line that says it did not answer.
    std::string name;
    std::vector<ServerAddress> addresses;
    std::string hello;
};

// Expects the environment as the program was started; returns the servers
// it names (DISPLAY, read by libxcb's own parser, and WAYLAND_DISPLAY, as
// QT_QPA_PLATFORM allows; DBUS_SESSION_BUS_ADDRESS or the user's bus, and
// AT_SPI_BUS_ADDRESS, each read by libdbus's own parser; SESSION_MANAGER),
// each that can be reached by a Unix or a TCP socket. Reads no other state;
// throws nothing but what allocation throws.
std::vector<StartServer> startServers();

// Expects servers and a time; connects to each anew, at the first of its
// addresses that takes a connection, says its first words, and returns those
// that take the connection and do not answer within that time, all of them
// asked side by side (a connection not made within that time counts as
// silent). A server that refuses the connection at every address is not
// silent: the start fails on it at once. Raises no SIGPIPE.
std::vector<const StartServer*> silentServers(const std::vector<StartServer>& servers,
                                              std::chrono::milliseconds within);

} // namespace zaviltor
