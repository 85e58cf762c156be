#include "ThreadProgress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace zaviltor {

std::optional<ThreadProgress> progressOf(pid_t thread)
{
    // Read with the system's own calls, as the watch reads it each second
    // for as long as it runs: the C++ library's streams would set up its
    // locales for it, which costs the start memory for no gain.
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/status";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[16384]; // a status is some 1.5 KiB
    std::size_t got = 0;
    for (ssize_t now;
         got < sizeof buffer - 1 && (now = read(fd, buffer + got, sizeof buffer - 1 - got)) > 0;)
        got += static_cast<std::size_t>(now);
    close(fd);
    const std::string_view status(buffer, got);
    ThreadProgress progress;
    bool stateRead = false;
    std::size_t at = 0;
    while (at < status.size()) {
        const std::string_view line = status.substr(at, status.find('\n', at) - at);
        at += line.size() + 1;
        if (line.substr(0, 6) == "State:") {
            const std::size_t letter = line.find_first_not_of(" \t", 6);
            progress.state = letter == std::string_view::npos ? '?' : line[letter];
            stateRead = true;
        } else if (line.substr(0, 24) == "voluntary_ctxt_switches:"
                   || line.substr(0, 27) == "nonvoluntary_ctxt_switches:") {
            // strtoull, which throws nothing, reads what the kernel wrote.
            const std::string number(line.substr(line.find(':') + 1));
            progress.switches += std::strtoull(number.c_str(), nullptr, 10);
        }
    }
    return stateRead ? std::optional(progress) : std::nullopt;
}

bool movedOn(const ThreadProgress& before, const ThreadProgress& now)
{
    return now.state == 'R' || now.state == 'T' || now.state == 't'
        || now.switches != before.switches;
}

} // namespace zaviltor
