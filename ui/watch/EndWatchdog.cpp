/*
 * Samples the calling thread's progress once a second from a detached thread, and ends the process
 * after ten samples in a row without movement.
 */
#include "EndWatchdog.h"

#include "SilenceMessages.h"
#include "ThreadProgress.h"

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace zaviltor::endWatchdog {

namespace {

// How long the end may go without moving on, in seconds of the watch's own
// running.
constexpr int silentSeconds = 10;

[[noreturn]] void endNow(int exitCode, std::chrono::seconds silence)
{
    // write and _exit bypass stdio and the exit handlers, which could themselves wait on the
    // stalled thread.
    const std::string line = endStalledLine(silence);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(exitCode);
}

void watchTheEnd(pid_t end, int exitCode)
{
    std::optional<ThreadProgress> last = progressOf(end);
    int silent = 0;
    while (last) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::optional<ThreadProgress> now = progressOf(end);
        if (!now)
            return;
        // Counts the watch's own sleeps, not clock time, so a suspended process does not use up
        // the bound.
        silent = movedOn(*last, *now) ? 0 : silent + 1;
        last = now;
        if (silent >= silentSeconds)
            endNow(exitCode, std::chrono::seconds(silent));
    }
}

} // namespace

// gettid runs here, in the caller, so it names the thread to watch.
void boundTheEnd(int exitCode) { std::thread(watchTheEnd, gettid(), exitCode).detach(); }

} // namespace zaviltor::endWatchdog
