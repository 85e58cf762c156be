#include "NumberReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

// The value is rounded by MPFR, whose results are correctly rounded by
// contract at any precision, on any word size and byte order.
#define MPFR_USE_INTMAX_T
#include <mpfr.h>

namespace zaviltor {

namespace {

constexpr int exponentStop = 500;

// Enough significant digits to place a decimal value correctly between any two
// neighbouring extended values: every halfway point between them has fewer.
constexpr std::size_t keptDigits = 12000;

// The extended type in MPFR's terms, where a value is 0.1xxx... x 2^e: 64 bits
// of significand; the smallest subnormal 2^-16445 is 0.1 x 2^-16444, and every
// finite value is below 2^16384.
constexpr mpfr_prec_t extendedPrecision = 64;
constexpr mpfr_exp_t extendedMinExponent = -16444;
constexpr mpfr_exp_t extendedMaxExponent = 16384;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a number without its decimal separator, and the power of ten
// that scales them: value = <digits> x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;      // significant digits, no leading zeros
    std::int64_t exponent = 0;
    bool truncated = false;  // nonzero digits were dropped beyond keptDigits
};

// Sets MPFR's exponent range to the extended type's for as long as it lives,
// and gives the caller's range back afterwards.
class ExtendedRange {
public:
    ExtendedRange()
        : m_emin(mpfr_get_emin())
        , m_emax(mpfr_get_emax())
    {
        mpfr_set_emin(extendedMinExponent);
        mpfr_set_emax(extendedMaxExponent);
    }
    ~ExtendedRange()
    {
        mpfr_set_emin(m_emin);
        mpfr_set_emax(m_emax);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

private:
    mpfr_exp_t m_emin;
    mpfr_exp_t m_emax;
};

// One MPFR number of the extended type's precision.
class ExtendedNumber {
public:
    ExtendedNumber() { mpfr_init2(m_value, extendedPrecision); }
    ~ExtendedNumber() { mpfr_clear(m_value); }
    ExtendedNumber(const ExtendedNumber&) = delete;
    ExtendedNumber& operator=(const ExtendedNumber&) = delete;

    mpfr_ptr get() { return m_value; }

private:
    mpfr_t m_value;
};

// Rounds the canonical form "<digits>e<exponent>" to the nearest extended
// value, ties to even, with gradual underflow; sets overflow when the value
// rounds beyond the type's largest.
Extended convert(const Decimal& d, bool& overflow)
{
    overflow = false;
    Extended result;
    result.negative = d.negative;
    if (d.digits.empty())
        return result;
    std::string canonical = d.digits;
    std::int64_t exponent = d.exponent;
    if (d.truncated) {
        // A sticky digit keeps the value strictly between the kept prefix and
        // the next one, so rounding sees the same side of every halfway point.
        canonical += '1';
        --exponent;
    }
    // The value lies in [10^(magnitude-1), 10^magnitude). Far above the
    // largest extended value (about 1.19e4932) it overflows, far below half
    // the smallest (about 1.8e-4951) it is zero: no need to convert either.
    const auto magnitude = exponent + static_cast<std::int64_t>(canonical.size());
    if (magnitude > 4940) {
        overflow = true;
        return result;
    }
    if (magnitude < -4960)
        return result;
    canonical += 'e';
    canonical += std::to_string(exponent);

    const ExtendedRange range;
    ExtendedNumber number;
    mpfr_ptr x = number.get();
    int ternary = mpfr_strtofr(x, canonical.c_str(), nullptr, 10, MPFR_RNDN);
    ternary = mpfr_check_range(x, ternary, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    if (mpfr_inf_p(x)) {
        overflow = true;
        return result;
    }
    if (mpfr_zero_p(x))
        return result;
    // x = 0.1xxx x 2^e; scaled by 2^(64-e) it is the 64-bit significand, exactly.
    const mpfr_exp_t e = mpfr_get_exp(x);
    mpfr_mul_2si(x, x, extendedPrecision - e, MPFR_RNDN);
    result.significand = static_cast<std::uint64_t>(mpfr_get_uj(x, MPFR_RNDN));
    result.exponent = static_cast<std::int32_t>(e - extendedPrecision);
    return result;
}

std::string notAFloatMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid floating point value";
    return message;
}

} // namespace

Extended readExtended(std::string_view text, std::string_view separator)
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
    const Extended value = convert(d, overflow);
    if (overflow)
        throw fail();
    return value;
}

double toDouble(const Extended& value)
{
    if (value.significand == 0)
        return value.negative ? -0.0 : 0.0;
    // A double keeps 53 of the 64 bits, fewer where it is subnormal: its
    // lowest bit weighs 2^-1074 at the least.
    constexpr int droppedBits = 64 - 53;
    const std::int64_t top = static_cast<std::int64_t>(value.exponent) + 63;
    std::int64_t shift = droppedBits;
    if (top < -1022)
        shift += -1022 - top;
    std::uint64_t kept = 0;
    if (shift < 64) {
        const std::uint64_t rest = value.significand & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        kept = value.significand >> shift;
        if (rest > half || (rest == half && (kept & 1) != 0))
            ++kept;
    } else if (shift == 64 && value.significand > (std::uint64_t{1} << 63)) {
        kept = 1; // above half the smallest subnormal
    }
    // kept has at most 54 bits and its lowest weighs 2^-1074 at the least, so
    // the scaling is exact unless it overflows.
    const double magnitude = std::ldexp(static_cast<double>(kept), static_cast<int>(value.exponent + shift));
    return value.negative ? -magnitude : magnitude;
}

double readDouble(std::string_view text, std::string_view separator)
{
    const double value = toDouble(readExtended(text, separator));
    if (std::isinf(value))
        throw GameError("Floating point overflow");
    return value;
}

} // namespace zaviltor
