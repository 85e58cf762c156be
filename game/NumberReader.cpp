#include "NumberReader.h"

#include "WideInteger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// A text is scanned against the grammar, then its value is rounded: a short
// decimal (ShortPath) exactly in 128-bit integer arithmetic, any other by
// MPFR, whose results are correctly rounded by contract at any precision, on
// any word size and byte order.
#define MPFR_USE_INTMAX_T
#include <mpfr.h>

namespace zaviltor {

namespace {

// Reading of an exponent's digits stops once its value has reached this; a
// digit left unread then fails the text. Any larger exponent would overflow
// or underflow every mantissa anyway, so the stop only bounds the work.
constexpr std::int64_t exponentStop = 500;

// Enough significant digits to place a decimal value correctly between any two
// neighbouring extended values: every halfway point between them has fewer.
constexpr std::size_t keptDigits = 12000;

// The bounds of the 80-bit extended type, as a reader needs them.
struct ExtendedFormat {
    // In MPFR's terms, where a value is 0.1xxx... x 2^e: 64 bits of
    // significand; the smallest subnormal 2^-16445 is 0.1 x 2^-16444, and
    // every finite value is below 2^16384.
    static constexpr mpfr_prec_t significandBits = 64;
    static constexpr mpfr_exp_t minExponent = -16444;
    static constexpr mpfr_exp_t maxExponent = 16384;
    // A decimal value in [10^(m-1), 10^m) overflows for every m above this:
    // the largest extended value is about 1.19 x 10^4932.
    static constexpr std::int64_t overflowMagnitude = 4940;
    // ... and rounds to zero for every m below this: half the smallest
    // subnormal is about 1.8 x 10^-4951.
    static constexpr std::int64_t zeroMagnitude = -4960;
};

// What players type, and most other texts, have few digits and a small power
// of ten: w x 10^e with w < 10^19 < 2^64 and |e| <= 27, so that 5^|e| < 2^63.
// Such a value is rounded exactly in 128-bit integers, without MPFR: w x 10^e
// is (w x 5^e) x 2^e, a product of at most 127 bits; w / 10^k is
// (w x 2^t / 5^k) x 2^-(t+k), a quotient of more than 64 bits, and its
// remainder says whether anything lies below it.
struct ShortPath {
    static constexpr std::size_t maxDigits = 19;
    static constexpr std::int64_t maxPowerOfTen = 27;
    // The largest power of five that a step of the division takes: 5^13 < 2^32.
    static constexpr std::int64_t powerOfFivePerDivision = 13;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the text spells it: value = (-1)^negative x <digits> x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;      // significant digits, no leading or trailing zeros (unless truncated)
    std::int64_t exponent = 0;
    bool truncated = false;  // nonzero digits were dropped beyond keptDigits
};

// Returns the run of digits that starts at position i of the text, perhaps empty.
std::string_view digitRun(std::string_view text, std::size_t i)
{
    std::size_t end = i;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return text.substr(i, end - i);
}

// Appends the significant digits of a run to the decimal's, leading zeros
// left out, up to keptDigits in all; marks the decimal truncated when a
// nonzero digit is dropped beyond them. Returns how many digits were dropped.
std::size_t keepDigits(Decimal& d, std::string_view run)
{
    std::size_t first = 0;
    if (d.digits.empty())
        while (first < run.size() && run[first] == '0')
            ++first;
    const std::size_t taken = std::min(keptDigits - d.digits.size(), run.size() - first);
    d.digits.append(run.substr(first, taken));
    const std::string_view dropped = run.substr(first + taken);
    if (dropped.find_first_not_of('0') != std::string_view::npos)
        d.truncated = true;
    return dropped.size();
}

// Scans the whole text against the grammar: blanks, a sign, digits with at
// most one separator, an optional exponent, blanks. Returns the decimal it
// spells, or nothing when the text is not a number.
std::optional<Decimal> scanDecimal(std::string_view text, std::string_view separator)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    Decimal d;

    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }

