#include "StartServers.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace zaviltor {

namespace {

using namespace std::string_view_literals;

std::string_view variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// A Unix socket's address by its path, or by its name alone (abstract)
// where asked; nothing where the path is too long for one.
std::optional<std::pair<sockaddr_storage, socklen_t>> unixAddress(std::string_view path,
                                                                  bool abstract = false)
{
    sockaddr_un address{};
    const std::size_t offset = abstract ? 1 : 0; // an abstract name follows a NUL
    if (path.empty() || offset + path.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    sockaddr_storage stored{};
    std::memcpy(&stored, &address, sizeof address);
    return std::pair(
        stored, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size()));
}

// A TCP address of a host and port, the first that the resolver gives.
std::optional<std::pair<sockaddr_storage, socklen_t>> tcpAddress(const std::string& host, int port)
{
    addrinfo wanted{};
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &wanted, &found) != 0 || !found)
        return std::nullopt;
    sockaddr_storage stored{};
    const auto length = static_cast<socklen_t>(
        std::min<std::size_t>(found->ai_addrlen, sizeof stored));
    std::memcpy(&stored, found->ai_addr, length);
    freeaddrinfo(found);
    return std::pair(stored, length);
}

void addTcp(std::vector<StartServer>& servers, std::string name, std::string host, int port,
            std::string hello)
{
    StartServer server;
    server.name = std::move(name);
    server.host = std::move(host);
    server.port = port;
    server.hello = std::move(hello);
    servers.push_back(std::move(server));
}

void add(std::vector<StartServer>& servers, std::string name,
         std::optional<std::pair<sockaddr_storage, socklen_t>> address, std::string hello,
         std::optional<std::pair<sockaddr_storage, socklen_t>> abstract = std::nullopt)
{
    if (!address)
        return;
    StartServer server;
    server.name = std::move(name);
    std::tie(server.address, server.addressLength) = *address;
    if (abstract)
        std::tie(server.abstractAddress, server.abstractAddressLength) = *abstract;
    server.hello = std::move(hello);
    servers.push_back(std::move(server));
}

const char* const displayName = "displej";

// The X server of DISPLAY ("[host]:number[.screen]"), asked for a
// connection without authorisation: an X server answers it at once, if
// only with a refusal.
void addXServer(std::vector<StartServer>& servers)
{
    const std::string_view display = variable("DISPLAY");
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos)
        return;
    const std::string_view host = display.substr(0, colon);
    std::string_view rest = display.substr(colon + 1);
    rest = rest.substr(0, rest.find('.'));
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos
        || rest.size() > 6)
        return;
    const int number = std::atoi(std::string(rest).c_str());
    // Byte order, protocol 11.0, no authorisation.
    static constexpr char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string hello(setup, sizeof setup);
    if (host.empty() || host == "unix"sv) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        add(servers, displayName, unixAddress(path), hello, unixAddress(path, true));
    } else if (host.front() == '/') {
        add(servers, displayName, unixAddress(host), hello);
    } else {
        addTcp(servers, displayName, std::string(host), 6000 + number, hello);
    }
}

