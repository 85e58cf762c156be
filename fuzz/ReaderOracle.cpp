#include "ReaderOracle.h"

#include <charconv>
#include <cmath>
#include <regex.h>
#include <stdexcept>
#include <string>

namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.[]|()*+?{}").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

OracleAnswer refused(std::string_view text)
{
    return {false, 0.0, "'" + std::string(text) + "' is not a valid floating point value"};
}

std::string capture(std::string_view text, const regmatch_t& m)
{
    if (m.rm_so < 0)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(m.rm_so), static_cast<std::size_t>(m.rm_eo - m.rm_so)));
}

} // namespace

OracleAnswer oracleRead(std::string_view text, std::string_view separator)
{
    // regexec wants a terminated string, and a NUL byte is no part of any number.
    if (text.find('\0') != std::string_view::npos)
        return refused(text);
    const std::string sep = "(" + escaped(separator) + ")";
    const std::string ere = "^ *([+-]?)(([0-9]+)(" + sep + "([0-9]*))?|" + sep + "([0-9]*))([eE]([+-]?)([0-9]*))? *$";
    regex_t re;
    if (regcomp(&re, ere.c_str(), REG_EXTENDED) != 0)
        throw std::logic_error("oracle pattern does not compile");
    const std::string terminated(text);
    regmatch_t m[12];
    const int found = regexec(&re, terminated.c_str(), 12, m, 0);
    regfree(&re);
    if (found != 0)
        return refused(text);
    // Groups: 1 sign, 3 integer digits, 6 fraction after integer, 8 fraction
    // after a leading separator, 10 exponent sign, 11 exponent digits.
    const std::string sign = capture(terminated, m[1]);
    const std::string integer = capture(terminated, m[3]);
    const std::string fraction = m[3].rm_so >= 0 ? capture(terminated, m[6]) : capture(terminated, m[8]);
    const std::string exponentSign = capture(terminated, m[10]);
    const std::string exponentDigits = capture(terminated, m[11]);

    // Exponent digits are read until their value reaches 500; one left over fails.
    long exponent = 0;
    std::size_t read = 0;
    while (read < exponentDigits.size() && exponent < 500)
        exponent = exponent * 10 + (exponentDigits[read++] - '0');
    if (read < exponentDigits.size())
        return refused(text);
    if (exponentSign == "-")
        exponent = -exponent;

    const std::string canonical = (integer.empty() ? "0" : integer) + "." + fraction + "e" + std::to_string(exponent);
    long double value = 0.0L;
    const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range either way: above the type's largest value or below its smallest.
        const std::size_t firstNonZero = canonical.find_first_of("123456789");
        const std::size_t point = canonical.find('.');
        const long leading = firstNonZero < point ? static_cast<long>(point - firstNonZero)
                                                  : -static_cast<long>(firstNonZero - point - 1);
        if (leading + exponent > 0)
            return refused(text);
        value = 0.0L;
    } else if (result.ec != std::errc() || result.ptr != canonical.data() + canonical.size()) {
        throw std::logic_error("oracle could not convert " + canonical);
    }
    if (sign == "-")
        value = -value;
    const double rounded = static_cast<double>(value);
    if (std::isinf(rounded))
        return {false, 0.0, "Floating point overflow"};
    return {true, rounded, {}};
}
