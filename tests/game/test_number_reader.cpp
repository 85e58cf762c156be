/*
 * Checks the number reader from text to extended value to double. Tables of accepted and refused
 * texts fix the grammar, the values and the messages; the accepted table is used a second time to
 * compare the extended values with strtold. Two seeded sweeps make the same comparison on random
 * numbers and on points halfway between extended values, which MPFR builds exactly. The last tests
 * pin the bit patterns and both roundings, first to 64 bits and then to a double. The strtold
 * comparisons are skipped where long double is not the extended type.
 */
#include "NumberReader.h"
#include "StrtoldOracle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <optional>
#include <random>

#include <cmath>
#include <cstdint>
#include <limits>
#include <mpfr.h>
#include <string>

using zaviltor::Extended;
using zaviltor::GameError;
using zaviltor::readDouble;
using zaviltor::readExtended;

namespace {

struct Accepted {
    const char* name;
    std::string text;
    // A string and not a character, since a separator such as U+066B takes more than one byte.
    std::string separator;
    double value;
};

struct Refused {
    const char* name;
    std::string text;
    std::string separator;
    std::string message; // empty: not a number
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name and wants each one
// unique within its suite, so the name fields of the tables must keep to that.
template <typename Row> std::string rowName(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

std::string zeros(std::size_t n) { return std::string(n, '0'); }

class ReaderAccepts : public testing::TestWithParam<Accepted> { };

TEST_P(ReaderAccepts, TextIsReadAsItsValue)
{
    const Accepted& row = GetParam();
    const double value = readDouble(row.text, row.separator);
    EXPECT_EQ(value, row.value);
    // -0.0 == 0.0 holds, so the comparison above cannot tell whether "-0" or "-." kept its sign.
    EXPECT_EQ(std::signbit(value), std::signbit(row.value));
}

// Each row runs in two suites, so a new one must also be a text strtold can read without overflow.
// "1e-400" is zero only as a double; the extended type still holds it. In LongFractionScaledBack,
// 600 zeros put the 7 at 10^-601, and e500 brings it back to 7e-101, so neither the digits nor the
// exponent can be judged alone.
const Accepted acceptedTexts[] = {
    Accepted{"PlainInteger", "140", ".", 140.0},
    Accepted{"BlanksBeforeAndAfter", "   140  ", ".", 140.0},
    Accepted{"LeadingZeros", "000140", ",", 140.0},
    Accepted{"PlusSign", "+133", ".", 133.0},
    Accepted{"MinusSign", "-1", ",", -1.0},
    Accepted{"MinusZeroKeepsItsSign", "-0", ".", -0.0},
    Accepted{"PointSeparator", "132.9", ".", 132.9},
    Accepted{"CommaSeparator", "147,1", ",", 147.1},
    Accepted{"SeparatorAloneIsZero", ".", ".", 0.0},
    Accepted{"CommaAloneIsZero", ",", ",", 0.0},
    Accepted{"SeparatorFirst", ",5", ",", 0.5},
    Accepted{"SeparatorLast", "5.", ".", 5.0},
    Accepted{"SignAndSeparator", "-.", ".", -0.0},
    Accepted{"ExponentWithoutDigits", "5E", ".", 5.0},
    Accepted{"ExponentSignWithoutDigits", "5e+", ".", 5.0},
    Accepted{"PositiveExponent", "1.5e2", ".", 150.0},
    Accepted{"NegativeExponentWithComma", "1,5E-2", ",", 0.015},
    Accepted{"ExponentWithBlanksAfter", "2e3 ", ".", 2000.0},
    Accepted{"LargestDouble", "1.7976931348623157e308", ".", DBL_MAX},
    Accepted{"UnderflowReadsAsZero", "1e-400", ".", 0.0},
    Accepted{"ExponentLeadingZerosAreRead", "1e00000000000000000002", ".", 100.0},
    Accepted{"MultiByteSeparator", "1\u066B25", "\u066B", 1.25},
    Accepted{"ManyDigitsBeyondThoseKept", "1," + zeros(20000) + "1", ",", 1.0},
    Accepted{"LongFractionScaledBack", "0." + zeros(600) + "7e500", ".", 7e-101},
    Accepted{"ManyThrees", "3." + std::string(13000, '3'), ".", 10.0 / 3.0},
};

INSTANTIATE_TEST_SUITE_P(Texts, ReaderAccepts, testing::ValuesIn(acceptedTexts), rowName<Accepted>);

// glibc's strtold, where long double is the extended type, is a reading of the
// value that shares nothing with the reader: both must give the same bits.
void requireStrtoldOfTheExtendedType()
{
    if constexpr (!strtoldIsExtended)
        GTEST_SKIP() << "long double is not the extended type here";
    // strtold takes its decimal point from the current locale, so under another one a mismatch
    // would say nothing about the reader.
    ASSERT_STREQ(std::localeconv()->decimal_point, ".")
        << "strtold would not read the C locale's point";
}

class ReaderAgreesWithStrtold : public testing::TestWithParam<Accepted> {
protected:
    // Called from SetUp because a skip or a fatal failure there keeps the test body from running.
    // Called from the body, it would only return from the helper.
    void SetUp() override { requireStrtoldOfTheExtendedType(); }
};

class ReaderAgreesWithStrtoldSweep : public testing::Test {
protected:
    void SetUp() override { requireStrtoldOfTheExtendedType(); }
};

TEST_P(ReaderAgreesWithStrtold, TextIsReadToTheSameExtendedValueAsStrtoldReadsIt)
{
    const Accepted& row = GetParam();
    const std::optional<Extended> expected = strtoldReading(row.text, row.separator);
    // An empty reading means that strtold overflowed, and it must not be dereferenced below.
    ASSERT_TRUE(expected.has_value());
    // Compared before rounding to a double, which would hide a difference in the low 11 bits of
    // the significand.
    EXPECT_EQ(readExtended(row.text, row.separator), *expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReaderAgreesWithStrtold, testing::ValuesIn(acceptedTexts),
                         rowName<Accepted>);

// Random numbers of every length and size, the subnormal range and both ends
// of the type's range among them. Exponents stay within four digits below
// 5000, so every digit is read and a refusal can only be an overflow.
TEST_F(ReaderAgreesWithStrtoldSweep, RandomNumbersAreReadAsStrtoldReadsThem)
{
    // A fixed seed, so that a failing text comes up again on the next run.
    std::mt19937_64 random(20261218);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::string separators[] = {".", ",", "\u066B"};
    long accepted = 0, overflows = 0, subnormal = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::string& separator = separators[pick(0, 2)];
        // Every fourth number has about as many digits and as small a power of
        // ten as the exact short path takes, and a few more.
        const bool small = i % 4 == 3;
        // Multiples of 1000 are multiples of 4 too, so the very long numbers get their exponent
        // from the first case below.
        const int length = i % 1000 == 0 ? pick(11990, 12020) : small ? pick(1, 22) : pick(1, 40);
        std::string digits;
        for (int k = 0; k < length; ++k)
            digits += static_cast<char>('0' + pick(0, 9));
        // Subtracting point in the first case cancels the digits before the separator, so the
        // value is near 10^4900 to 10^4960, on both sides of the type's upper end. For small
        // numbers, adding length - point cancels the digits after it, so the digits taken as an
        // integer are scaled by 10^-30 to 10^30.
        const int point = pick(0, length);
        // Mostly ordinary sizes; now and then the edges of the range.
        const int exponent = i % 4 == 0 ? pick(4900, 4960) - point
            : i % 4 == 1                ? pick(-4999, -4900)
            : small                     ? pick(-30, 30) + (length - point)
                                        : pick(-320, 320);
        // Only the very long numbers get here. With point at 11000 and a pick of 4930 the exponent
        // is -6070; the reader would leave its last digit unread and refuse a text that strtold
        // accepts.
        if (exponent < -4999)
            continue;
        std::string text = (pick(0, 1) ? "-" : "") + digits.substr(0, point) + separator
            + digits.substr(point);
        if (exponent != 0 || pick(0, 1))
            text += (pick(0, 1) ? "e" : "E") + std::to_string(exponent);
        const std::optional<Extended> expected = strtoldReading(text, separator);
        // The two must agree on refusals too: an overflow in one and a value in the other fails,
        // whichever way round.
        try {
            const Extended value = readExtended(text, separator);
            ASSERT_TRUE(expected.has_value()) << "strtold overflows on " << text.substr(0, 80);
            ASSERT_EQ(value, *expected) << text.substr(0, 80) << "...";
            ++accepted;
            // A subnormal value is also held with its top bit set, so it is known by an exponent
            // below that of the smallest normal, -16382 - 63.
            subnormal += value.significand != 0 && value.exponent < -16382 - 63;
        } catch (const GameError&) {
            ASSERT_FALSE(expected.has_value())
                << "refused, but strtold reads " << text.substr(0, 80);
            ++overflows;
        }
    }
    // The sweep reached what it is meant to reach.
    EXPECT_GT(accepted, 100000);
    EXPECT_GT(overflows, 1000);
    EXPECT_GT(subnormal, 1000);
}

// The halfway points between neighbouring extended values, exactly and a hair
// either side, with tails of any length: where the reader keeps only the
// digits that can tell such points apart, these are the texts that would show
// it keeping too few.
TEST_F(ReaderAgreesWithStrtoldSweep, HalfwayPointsAndTheirNeighboursAreReadAsStrtoldReadsThem)
{
    std::mt19937_64 random(18122026);
    const auto pick = [&random](long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(random);
    };
    mpfr_t half;
    // The halfway point is 2 x significand + 1, which takes 65 bits. At 66 nothing below is
    // rounded, and a rounded point would no longer be halfway.
    mpfr_init2(half, 66);
    long checked = 0;
    for (int i = 0; i < 3000; ++i) {
        // An odd multiple of 2^(e-1): halfway between two values of 64 bits
        // at 2^e, in every part of the range, subnormals included.
        const long e = i % 3 == 0 ? pick(-200, 200)
            : i % 3 == 1          ? pick(-16445, -16300)
                                  : pick(-16300, 16300);
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        mpfr_set_ui_2exp(half, static_cast<unsigned long>(significand >> 32), 33, MPFR_RNDN);
        mpfr_add_ui(half, half, static_cast<unsigned long>(significand & 0xFFFFFFFFu) * 2 + 1,
                    MPFR_RNDN);
        // (2s + 1) x 2^(e-1) is (s + 1/2) x 2^e, midway between s and s + 1 at that scale.
        mpfr_mul_2si(half, half, e - 1, MPFR_RNDN);
        mpfr_exp_t point = 0;
        // The longest expansion, at e = -16445, has about 11500 digits, so 12000 give the exact
        // value. MPFR pads the rest with zeros and puts the point before the first digit, hence
        // the "0." and the exponent used below.
        char* digits = mpfr_get_str(nullptr, &point, 10, 12000, half, MPFR_RNDN);
        std::string exact = digits;
        mpfr_free_str(digits);
        while (exact.back() == '0')
            exact.pop_back();
        // Lowers the last digit by one, which cannot borrow because the trailing zeros are gone.
        // The nines added later bring it back up to just under the exact point: 125 becomes 124,
        // then 124999.
        std::string below = exact;
        std::size_t k = below.size() - 1;
        while (below[k] == '0')
            below[k--] = '9';
        --below[k];
        // Sets how far out the deciding digit lies. With two zeros, 125 gives 125, 125001 and
        // 124999: a tie, a hair above and a hair below.
        const std::string tail(static_cast<std::size_t>(pick(0, 3000)), '0');
        const std::string exponent = "e" + std::to_string(point);
        for (const std::string& mantissa :
             {exact, exact + tail + "1", below + std::string(tail.size() + 1, '9')}) {
            const std::string text = "0." + mantissa + exponent;
            const std::optional<Extended> expected = strtoldReading(text, ".");
            if (!expected)
                continue;
            ASSERT_EQ(readExtended(text, "."), *expected)
                << text.substr(0, 60) << "... of " << text.size();
            ++checked;
        }
    }
    mpfr_clear(half);
    // At most 3 x 3000 = 9000 texts are compared; the floor keeps a run that passed over most of
    // them from counting as a success.
    EXPECT_GT(checked, 8000);
}

class ReaderRefuses : public testing::TestWithParam<Refused> { };

TEST_P(ReaderRefuses, TextFailsWithItsMessage)
{
    const Refused& row = GetParam();
    const std::string expected = row.message.empty()
        ? "'" + row.text + "' is not a valid floating point value"
        : row.message;
    try {
        readDouble(row.text, row.separator);
        FAIL() << "accepted: " << row.text;
    } catch (const GameError& error) {
        EXPECT_EQ(error.message(), expected);
    }
}

// Two kinds of too large are told apart: 1e4933 is beyond the extended type and is not a number,
// while 1e4932 fits it and overflows only as a double. Exponent digits are read until their value
// reaches 500, so 1e500 is read whole, 1e5000 has a digit left over, and 1e4932 passes because 493
// is still below 500. The NUL text is split into two literals so that the 2 does not join the
// escape, and its length is given because the NUL would end it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderRefuses,
    testing::Values(
        Refused{"Letters", "abc", ".", ""}, Refused{"Empty", "", ".", ""},
        Refused{"BlanksOnly", "   ", ",", ""}, Refused{"PlusAlone", "+", ".", ""},
        Refused{"MinusAlone", "-", ",", ""}, Refused{"TabBefore", "\t140", ".", ""},
        Refused{"TabAfter", "140\t", ".", ""}, Refused{"NewlineAfter", "140\n", ".", ""},
        Refused{"BlankInside", "1 40", ".", ""}, Refused{"TwoSeparators", "1.2.3", ".", ""},
        Refused{"CommaWhenPointIsTheSeparator", "132,9", ".", ""},
        Refused{"PointWhenCommaIsTheSeparator", "132.9", ",", ""},
        Refused{"Grouping", "1,000.5", ".", ""}, Refused{"TwoSigns", "+-1", ".", ""},
        Refused{"ExponentAlone", "e5", ".", ""}, Refused{"ExponentTwice", "1e5e", ".", ""},
        Refused{"ExponentTwoSigns", "1e+-5", ".", ""},
        Refused{"ExponentWithSeparator", "1e2.5", ".", ""}, Refused{"Hexadecimal", "0x10", ".", ""},
        Refused{"Infinity", "inf", ".", ""}, Refused{"NotANumber", "nan", ".", ""},
        Refused{"ExponentDigitLeftUnread", "1e5000", ".", ""},
        Refused{"NegativeExponentDigitLeftUnread", "1e-5000", ".", ""},
        Refused{"SmallValueWithDigitLeftUnread", "0.0001e5000", ".", ""},
        Refused{"OverflowsExtendedByExponent", "1e4933", ".", ""},
        Refused{"OverflowsExtendedByDigits", "1" + zeros(5000), ".", ""},
        Refused{"QuoteAndPercentKeptInMessage", "'%s%n'", ".", ""},
        Refused{"NulCharacterKeptInMessage",
                std::string("1\0"
                            "2",
                            3),
                ".", ""},
        Refused{"DoubleOverflow", "1e400", ".", "Floating point overflow"},
        Refused{"NegativeDoubleOverflow", "-1e400", ",", "Floating point overflow"},
        Refused{"ExponentReaching500", "1e500", ".", "Floating point overflow"},
        Refused{"ExponentReaching500AfterLeadingZero", "1e0500", ".", "Floating point overflow"},
        Refused{"JustAboveLargestDouble", "1.8e308", ".", "Floating point overflow"},
        Refused{"LargestExtendedDecade", "1e4932", ".", "Floating point overflow"}),
    rowName<Refused>);

// Extended values as bit patterns: the significand with its top bit set, and
// the power of two of its lowest bit.
constexpr std::uint64_t top = std::uint64_t{1} << 63;
// The value is significand x 2^exponent, so one is 2^63 x 2^-63. The sign comes last here, though
// first in Extended, so that positive rows can leave it out.
Extended bits(std::uint64_t significand, std::int32_t exponent, bool negative = false)
{
    return Extended{negative, significand, exponent};
}
const Extended one = bits(top, -63);

struct ExtendedRow {
    const char* name;
    std::string text;
    Extended value;
};

class ReaderExtended : public testing::TestWithParam<ExtendedRow> { };

TEST_P(ReaderExtended, TextRoundsToTheNearestExtendedValueTiesToEven)
{
    EXPECT_EQ(readExtended(GetParam().text, "."), GetParam().value);
}

// 1 + 2^-64 lies halfway between 1 and 1 + 2^-63; 1 + 3 x 2^-64 halfway
// between 1 + 2^-63 and 1 + 2^-62.
const std::string halfwayAboveOne =
    "1.0000000000000000000542101086242752217003726400434970855712890625";
// The lower neighbour, top | 1, is odd and the upper, top | 2, is even, so this tie goes up where
// the one above goes down.
const std::string halfwayAboveOnePlusUlp =
    "1.0000000000000000001626303258728256651011179201304912567138671875";

// The smallest subnormal is 2^-16445 and half of it about 1.82e-4951, which is why 1.9e-4951
// rounds up and 1.8e-4951 gives zero. 1e-4940 has its lowest bit at 2^-16474, 29 places below the
// smallest the type can hold, so 29 low bits are clear and 35 are kept. The rows with 20000 zeros
// show that one distant nonzero digit still breaks a tie and that zeros alone do not.
INSTANTIATE_TEST_SUITE_P(
    Values, ReaderExtended,
    testing::Values(
        ExtendedRow{"One", "1", one}, ExtendedRow{"MinusOne", "-1", bits(top, -63, true)},
        ExtendedRow{"ZeroHasNoSignificand", "0", bits(0, 0)},
        ExtendedRow{"MinusZeroKeepsItsSign", "-0", bits(0, 0, true)},
        ExtendedRow{"OnePlusTwoToMinus60IsExact",
                    "1.00000000000000000086736173798840354720596224069595336914062500",
                    bits(top | 8, -63)},
        ExtendedRow{"HalfwayTieGoesDownToEven", halfwayAboveOne, one},
        ExtendedRow{"HalfwayTieGoesUpToEven", halfwayAboveOnePlusUlp, bits(top | 2, -63)},
        ExtendedRow{"DigitFarBeyondThoseKeptRoundsAHalfwayValueUp",
                    halfwayAboveOne + zeros(20000) + "1", bits(top | 1, -63)},
        ExtendedRow{"ZerosFarBeyondThoseKeptLeaveAHalfwayValue", halfwayAboveOne + zeros(20000),
                    one},
        ExtendedRow{"LargestValue", "1.18973149535723176502e4932",
                    bits(~std::uint64_t{0}, 16383 - 63)},
        ExtendedRow{"SmallestNormal", "3.36210314311209350626e-4932", bits(top, -16382 - 63)},
        ExtendedRow{"SmallestSubnormal", "3.64519953188247460253e-4951", bits(top, -16445 - 63)},
        ExtendedRow{"JustAboveHalfTheSmallestSubnormalRoundsUp", "1.9e-4951",
                    bits(top, -16445 - 63)},
        ExtendedRow{"JustBelowHalfTheSmallestSubnormalIsZero", "1.8e-4951", bits(0, 0)},
        ExtendedRow{"SubnormalKeepsFewerBits", "1e-4940", bits(0xCC64F1CC40000000u, -16474)}),
    rowName<ExtendedRow>);

TEST(ReaderRounding, ToDoubleRoundsTheExtendedValueOnceMore)
{
    // 1 + 2^-53 x (1 + 2^-10) is above the halfway point of two doubles.
    EXPECT_EQ(zaviltor::toDouble(bits(top | (std::uint64_t{1} << 10) | 1, -63)), 1.0 + 0x1p-52);
    // Bit 11 is the last a double keeps here, so bit 10 alone is exactly half a unit. The tie goes
    // down to the even 1.0; with bit 11 set as well, it goes up.
    EXPECT_EQ(zaviltor::toDouble(bits(top | (std::uint64_t{1} << 10), -63)), 1.0);
    EXPECT_EQ(zaviltor::toDouble(bits(top | (std::uint64_t{3} << 10), -63)), 1.0 + 0x1p-51);
    // Subnormal doubles keep fewer bits; the smallest is 2^-1074.
    EXPECT_EQ(zaviltor::toDouble(bits(top, -1074 - 63)), 0x1p-1074);
    // Half the smallest subnormal is a tie and goes to the even zero; one more low bit, or three
    // quarters of it, rounds up.
    EXPECT_EQ(zaviltor::toDouble(bits(top, -1075 - 63)), 0.0);
    EXPECT_EQ(zaviltor::toDouble(bits(top | 1, -1075 - 63)), 0x1p-1074);
    EXPECT_EQ(zaviltor::toDouble(bits(top | (top >> 1), -1075 - 63)), 0x1p-1074);
    EXPECT_EQ(zaviltor::toDouble(bits(top, -1076 - 63, true)), -0.0);
    // The comparison above would accept +0.0 too.
    EXPECT_TRUE(std::signbit(zaviltor::toDouble(bits(top, -1076 - 63, true))));
    EXPECT_EQ(zaviltor::toDouble(bits(~std::uint64_t{0}, 1023 - 63)),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(zaviltor::toDouble(bits(~std::uint64_t{0} << 11, 1023 - 63)), DBL_MAX);
}

// The expected significand ends in the even digit 8; a single rounding would give the next double,
// ending in 9 and larger by 2^-46. Reading straight into a double would therefore fail here.
TEST(ReaderRounding, RoundingTwiceIsNotRoundingOnceToADouble)
{
    // Rounded to 64 bits this lands on the halfway point of two doubles and
    // then goes to the even one; rounded once to a double it would go up.
    EXPECT_EQ(readDouble("100.002834", "."), 0x1.9002e6ea85448p+6);
}

} // namespace
