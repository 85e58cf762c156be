#include "NumberReader.h"

#include "PowersOfFive.h"
#include "WideInteger.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

// A text is scanned against the grammar, then its value is rounded, by the
// first of these that decides it: its first 38 digits times a 128-bit power
// of five (ProductPath); a short decimal divided exactly in 128-bit integers
// (ShortPath); or MPFR, whose results are correctly rounded by contract at
// any precision, on any word size and byte order.
#include "Mpfr.h"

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

// What players type, and most other texts, have a power of ten within the
// table of powers of five (PowersOfFive.h): w x 10^q is (w x 5^q) x 2^q.
// Their first 38 digits w < 10^38 < 2^128, times 5^q to 128 bits, give the
// value's top 128 bits less at most 2 units of the last (exactly, with what
// lies below, where w has every digit and 5^q is exact), so the rounding to
// 64 bits is decided unless a halfway point lies that close. A text of more
// digits lies strictly between w x 10^q and (w + 1) x 10^q, and is decided
// where both round alike.
struct ProductPath {
    static constexpr std::size_t digits = 38;
    // How far below the true top 128 bits the product's may lie, in units of
    // their last bit, where the power of five is rounded down: less than one
    // for the power's lost bits, and less than one for the product's lowest
    // 128, which are dropped.
    static constexpr std::uint64_t error = 2;
};

// A text of at most 19 digits whose product could not decide, over a small
// power of ten: w / 10^k with w < 10^19 < 2^64 and k <= 27, so that 5^k <
// 2^63. Such a value is rounded exactly in 128-bit integers, without MPFR:
// it is (w x 2^t / 5^k) x 2^-(t+k), a quotient of more than 64 bits, and its
// remainder says whether anything lies below it.
struct ShortPath {
    static constexpr std::size_t maxDigits = 19;
    static constexpr std::int64_t maxPowerOfTen = 27;
    // The largest power of five that a step of the division takes: 5^13 < 2^32.
    static constexpr std::int64_t powerOfFivePerDivision = 13;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits made of at most two stretches of the text, the integer
// digits and the fraction digits, which the separator may part: read where
// they stand, not copied.
class DigitString {
public:
    std::size_t size() const { return m_parts[0].size() + m_parts[1].size(); }
    bool empty() const { return m_parts[0].empty(); }
    char operator[](std::size_t i) const
    {
        return i < m_parts[0].size() ? m_parts[0][i] : m_parts[1][i - m_parts[0].size()];
    }
    char back() const { return m_parts[1].empty() ? m_parts[0].back() : m_parts[1].back(); }

    // Expects a stretch of the text that outlives this, after at most one other.
    void append(std::string_view digits)
    {
        if (!digits.empty())
            m_parts[m_parts[0].empty() ? 0 : 1] = digits;
    }
    // Expects a digit to remove.
    void pop_back() { (m_parts[1].empty() ? m_parts[0] : m_parts[1]).remove_suffix(1); }

