#include "ReaderOracle.h"

#include <cmath>
#include <regex.h>
#include <stdexcept>
#include <string>

#include <mpfr.h>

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
    return std::string(text.substr(static_cast<std::size_t>(m.rm_so),
                                   static_cast<std::size_t>(m.rm_eo - m.rm_so)));
}

} // namespace

OracleAnswer oracleRead(std::string_view text, std::string_view separator)
{
    // regexec wants a terminated string, and a NUL byte is no part of any number.
    if (text.find('\0') != std::string_view::npos)
        return refused(text);
    const std::string sep = "(" + escaped(separator) + ")";
    const std::string ere = "^ *([+-]?)(([0-9]+)(" + sep + "([0-9]*))?|" + sep
        + "([0-9]*))([eE]([+-]?)([0-9]*))? *$";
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
    const std::string fraction = m[3].rm_so >= 0 ? capture(terminated, m[6])
                                                 : capture(terminated, m[8]);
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

    // MPFR reads every digit of the text, with the extended type's precision
    // and range, then rounds the result to a double on its own.
    const std::string canonical = (integer.empty() ? "0" : integer) + "." + fraction + "e"
        + std::to_string(exponent);
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    char* end = nullptr;
    const int ternary = mpfr_strtofr(x, canonical.c_str(), &end, 10, MPFR_RNDN);
    if (end != canonical.c_str() + canonical.size())
        throw std::logic_error("oracle could not convert " + canonical);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    const bool overflow = mpfr_inf_p(x) != 0;
    double rounded = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    if (overflow)
        return refused(text);
    if (sign == "-")
        rounded = -rounded;
    if (std::isinf(rounded))
        return {false, 0.0, "Floating point overflow"};
    return {true, rounded, {}};
}