// The Wayland compositor of WAYLAND_DISPLAY, asked to sync: it answers with
// the callback's done.
void addCompositor(std::vector<StartServer>& servers)
{
    std::string_view name = variable("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    std::string path(name);
    if (name.front() != '/') {
        const std::string_view runtime = variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return;
        path = std::string(runtime) + "/" + path;
    }
    // wl_display (object 1) sync (opcode 0, 12 bytes), with the callback's
    // new id 2, in the machine's own byte order, as Wayland has it.
    const std::uint32_t sync[3] = {1, 12u << 16, 2};
    add(servers, displayName, unixAddress(path),
        std::string(reinterpret_cast<const char*>(sync), sizeof sync));
}

// The session bus, asked for authentication: any bus answers, if only with
// REJECTED.
void addSessionBus(std::vector<StartServer>& servers)
{
    std::string address(variable("DBUS_SESSION_BUS_ADDRESS"));
    if (address.empty()) {
        const std::string_view runtime = variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return;
        address = "unix:path=" + std::string(runtime) + "/bus";
    }
    // The first of its addresses, up to its next key.
    std::string_view first(address);
    first = first.substr(0, first.find(';'));
    std::string_view value;
    bool abstract = false;
    for (const std::string_view key : {"unix:path="sv, "unix:abstract="sv}) {
        if (first.substr(0, key.size()) == key) {
            value = first.substr(key.size());
            abstract = key == "unix:abstract="sv;
        }
    }
    value = value.substr(0, value.find(','));
    static constexpr char auth[] = "\0AUTH\r\n";
    add(servers, "sběrnice sezení (D-Bus)", unixAddress(value, abstract),
        std::string(auth, sizeof auth - 1));
}

// The session manager of SESSION_MANAGER ("local/host:path,tcp/host:port"),
// which speaks first: ICE's byte order. Ours is said as well.
void addSessionManager(std::vector<StartServer>& servers)
{
    std::string_view list = variable("SESSION_MANAGER");
    static constexpr char byteOrder[8] = {0, 1, 0, 0, 0, 0, 0, 0};
    const std::string hello(byteOrder, sizeof byteOrder);
    while (!list.empty()) {
        const std::string_view entry = list.substr(0, list.find(','));
        list = entry.size() < list.size() ? list.substr(entry.size() + 1) : std::string_view();
        const std::size_t slash = entry.find('/');
        const std::size_t colon = entry.find(':', slash == std::string_view::npos ? 0 : slash);
        if (slash == std::string_view::npos || colon == std::string_view::npos)
            continue;
        const std::string_view transport = entry.substr(0, slash);
        const std::string_view where = entry.substr(colon + 1);
        if (transport == "local"sv || transport == "unix"sv) {
            add(servers, "správce sezení", unixAddress(where), hello);
            return;
        }
        if (transport == "tcp"sv) {
            const std::string host(entry.substr(slash + 1, colon - slash - 1));
            addTcp(servers, "správce sezení", host, std::atoi(std::string(where).c_str()), hello);
            return;
        }
    }
}

// A socket connecting to the address without waiting, or -1 where the
// connection is refused at once.
int connecting(const sockaddr_storage& address, socklen_t length)
{
    const int socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0
        || errno == EINPROGRESS || errno == EAGAIN)
        return socket;
    close(socket);
    return -1;
}

} // namespace

std::vector<StartServer> startServers()
{
    std::vector<StartServer> servers;
    const std::string_view platform = variable("QT_QPA_PLATFORM");
    if (platform.empty() || platform.find("xcb") != std::string_view::npos)
        addXServer(servers);
    if (platform.empty() || platform.find("wayland") != std::string_view::npos)
        addCompositor(servers);
    addSessionBus(servers);
    addSessionManager(servers);
    return servers;
}

std::vector<const StartServer*> silentServers(const std::vector<StartServer>& servers,
                                              std::chrono::milliseconds within)
{
    struct Asked {
        const StartServer* server;
        int socket;
        bool said;
    };
    std::vector<Asked> asked;
    for (const StartServer& server : servers) {
        int socket = server.abstractAddressLength
            ? connecting(server.abstractAddress, server.abstractAddressLength)
            : -1;
        if (socket < 0 && server.port) {
            if (const auto address = tcpAddress(server.host, server.port))
                socket = connecting(address->first, address->second);
        } else if (socket < 0) {
            socket = connecting(server.address, server.addressLength);
        }
        if (socket >= 0)
            asked.push_back({&server, socket, false});
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::vector<const StartServer*> silent;
    while (!asked.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::vector<pollfd> waiting;
        for (const Asked& each : asked)
            waiting.push_back({each.socket, static_cast<short>(each.said ? POLLIN : POLLOUT), 0});
        const int ready = left.count() > 0
            ? poll(waiting.data(), waiting.size(), static_cast<int>(left.count()))
            : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        for (std::size_t i = asked.size(); i-- > 0;) {
            Asked& each = asked[i];
            const short happened = waiting[i].revents;
            if (happened == 0)
                continue;
            bool answered = (happened & (POLLIN | POLLHUP | POLLERR)) != 0 && each.said;
            if (!each.said) {
                int fault = 0;
                socklen_t size = sizeof fault;
                getsockopt(each.socket, SOL_SOCKET, SO_ERROR, &fault, &size);
                // Refused once tried: the start fails at once, and no
                // server is silent there.
                answered = fault != 0
                    || write(each.socket, each.server->hello.data(), each.server->hello.size())
                        != static_cast<ssize_t>(each.server->hello.size());
                each.said = true;
            }
            if (answered) {
                close(each.socket);
                asked.erase(asked.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (const Asked& each : asked) {
        silent.push_back(each.server);
        close(each.socket);
    }
    return silent;
}

} // namespace zaviltor
