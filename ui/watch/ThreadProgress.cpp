#include "ThreadProgress.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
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
        if (line.starts_with("State:")) {
            const std::size_t letter = line.find_first_not_of(" \t", 6);
            progress.state = letter == std::string_view::npos ? '?' : line[letter];
            stateRead = true;
        } else if (line.starts_with("voluntary_ctxt_switches:")
                   || line.starts_with("nonvoluntary_ctxt_switches:")) {
            // from_chars, which throws nothing, reads what the kernel wrote
            // after the colon and its blanks.
            const std::size_t digits = line.find_first_not_of(" \t", line.find(':') + 1);
            unsigned long long count = 0;
            if (digits != std::string_view::npos)
                std::from_chars(line.data() + digits, line.data() + line.size(), count);
            progress.switches += count;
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