    // Expects count <= 19 and first + count <= size(); returns the value of
    // that many digits from position first on.
    std::uint64_t value(std::size_t first, std::size_t count) const
    {
        std::uint64_t w = 0;
        for (std::size_t i = first; i < first + count; ++i)
            w = w * 10 + static_cast<std::uint64_t>((*this)[i] - '0');
        return w;
    }
    // Expects count <= size(); appends the first count digits to text.
    void copyTo(std::string& text, std::size_t count) const
    {
        const std::size_t fromFirst = std::min(count, m_parts[0].size());
        text.append(m_parts[0].substr(0, fromFirst));
        text.append(m_parts[1].substr(0, count - fromFirst));
    }
    // Returns whether a digit from position first on is not zero.
    bool nonzeroFrom(std::size_t first) const
    {
        const std::size_t inFirst = std::min(first, m_parts[0].size());
        return m_parts[0].find_first_not_of('0', inFirst) != std::string_view::npos
            || m_parts[1].find_first_not_of('0', first - inFirst) != std::string_view::npos;
    }

private:
    std::string_view m_parts[2];
};

// A number as the text spells it: value = (-1)^negative x <digits> x 10^exponent.
struct Decimal {
    bool negative = false;
    DigitString digits; // significant digits, no leading or trailing zeros (unless truncated)
    std::int64_t exponent = 0;
    bool truncated = false; // nonzero digits were dropped beyond keptDigits
};

// Returns the run of digits that starts at position i of the text, perhaps empty.
std::string_view digitRun(std::string_view text, std::size_t i)
{
    std::size_t end = i;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return text.substr(i, end - i);
}

// Returns whether a nonempty separator stands at position i of the text:
// compared a byte at a time, as a separator has one to a few.
bool separatorAt(std::string_view text, std::size_t i, std::string_view separator)
{
    if (separator.empty() || text.size() - i < separator.size())
        return false;
    for (std::size_t k = 0; k < separator.size(); ++k)
        if (text[i + k] != separator[k])
            return false;
    return true;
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
// most one separator, an optional exponent, blanks. Expects a fresh
// decimal; returns whether the text is a number, and fills in the decimal it
// spells (which refers to the text).
bool scanDecimal(std::string_view text, std::string_view separator, Decimal& d)
{
    const std::size_t n = text.size();
    std::size_t i = 0;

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
    const bool hasSeparator = separatorAt(text, i, separator);
    std::string_view fractionRun;
    if (hasSeparator) {
        i += separator.size();
        fractionRun = digitRun(text, i);
        i += fractionRun.size();
    }
    if (integerRun.empty() && !hasSeparator)
        return false;
    const std::size_t droppedIntegerDigits = keepDigits(d, integerRun);
    const std::size_t droppedFractionDigits = keepDigits(d, fractionRun);
    // Every fraction digit scales the value, leading zeros too; dropped ones do not.
    const auto fractionDigits = static_cast<std::int64_t>(fractionRun.size()
                                                          - droppedFractionDigits);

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
            return false;
        if (negativeExponent)
            explicitExponent = -explicitExponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return false;

    // Trailing zeros of the kept digits only scale the value; after a
    // truncation they stay, as they place the sticky digit.
    std::int64_t trailingZeros = 0;
    while (!d.truncated && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++trailingZeros;
    }
    d.exponent = explicitExponent - fractionDigits + static_cast<std::int64_t>(droppedIntegerDigits)
        + trailingZeros;
    return true;
}

// Sets MPFR's exponent range to the extended type's for as long as it lives,
// and gives the caller's range back afterwards.
class ExtendedRange {
public:
    ExtendedRange()
        : m_emin(mpfr().getEmin())
        , m_emax(mpfr().getEmax())
    {
        mpfr().setEmin(ExtendedFormat::minExponent);
        mpfr().setEmax(ExtendedFormat::maxExponent);
    }
    ~ExtendedRange()
    {
        mpfr().setEmin(m_emin);
        mpfr().setEmax(m_emax);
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
    ExtendedNumber() { mpfr().init2(m_value, ExtendedFormat::significandBits); }
    ~ExtendedNumber() { mpfr().clear(m_value); }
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
    const mpfr_exp_t e = mpfr().getExp(x);
    mpfr().mul2si(x, x, ExtendedFormat::significandBits - e, MPFR_RNDN);
    Extended result;
    result.negative = negative;
    result.significand = static_cast<std::uint64_t>(mpfr().getUj(x, MPFR_RNDN));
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

// 10^0 to 10^19, every one below 2^64.
constexpr auto powersOfTen = [] {
    std::array<std::uint64_t, 20> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// Expects count <= 38 and at most as many digits; returns the value of the first count.
Wide leadingValue(const DigitString& digits, std::size_t count)
{
    if (count <= 19)
        return Wide{0, digits.value(0, count)};
    const std::size_t rest = count - 19;
    std::uint64_t carry = 0;
    return add(multiply(digits.value(0, 19), powersOfTen[rest]), Wide{0, digits.value(19, rest)},
               carry);
}

// Expects 1 <= w < 2^128 and q within the table of powers of five; sets
// result to w x 10^q rounded to the nearest extended value, ties to even,
// and returns true where the 128-bit product decides it; returns false,
// leaving result alone, where a halfway point lies within its error.
bool roundProduct(const Wide& w, int q, bool negative, Extended& result)
{
    const PowerOfFive& power = powerOfFive(q);
    // w with its top bit at bit 127, so that the product has 255 or 256 bits.
    const int normalisation = 128 - bitLength(w);
    const Wide shifted = normalisation >= 64 ? Wide{w.lo << (normalisation - 64), 0}
        : normalisation == 0
        ? w
        : Wide{(w.hi << normalisation) | (w.lo >> (64 - normalisation)), w.lo << normalisation};
    const WideProduct product = multiply(shifted, power.significand);
    const Wide& top = product.high;
    const int shift = bitLength(top) - 64; // 63 or 64
    const std::uint64_t kept = shift == 64 ? top.hi : (top.hi << 1) | (top.lo >> 63);
    const std::uint64_t rest = shift == 64 ? top.lo : top.lo & ((std::uint64_t{1} << 63) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    bool up = false;
    if (q >= 0 && q <= PowersOfFiveRange::largestExact) {
        // Exact: the lowest 128 bits say whether anything lies below the top.
        const bool below = product.low.hi != 0 || product.low.lo != 0;
        up = rest > half || (rest == half && (below || (kept & 1) != 0));
    } else if (rest > half) {
        up = true;
    } else if (rest + ProductPath::error > half) {
        return false; // the true value may lie on either side of the halfway point
    }
    result.negative = negative;
    result.significand = kept;
    result.exponent = shift + 128 + power.binaryExponent + q - normalisation;
    if (up && ++result.significand == 0) {
        result.significand = std::uint64_t{1} << 63;
        ++result.exponent;
    }
    return true;
}

// Sets result to the decimal rounded to the nearest extended value, ties to
// even, and returns true where its power of ten is within the table and the
// product of its first 38 digits decides it (ProductPath); returns false for
// any other decimal.
bool roundByProduct(const Decimal& d, Extended& result)
{
    const std::size_t length = std::min(d.digits.size(), ProductPath::digits);
    const std::int64_t q = d.exponent + static_cast<std::int64_t>(d.digits.size() - length);
    if (q < PowersOfFiveRange::smallest || q > PowersOfFiveRange::largest)
        return false;
    const Wide w = leadingValue(d.digits, length);
    if (!roundProduct(w, static_cast<int>(q), d.negative, result))
        return false;
    // Trailing zeros are gone unless digits were dropped, so more than 38
    // digits leave a nonzero tail: the value lies strictly between w and w + 1.
    if (length == d.digits.size())
        return true;
    std::uint64_t carry = 0;
    Extended high;
    return roundProduct(add(w, Wide{0, 1}, carry), static_cast<int>(q), d.negative, high)
        && high == result;
}

// Sets result to the decimal rounded to the nearest extended value, ties to
// even, and returns true where it is a short quotient (ShortPath); returns
// false for any other decimal.
bool roundExactQuotient(const Decimal& d, Extended& result)
{
    if (d.truncated || d.digits.size() > ShortPath::maxDigits || d.exponent >= 0
        || d.exponent < -ShortPath::maxPowerOfTen)
        return false;
    const std::uint64_t w = d.digits.value(0, d.digits.size());
    // w x 2^t, its top bit at bit 127, so that the quotient has at least 65 bits.
    const int t = 128 - bitLength(w);
    Wide n = t >= 64 ? Wide{w << (t - 64), 0} : Wide{w >> (64 - t), w << t};
    bool sticky = false;
    for (std::int64_t k = -d.exponent; k > 0; k -= ShortPath::powerOfFivePerDivision)
        sticky |= divide(n,
                         powersOfFive[static_cast<std::size_t>(
                             std::min(k, ShortPath::powerOfFivePerDivision))])
            != 0;
    result = roundWide(n, static_cast<std::int32_t>(d.exponent - t), sticky, d.negative);
    return true;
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
    for (std::int64_t m = ExtendedFormat::zeroMagnitude; m <= ExtendedFormat::overflowMagnitude;
         ++m)
        if (significantDigitsNeeded(m) > keptDigits)
            return false;
    return true;
}
static_assert(keptDigitsSuffice(), "the scan drops digits that the rounding needs");

// Expects a decimal of nonzero digits whose magnitude is within the type's
// range; sets result to it rounded to the nearest extended value, ties to
// even, with gradual underflow, and returns true, or returns false when it
// rounds beyond the type's largest.
bool roundByMpfr(const Decimal& d, std::int64_t magnitude, Extended& result)
{
    // Only the digits that can tell the value's halfway points apart are
    // handed to MPFR; the rest become the sticky digit.
    const std::size_t kept = std::min(d.digits.size(), significantDigitsNeeded(magnitude));
    std::string canonical;
    canonical.reserve(kept + 8);
    d.digits.copyTo(canonical, kept);
    std::int64_t exponent = d.exponent + static_cast<std::int64_t>(d.digits.size() - kept);
    const bool truncated = d.truncated || d.digits.nonzeroFrom(kept);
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
    // subnormalize then rounds it once more where it falls below the normal
    // range.
    const int ternary = mpfr().strtofr(x, canonical.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr().subnormalize(x, ternary, MPFR_RNDN);
    if (mpfr_inf_p(x))
        return false;
    result = mpfr_zero_p(x) ? Extended{d.negative, 0, 0} : fromMpfr(x, d.negative);
    return true;
}

// A decimal's value rounded to the extended type, unless it rounds beyond
// the type's largest, and the way that decided it.
struct Rounding {
    Extended value;
    bool overflows = false;
    RoundingPath path = RoundingPath::Zero;
};

// Rounds the decimal to the nearest extended value, ties to even, with
// gradual underflow, by the first way that decides it.
Rounding roundToExtended(const Decimal& d)
{
    Rounding r;
    r.value.negative = d.negative;
    if (d.digits.empty())
        return r;
    r.path = RoundingPath::Product;
    if (roundByProduct(d, r.value))
        return r;
    r.path = RoundingPath::ExactQuotient;
    if (roundExactQuotient(d, r.value))
        return r;
    // The value lies in [10^(magnitude-1), 10^magnitude): far outside the
    // type's range there is nothing to convert.
    const auto magnitude = d.exponent + static_cast<std::int64_t>(d.digits.size());
    r.path = RoundingPath::BeyondRange;
    if (magnitude > ExtendedFormat::overflowMagnitude)
        r.overflows = true;
    else if (magnitude >= ExtendedFormat::zeroMagnitude) {
        r.path = RoundingPath::Mpfr;
        r.overflows = !roundByMpfr(d, magnitude, r.value);
    }
    return r;
}

GameError notAFloat(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid floating point value";
    return GameError(std::move(message));
}

// Expects any text and the separator; returns its value's rounding to the
// extended type; throws GameError when the text is not a number or its value
// overflows the type.
Rounding readRounding(std::string_view text, std::string_view separator)
{
    Decimal decimal;
    if (!scanDecimal(text, separator, decimal))
        throw notAFloat(text);
    Rounding rounding = roundToExtended(decimal);
    if (rounding.overflows)
        throw notAFloat(text);
    return rounding;
}

} // namespace

Extended readExtended(std::string_view text, std::string_view separator)
{
    return readRounding(text, separator).value;
}

std::optional<RoundingPath> roundingPath(std::string_view text, std::string_view separator)
{
    Decimal decimal;
    if (!scanDecimal(text, separator, decimal))
        return std::nullopt;
    return roundToExtended(decimal).path;
}

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == sizeof(std::uint64_t),
              "doubles are IEEE 754's binary64, built from their bits");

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
    // kept, at most 2^53, weighs 2^(exponent + shift), at least 2^-1074. Its
    // bits above the 52 of the fraction, hidden bit and carry alike, add to
    // the biased exponent field, which is 0 for a subnormal: so the double's
    // bits are kept plus the weight's bias in that field.
    const std::int64_t bias = static_cast<std::int64_t>(value.exponent) + shift + 1074;
    constexpr std::uint64_t infinity = std::uint64_t{2047} << 52;
    std::uint64_t bits = bias >= 2046 ? infinity : (static_cast<std::uint64_t>(bias) << 52) + kept;
    if (bits > infinity)
        bits = infinity;
    if (value.negative)
        bits |= std::uint64_t{1} << 63;
    return std::bit_cast<double>(bits);
}

double readDouble(std::string_view text, std::string_view separator)
{
    const double value = toDouble(readRounding(text, separator).value);
    if (std::isinf(value))
        throw GameError("Floating point overflow");
    return value;
}

} // namespace zaviltor
