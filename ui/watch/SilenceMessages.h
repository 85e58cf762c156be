#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zaviltor {

// The watches' one-line messages, in Czech, ending in a line break: how
// long a server or the game's end has been silent, in whole seconds.

// Expects a server's Czech name ("displej") and how long the start has
// waited on it; returns the line that says the game cannot start.
std::string cannotStartLine(std::string_view server, std::chrono::seconds silence);

// Expects how long the end has been waited for; returns the line that says
// the game ends at once.
std::string endStalledLine(std::chrono::seconds silence);

// Expects a number of seconds; returns it with its noun as Czech writes it
// after "už" and "za" ("1 sekundu", "3 sekundy", "20 sekund"), bound by a
// non-breaking space.
std::string czechSeconds(long long seconds);

} // namespace zaviltor