    // The mantissa: a run of digits, then perhaps the separator and another
    // run. A separator alone counts as a mantissa (it reads as zero); a sign
    // alone does not.
    const std::string_view integerRun = digitRun(text, i);
    i += integerRun.size();
    const bool hasSeparator = !separator.empty() && text.substr(i, separator.size()) == separator;
    std::string_view fractionRun;
    if (hasSeparator) {
        i += separator.size();
        fractionRun = digitRun(text, i);
        i += fractionRun.size();
    }
    if (integerRun.empty() && !hasSeparator)
        return std::nullopt;
    d.digits.reserve(std::min(integerRun.size() + fractionRun.size(), keptDigits));
    const std::size_t droppedIntegerDigits = keepDigits(d, integerRun);
    const std::size_t droppedFractionDigits = keepDigits(d, fractionRun);
    // Every fraction digit scales the value, leading zeros too; dropped ones do not.
    const auto fractionDigits = static_cast<std::int64_t>(fractionRun.size() - droppedFractionDigits);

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
            return std::nullopt;
        if (negativeExponent)
            explicitExponent = -explicitExponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

    // Trailing zeros of the kept digits only scale the value; after a
    // truncation they stay, as they place the sticky digit.
    std::int64_t trailingZeros = 0;
    while (!d.truncated && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++trailingZeros;
    }
    d.exponent = explicitExponent - fractionDigits + static_cast<std::int64_t>(droppedIntegerDigits) + trailingZeros;
    return d;
}

// Sets MPFR's exponent range to the extended type's for as long as it lives,
// and gives the caller's range back afterwards.
class ExtendedRange {
public:
    ExtendedRange()
        : m_emin(mpfr_get_emin())
        , m_emax(mpfr_get_emax())
    {
        mpfr_set_emin(ExtendedFormat::minExponent);
        mpfr_set_emax(ExtendedFormat::maxExponent);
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
    ExtendedNumber() { mpfr_init2(m_value, ExtendedFormat::significandBits); }
    ~ExtendedNumber() { mpfr_clear(m_value); }
    ExtendedNumber(const ExtendedNumber&) = delete;
    ExtendedNumber& operator=(const ExtendedNumber&) = delete;

    mpfr_ptr get() { return m_value; }

private:
    mpfr_t m_value;
};

// Expects a finite, nonzero MPFR number of the extended type's precision and
// range; returns it as an Extended of the given sign, exactly.
Extended fromMpfr(mpfr_ptr x, bool negative)
{
    // x = 0.1xxx x 2^e; scaled by 2^(64-e) it is the 64-bit significand, exactly.
    const mpfr_exp_t e = mpfr_get_exp(x);
    mpfr_mul_2si(x, x, ExtendedFormat::significandBits - e, MPFR_RNDN);
    Extended result;
    result.negative = negative;
    result.significand = static_cast<std::uint64_t>(mpfr_get_uj(x, MPFR_RNDN));
    result.exponent = static_cast<std::int32_t>(e - ExtendedFormat::significandBits);
    return result;
}

// Expects a nonzero m below 2^127, and whether a nonzero amount below m's
// lowest bit was dropped (sticky); returns (m + sticky) x 2^binaryExponent
// rounded to 64 bits, ties to even, as an Extended of the given sign. The
// caller keeps the value far inside the normal range.
Extended roundWide(const Wide& m, std::int32_t binaryExponent, bool sticky, bool negative)
{
    Extended result;
    result.negative = negative;
    const int length = bitLength(m);
    if (length <= 64) {
        // Exact: nothing is dropped below so short an m.
        result.significand = m.lo << (64 - length);
        result.exponent = binaryExponent - (64 - length);
        return result;
    }
    const int shift = length - 64; // 1 to 63
    const std::uint64_t kept = (m.hi << (64 - shift)) | (m.lo >> shift);
    const std::uint64_t rest = m.lo & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    result.significand = kept;
    result.exponent = binaryExponent + shift;
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
        if (++result.significand == 0) {
            result.significand = std::uint64_t{1} << 63;
            ++result.exponent;
        }
    }
    return result;
}

