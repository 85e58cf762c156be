/*
 * Builds the watches' Czech lines, which take the number and its noun from czechSeconds.
 */
#include "SilenceMessages.h"

namespace zaviltor {

std::string czechSeconds(long long seconds)
{
    // Only 1 and 2 to 4 have forms of their own; 0, 5 and also 22 give "sekund".
    const char* noun = seconds == 1    ? "sekundu"
        : seconds >= 2 && seconds <= 4 ? "sekundy"
                                       : "sekund";
    return std::to_string(seconds) + "\u00A0" + noun;
}

std::string cannotStartLine(std::string_view server, std::chrono::seconds silence)
{
    return "zaviltor: hru nelze spustit: " + std::string(server) + " neodpovídá už "
        + czechSeconds(silence.count()) + "\n";
}

std::string endStalledLine(std::chrono::seconds silence)
{
    return "zaviltor: hra se ani za " + czechSeconds(silence.count())
        + " neukončila, končí proto hned, bez úklidu\n";
}

} // namespace zaviltor
