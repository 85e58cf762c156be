#pragma once

#include <cstdint>
#include <string_view>

// The decimal separator that a fuzz input's first byte selects: a point or a
// comma stands for itself, so that a seed reads as it is written; any other
// byte selects one of the three by its value.
inline std::string_view separatorFor(std::uint8_t first)
{
    static constexpr std::string_view separators[] = {".", ",", "\u066B"};
    if (first == '.')
        return separators[0];
    if (first == ',')
        return separators[1];
    return separators[first % 3];
}
