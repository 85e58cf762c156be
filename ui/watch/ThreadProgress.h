#pragma once

#include <sys/types.h>

#include <optional>

namespace zaviltor {

// What the kernel says of a thread of this process: its state (R running,
// S sleeping, D waiting for a device, T and t stopped) and how often it has
// given up the processor, which it does each time it waits and is woken.
struct ThreadProgress {
    char state = '?';
    unsigned long long switches = 0;
};

// Expects a thread of this process; returns what the kernel says of it, or
// nothing where the thread is gone or its status cannot be read.
std::optional<ThreadProgress> progressOf(pid_t thread);

// Expects two readings of one thread, the earlier first; returns whether it
// has moved on in between: it runs, is stopped (by the player or a debugger,
// which a watch is not to overrule), or was woken.
bool movedOn(const ThreadProgress& before, const ThreadProgress& now);

} // namespace zaviltor
