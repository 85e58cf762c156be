#pragma once

#include "NumberReader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// A third reading of a number's value, sharing nothing with the reader nor
// with ReaderOracle: glibc's strtold, where long double is the 80-bit
// extended type itself (amd64, i386). Elsewhere it has no answer.

// Whether this machine's long double is the extended type.
inline constexpr bool strtoldIsExtended = std::numeric_limits<long double>::digits == 64
    && std::numeric_limits<long double>::max_exponent == 16384;

// Expects a text that the reader accepted, with its separator, and the C
// locale's decimal point "."; returns strtold's value of it as an Extended,
// or nothing when strtold overflows. The text is first written as strtold
// reads numbers: blanks dropped, the separator made ".", an exponent marker
// without digits dropped, and a zero put in a mantissa that has no digit.
inline std::optional<zaviltor::Extended> strtoldReading(std::string_view text,
                                                        std::string_view separator)
{
    std::string c;
    bool digitInMantissa = false;
    bool inExponent = false;
    for (std::size_t i = 0; i < text.size();) {
        if (!inExponent && !separator.empty() && text.substr(i, separator.size()) == separator) {
            c += '.';
            i += separator.size();
            continue;
        }
        const char ch = text[i++];
        if (ch == ' ')
            continue;
        if (ch == 'e' || ch == 'E') {
            if (!digitInMantissa)
                c += '0';
            digitInMantissa = true;
            inExponent = true;
        } else if (ch >= '0' && ch <= '9' && !inExponent) {
            digitInMantissa = true;
        }
        c += ch;
    }
    if (!digitInMantissa)
        c += '0';
    while (!c.empty() && (c.back() == 'e' || c.back() == 'E' || c.back() == '+' || c.back() == '-')
           && c.find_first_of("eE") != std::string::npos)
        c.pop_back();

    errno = 0;
    char* end = nullptr;
    const long double value = std::strtold(c.c_str(), &end);
    if (end != c.c_str() + c.size())
        std::abort(); // the text was not written as strtold reads numbers
    if (std::isinf(value))
        return std::nullopt;
    zaviltor::Extended result;
    result.negative = std::signbit(value);
    if (value != 0) {
        // value = m x 2^e with m in [0.5, 1): its 64 bits of significand are m x 2^64.
        int e = 0;
        const long double m = std::frexp(std::fabs(value), &e);
        result.significand = static_cast<std::uint64_t>(std::ldexp(m, 64));
        result.exponent = e - 64;
    }
    return result;
}