// 5^0 to 5^27, every one below 2^63.
constexpr auto powersOfFive = [] {
    std::array<std::uint64_t, ShortPath::maxPowerOfTen + 1> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

// Returns the decimal rounded to the nearest extended value, ties to even,
// where it is short (ShortPath); nothing for any other decimal.
std::optional<Extended> roundSmallDecimal(const Decimal& d)
{
    if (d.truncated || d.digits.size() > ShortPath::maxDigits || d.exponent > ShortPath::maxPowerOfTen
        || d.exponent < -ShortPath::maxPowerOfTen)
        return std::nullopt;
    std::uint64_t w = 0;
    for (const char c : d.digits)
        w = w * 10 + static_cast<std::uint64_t>(c - '0');
    if (d.exponent >= 0)
        return roundWide(multiply(w, powersOfFive[static_cast<std::size_t>(d.exponent)]), static_cast<std::int32_t>(d.exponent), false,
                         d.negative);
    // w x 2^t, its top bit at bit 127, so that the quotient has at least 65 bits.
    const int t = 128 - bitLength(w);
    Wide n = t >= 64 ? Wide{w << (t - 64), 0} : Wide{w >> (64 - t), w << t};
    bool sticky = false;
    for (std::int64_t k = -d.exponent; k > 0; k -= ShortPath::powerOfFivePerDivision)
        sticky |= divide(n, powersOfFive[static_cast<std::size_t>(std::min(k, ShortPath::powerOfFivePerDivision))]) != 0;
    return roundWide(n, static_cast<std::int32_t>(d.exponent - t), sticky, d.negative);
}

// Expects the magnitude m of a value in [10^(m-1), 10^m) within the type's
// range; returns how many significant digits place the value correctly
// between its neighbouring halfway points, with a few to spare. Near the
// value, a halfway point is a multiple of 2^(e-64), where 2^e <= value and e
// is at least the smallest normal exponent, -16382: it has m + 1 digits
// before the point and at most max(0, 64 - e) after it. As
// (m-1) x log2(10) >= e_low with e_low rounded down, the count is safe.
constexpr std::size_t significantDigitsNeeded(std::int64_t magnitude)
{
    // log2(10) from below, in millionths, and the division rounded down.
    const std::int64_t scaled = (magnitude - 1) * 3321928;
    const std::int64_t lowestExponent = std::max<std::int64_t>(
        (scaled >= 0 ? scaled / 1000000 : -((-scaled + 999999) / 1000000)) - 1, -16382);
    const std::int64_t places = std::max<std::int64_t>(0, 64 - lowestExponent);
    return static_cast<std::size_t>(std::max<std::int64_t>(1, magnitude + 1 + places + 4));
}

// The scan keeps enough digits for every magnitude that is rounded at all.
constexpr bool keptDigitsSuffice()
{
    for (std::int64_t m = ExtendedFormat::zeroMagnitude; m <= ExtendedFormat::overflowMagnitude; ++m)
        if (significantDigitsNeeded(m) > keptDigits)
            return false;
    return true;
}
static_assert(keptDigitsSuffice(), "the scan drops digits that the rounding needs");

// Rounds the decimal to the nearest extended value, ties to even, with
// gradual underflow; returns nothing when it rounds beyond the type's largest.
std::optional<Extended> roundToExtended(const Decimal& d)
{
    Extended zero;
    zero.negative = d.negative;
    if (d.digits.empty())
        return zero;
    if (const std::optional<Extended> small = roundSmallDecimal(d))
        return small;
    // The value lies in [10^(magnitude-1), 10^magnitude): far outside the
    // type's range there is nothing to convert.
    const auto magnitude = d.exponent + static_cast<std::int64_t>(d.digits.size());
    if (magnitude > ExtendedFormat::overflowMagnitude)
        return std::nullopt;
    if (magnitude < ExtendedFormat::zeroMagnitude)
        return zero;
    // Only the digits that can tell the value's halfway points apart are
    // handed to MPFR; the rest become the sticky digit.
    const std::size_t kept = std::min(d.digits.size(), significantDigitsNeeded(magnitude));
    std::string canonical = d.digits.substr(0, kept);
    std::int64_t exponent = d.exponent + static_cast<std::int64_t>(d.digits.size() - kept);
    const bool truncated = d.truncated || d.digits.find_first_not_of('0', kept) != std::string::npos;
    if (truncated) {
        // A sticky digit keeps the value strictly between the kept prefix and
        // the next one, so rounding sees the same side of every halfway point.
        canonical += '1';
        --exponent;
    }
    canonical += 'e';
    canonical += std::to_string(exponent);

    const ExtendedRange range;
    ExtendedNumber number;
    mpfr_ptr x = number.get();
    // The range is the extended type's already, so the result is in range;
    // subnormalize then rounds it once more where it falls below the normal range.
    const int ternary = mpfr_strtofr(x, canonical.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    if (mpfr_inf_p(x))
        return std::nullopt;
    if (mpfr_zero_p(x))
        return zero;
    return fromMpfr(x, d.negative);
}

GameError notAFloat(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid floating point value";
    return GameError(std::move(message));
}

} // namespace

Extended readExtended(std::string_view text, std::string_view separator)
{
    const std::optional<Decimal> decimal = scanDecimal(text, separator);
    if (!decimal)
        throw notAFloat(text);
    const std::optional<Extended> value = roundToExtended(*decimal);
    if (!value)
        throw notAFloat(text);
    return *value;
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
