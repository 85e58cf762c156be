#include "StartupWatchdog.h"

#include "SilenceMessages.h"
#include "StartServers.h"
#include "ThreadProgress.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zaviltor::startupWatchdog {

namespace {

using Clock = std::chrono::steady_clock;

// How long the start may go without moving on, in seconds of the watchdog's
// own running, before the servers are asked.
constexpr int silentSeconds = 20;
// How long each server is given to answer a new connection then.
constexpr std::chrono::seconds answerWithin{10};

// Where the watch is told that the start is over. It lives for the rest of
// the program: the watch's thread, let go then, may still be asking the
// servers.
struct Watch {
    std::mutex mutex;
    std::condition_variable over;
    bool ended = false;
};
Watch* watch = nullptr;

[[noreturn]] void cannotStart(const StartServer& server, Clock::time_point silentSince)
{
    const std::string line = cannotStartLine(
        server.name, std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - silentSince));
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
}

void watchTheStart(Watch& state, pid_t start, std::vector<StartServer> servers)
{
    std::optional<ThreadProgress> last = progressOf(start);
    Clock::time_point silentSince = Clock::now();
    int silent = 0;
    std::unique_lock lock(state.mutex);
    while (last) {
        if (state.over.wait_for(lock, std::chrono::seconds(1), [&state] { return state.ended; }))
            return;
        const std::optional<ThreadProgress> now = progressOf(start);
        if (!now)
            return;
        if (movedOn(*last, *now)) {
            silent = 0;
            silentSince = Clock::now();
        } else {
            ++silent;
        }
        last = now;
        if (silent < silentSeconds)
            continue;
        lock.unlock();
        const std::vector<const StartServer*> quiet = silentServers(servers, answerWithin);
        lock.lock();
        if (state.ended)
            return;
        if (!quiet.empty())
            cannotStart(*quiet.front(), silentSince);
        // Every server answers: the start is slow for another reason.
        silent = 0;
    }
}

} // namespace

void startWatching()
{
    watch = new Watch;
    std::thread(watchTheStart, std::ref(*watch), gettid(), startServers()).detach();
}

void startIsOver()
{
    const std::lock_guard lock(watch->mutex);
    watch->ended = true;
    watch->over.notify_all();
}

} // namespace zaviltor::startupWatchdog
