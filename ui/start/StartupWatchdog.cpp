#include "StartupWatchdog.h"

#include "FirstEvent.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zaviltor::startupWatchdog {

namespace {

// Many times what even a slow remote display needs.
constexpr unsigned answerSeconds = 20;
// How long the session bus is given to answer the alarm's own question.
constexpr int busAnswerMilliseconds = 1000;

enum Stage : int { SettingUp, AskingSessionBus, BuildingWindow };
volatile std::sig_atomic_t stage = SettingUp;
void (*previousHandler)(int) = SIG_DFL;

// The session bus's socket, found before the alarm is armed, as a signal
// handler may not read the environment; empty where the bus is not reached
// by a socket path (unix:path= or unix:abstract=).
sockaddr_un busAddress{};
socklen_t busAddressLength = 0;

void findSessionBus()
{
    busAddressLength = 0;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    char fallback[sizeof busAddress.sun_path + 16] = "";
    if (!address && runtime && std::strlen(runtime) + 16 < sizeof fallback) {
        // Where the address is not set, D-Bus looks for the user's bus here.
        std::strcpy(fallback, "unix:path=");
        std::strcat(fallback, runtime);
        std::strcat(fallback, "/bus");
        address = fallback;
    }
    if (!address)
        return;
    const char* end = std::strpbrk(address, ",;");
    const std::size_t length = end ? static_cast<std::size_t>(end - address) : std::strlen(address);
    const auto value = [&](const char* key) -> const char* {
        const std::size_t keyLength = std::strlen(key);
        return length > keyLength && std::strncmp(address, key, keyLength) == 0
            ? address + keyLength
            : nullptr;
    };
    busAddress.sun_family = AF_UNIX;
    std::size_t offset = 0;
    const char* path = value("unix:path=");
    if (!path) {
        path = value("unix:abstract=");
        offset = 1; // an abstract socket's name follows a NUL
    }
    const std::size_t pathLength = path ? length - static_cast<std::size_t>(path - address) : 0;
    if (!path || offset + pathLength >= sizeof busAddress.sun_path)
        return;
    std::memcpy(busAddress.sun_path + offset, path, pathLength);
    busAddressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset
                                              + pathLength);
}

// Whether the session bus takes a connection and does not answer the first
// word of D-Bus's authentication within busAnswerMilliseconds; with only the
// system calls a signal handler may make.
bool sessionBusSilent()
{
    if (busAddressLength == 0)
        return false;
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bus < 0)
        return false;
    bool silent = false;
    if (connect(bus, reinterpret_cast<const sockaddr*>(&busAddress), busAddressLength) == 0) {
        // A NUL, then a request that any bus answers, if only with REJECTED.
        static const char ask[] = "\0AUTH\r\n";
        pollfd answer{bus, POLLIN, 0};
        silent = write(bus, ask, sizeof ask - 1) == static_cast<ssize_t>(sizeof ask - 1)
            && poll(&answer, 1, busAnswerMilliseconds) == 0;
    }
    close(bus);
    return silent;
}

extern "C" void startupDidNotAnswer(int)
{
    static const char display[] =
        "zaviltor: cannot start: the display did not answer within 20 seconds\n";
    static const char sessionBus[] =
        "zaviltor: cannot start: the session bus did not answer within 20 seconds\n";
    static_assert(answerSeconds == 20, "the messages name the bound");
    // Some Qt versions ask the session bus while they set up the
    // application, before they connect the display.
    const bool bus = stage == AskingSessionBus || (stage == SettingUp && sessionBusSilent());
    [[maybe_unused]] const ssize_t written = bus
        ? write(STDERR_FILENO, sessionBus, sizeof sessionBus - 1)
        : write(STDERR_FILENO, display, sizeof display - 1);
    _exit(1);
}

void arm(Stage next)
{
    stage = next;
    alarm(answerSeconds);
}

} // namespace

void armForDisplay()
{
    findSessionBus();
    previousHandler = std::signal(SIGALRM, startupDidNotAnswer);
    arm(SettingUp);
}

void askSessionBusThenWaitForWindow(QApplication& app)
{
    arm(AskingSessionBus);
    QAccessible::isActive();
    arm(BuildingWindow);
    // Ended once the first window is shown.
    onFirstEvent(
        app,
        [](QObject* receiver, QEvent* event) {
            return event->type() == QEvent::Show && receiver->isWidgetType()
                && static_cast<QWidget*>(receiver)->isWindow();
        },
        [] {
            alarm(0);
            std::signal(SIGALRM, previousHandler);
        });
}

} // namespace zaviltor::startupWatchdog
