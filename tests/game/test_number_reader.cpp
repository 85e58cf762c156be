#include "NumberReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

using zaviltor::GameError;
using zaviltor::readDouble;
using zaviltor::readExtended;

namespace {

struct Accepted {
    const char* name;
    std::string text;
    std::string separator;
    double value;
};

struct Refused {
    const char* name;
    std::string text;
    std::string separator;
    std::string message; // empty: not a number
};

template <typename Row>
std::string rowName(const testing::TestParamInfo<Row>& info) { return info.param.name; }

std::string zeros(std::size_t n) { return std::string(n, '0'); }

class ReaderAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ReaderAccepts, TextIsReadAsItsValue)
{
    const Accepted& row = GetParam();
    const double value = readDouble(row.text, row.separator);
    EXPECT_EQ(value, row.value);
    EXPECT_EQ(std::signbit(value), std::signbit(row.value));
}

INSTANTIATE_TEST_SUITE_P(Texts, ReaderAccepts, testing::Values(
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
    Accepted{"ManyThrees", "3." + std::string(13000, '3'), ".", 10.0 / 3.0}
), rowName<Accepted>);

class ReaderRefuses : public testing::TestWithParam<Refused> {};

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

INSTANTIATE_TEST_SUITE_P(Texts, ReaderRefuses, testing::Values(
    Refused{"Letters", "abc", ".", ""},
    Refused{"Empty", "", ".", ""},
    Refused{"BlanksOnly", "   ", ",", ""},
    Refused{"PlusAlone", "+", ".", ""},
    Refused{"MinusAlone", "-", ",", ""},
    Refused{"TabBefore", "\t140", ".", ""},
    Refused{"TabAfter", "140\t", ".", ""},
    Refused{"NewlineAfter", "140\n", ".", ""},
    Refused{"BlankInside", "1 40", ".", ""},
    Refused{"TwoSeparators", "1.2.3", ".", ""},
    Refused{"CommaWhenPointIsTheSeparator", "132,9", ".", ""},
    Refused{"PointWhenCommaIsTheSeparator", "132.9", ",", ""},
    Refused{"Grouping", "1,000.5", ".", ""},
    Refused{"TwoSigns", "+-1", ".", ""},
    Refused{"ExponentAlone", "e5", ".", ""},
    Refused{"ExponentTwice", "1e5e", ".", ""},
    Refused{"ExponentTwoSigns", "1e+-5", ".", ""},
    Refused{"ExponentWithSeparator", "1e2.5", ".", ""},
    Refused{"Hexadecimal", "0x10", ".", ""},
    Refused{"Infinity", "inf", ".", ""},
    Refused{"NotANumber", "nan", ".", ""},
    Refused{"ExponentDigitLeftUnread", "1e5000", ".", ""},
    Refused{"NegativeExponentDigitLeftUnread", "1e-5000", ".", ""},
    Refused{"SmallValueWithDigitLeftUnread", "0.0001e5000", ".", ""},
    Refused{"OverflowsExtendedByExponent", "1e4933", ".", ""},
    Refused{"OverflowsExtendedByDigits", "1" + zeros(5000), ".", ""},
    Refused{"QuoteAndPercentKeptInMessage", "'%s%n'", ".", ""},
    Refused{"NulCharacterKeptInMessage", std::string("1\0" "2", 3), ".", ""},
    Refused{"DoubleOverflow", "1e400", ".", "Floating point overflow"},
    Refused{"NegativeDoubleOverflow", "-1e400", ",", "Floating point overflow"},
    Refused{"ExponentReaching500", "1e500", ".", "Floating point overflow"},
    Refused{"ExponentReaching500AfterLeadingZero", "1e0500", ".", "Floating point overflow"},
    Refused{"JustAboveLargestDouble", "1.8e308", ".", "Floating point overflow"},
    Refused{"LargestExtendedDecade", "1e4932", ".", "Floating point overflow"}
), rowName<Refused>);

// A value exactly halfway between two extended numbers rounds to the even one;
// a nonzero digit far beyond the digits that are kept must still round it up.
TEST(ReaderRounding, DigitsBeyondThoseKeptDecideAHalfwayValue)
{
    const std::string halfway = "1.0000000000000000000542101086242752217003726400434970855712890625";
    const long double one = 1.0L;
    const long double next = std::nextafter(one, 2.0L);
    EXPECT_EQ(readExtended(halfway, "."), one);
    EXPECT_EQ(readExtended(halfway + zeros(20000) + "1", "."), next);
    EXPECT_EQ(readExtended(halfway + zeros(20000), "."), one);
}

TEST(ReaderRounding, ValueIsFormedInExtendedPrecision)
{
    // 1 + 2^-60 is exact in the extended type but not in a double.
    const long double value = readExtended("1.00000000000000000086736173798840354720596224069595336914062500", ".");
    EXPECT_EQ(value, 1.0L + std::ldexp(1.0L, -60));
}

} // namespace
