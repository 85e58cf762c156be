#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

namespace zaviltor {

// A server the game's start waits for: the display (an X server or a Wayland
// compositor), the session bus or the session manager, where the game can
// reach it by a socket, and the first words of its protocol, which any such
// server answers at once.
struct StartServer {
    // What it is, in Czech, for the one line that says it did not answer.
    std::string name;
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    // An X server's socket may also be found by its name alone (Linux's
    // abstract sockets), which is tried first, as libxcb does.
    sockaddr_storage abstractAddress{};
    socklen_t abstractAddressLength = 0;
    // A server reached over TCP, found by the resolver only when it is
    // asked, so that the start never waits for the resolver.
    std::string host;
    int port = 0;
    std::string hello;
};

// Expects the environment as the program was started; returns the servers
// it names (DISPLAY and WAYLAND_DISPLAY as QT_QPA_PLATFORM allows,
// DBUS_SESSION_BUS_ADDRESS or the user's bus, SESSION_MANAGER), each that
// can be reached by a Unix or a TCP socket. Reads no other state.
std::vector<StartServer> startServers();

// Expects servers and a time; connects to each anew, says its first words,
// and returns those that take the connection and do not answer within that
// time, all of them asked side by side (a connection not made within that
// time counts as silent). A server that refuses the connection is not
// silent: the start fails on it at once.
std::vector<const StartServer*> silentServers(const std::vector<StartServer>& servers,
                                              std::chrono::milliseconds within);

} // namespace zaviltor
