#include "ThreadProgress.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace zaviltor {

std::optional<ThreadProgress> progressOf(pid_t thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    if (!status)
        return std::nullopt;
    ThreadProgress progress;
    bool read = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0) {
            const std::size_t letter = line.find_first_not_of(" \t", 6);
            progress.state = letter == std::string::npos ? '?' : line[letter];
            read = true;
        } else if (line.rfind("voluntary_ctxt_switches:", 0) == 0
                   || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            // strtoull, which throws nothing, reads what the kernel wrote.
            progress.switches += std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
        }
    }
    return read ? std::optional(progress) : std::nullopt;
}

bool movedOn(const ThreadProgress& before, const ThreadProgress& now)
{
    return now.state == 'R' || now.state == 'T' || now.state == 't'
        || now.switches != before.switches;
}

} // namespace zaviltor
