#include "NumberReader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace zaviltor {

static_assert(std::numeric_limits<long double>::digits == 64,
              "water amounts are read and judged in an extended type with a 64-bit significand");

namespace {

constexpr int exponentStop = 500;

// Enough significant digits to place a decimal value correctly between any two
// neighbouring extended values: every halfway point between them has fewer.
constexpr std::size_t keptDigits = 12000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a number without its decimal separator, and the power of ten
// that scales them: value = 0.<digits> ... written as <digits> x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;      // significant digits, no leading zeros
    std::int64_t exponent = 0;
    bool truncated = false;  // nonzero digits were dropped beyond keptDigits
};

// Converts the canonical form "<digits>e<exponent>" with the C locale, so the
// process's locale cannot change the result.
long double convert(const Decimal& d, bool& overflow)
{
    overflow = false;
    if (d.digits.empty())
        return d.negative ? -0.0L : 0.0L;
    std::string canonical = d.digits;
    std::int64_t exponent = d.exponent;
    if (d.truncated) {
        // A sticky digit keeps the value strictly between the kept prefix and
        // the next one, so rounding sees the same side of every halfway point.
        canonical += '1';
        --exponent;
    }
    // Far outside the type's range either way: no need to convert.
    const auto magnitude = exponent + static_cast<std::int64_t>(canonical.size());
    if (magnitude > 4940) {
        overflow = true;
        return 0.0L;
    }
    if (magnitude < -4960)
        return d.negative ? -0.0L : 0.0L;
    canonical += 'e';
    canonical += std::to_string(exponent);

    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    errno = 0;
    long double value = strtold_l(canonical.c_str(), nullptr, cLocale);
    if (errno == ERANGE && std::isinf(value))
        overflow = true;
    return d.negative ? -value : value;
}

std::string notAFloatMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid floating point value";
    return message;
}

} // namespace

long double readExtended(std::string_view text, std::string_view separator)
{
    const auto fail = [text]() { return GameError(notAFloatMessage(text)); };
    const std::size_t n = text.size();
    std::size_t i = 0;
    Decimal d;

    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }

    bool seenSeparator = false;
    bool seenMantissa = false;
    std::int64_t fractionDigits = 0;
    std::int64_t droppedIntegerDigits = 0;
    d.digits.reserve(std::min(n, keptDigits));
    for (;;) {
        if (i < n && isDigit(text[i])) {
            seenMantissa = true;
            const char c = text[i++];
            if (seenSeparator)
                ++fractionDigits;
            if (d.digits.empty() && c == '0')
                continue;
            if (d.digits.size() < keptDigits) {
                d.digits += c;
            } else {
                if (c != '0')
                    d.truncated = true;
                if (!seenSeparator)
                    ++droppedIntegerDigits;
                else
                    --fractionDigits;
            }
        } else if (!seenSeparator && !separator.empty() && text.substr(i, separator.size()) == separator) {
            seenMantissa = true;
            seenSeparator = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (!seenMantissa)
        throw fail();

    std::int64_t explicitExponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        while (i < n && isDigit(text[i]) && explicitExponent < exponentStop)
            explicitExponent = explicitExponent * 10 + (text[i++] - '0');
        if (i < n && isDigit(text[i]))
            throw fail();
        if (negativeExponent)
            explicitExponent = -explicitExponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        throw fail();

    // Trailing zeros of the kept digits only scale the value; after a
    // truncation they stay, as they place the sticky digit.
    std::int64_t trailingZeros = 0;
    while (!d.truncated && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++trailingZeros;
    }
    d.exponent = explicitExponent - fractionDigits + droppedIntegerDigits + trailingZeros;

    bool overflow = false;
    const long double value = convert(d, overflow);
    if (overflow)
        throw fail();
    return value;
}

double readDouble(std::string_view text, std::string_view separator)
{
    const long double extended = readExtended(text, separator);
    const double value = static_cast<double>(extended);
    if (std::isinf(value))
        throw GameError("Floating point overflow");
    return value;
}

} // namespace zaviltor
