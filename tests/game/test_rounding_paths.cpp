// The ways the reader rounds a value: which texts each way takes, and that
// each gives MPFR's own rounding of the whole text to the extended type, on
// every architecture (strtold, the other reference, has the extended type
// only on amd64 and i386).
#include "NumberReader.h"
#include "PowersOfFive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <mpfr.h>

using zaviltor::Extended;
using zaviltor::RoundingPath;

namespace {

// MPFR's rounding of the exact value of a plain decimal text ("d.dddde-x")
// to 64 bits in the extended type's range, gradual underflow included.
Extended mpfrReading(const std::string& text)
{
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t x;
    mpfr_init2(x, 64);
    const int ternary = mpfr_strtofr(x, text.c_str(), nullptr, 10, MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    Extended value;
    value.negative = mpfr_signbit(x) != 0;
    if (!mpfr_zero_p(x)) {
        // |x| = significand x 2^(e - 64), the significand taken in two halves
        // of 32 bits, which unsigned long holds on every architecture.
        const mpfr_exp_t e = mpfr_get_exp(x);
        mpfr_abs(x, x, MPFR_RNDN);
        mpfr_mul_2si(x, x, 32 - e, MPFR_RNDN);
        const unsigned long high = mpfr_get_ui(x, MPFR_RNDZ);
        mpfr_sub_ui(x, x, high, MPFR_RNDN);
        mpfr_mul_2si(x, x, 32, MPFR_RNDN);
        const unsigned long low = mpfr_get_ui(x, MPFR_RNDZ);
        value.significand = (std::uint64_t{high} << 32) | low;
        value.exponent = static_cast<std::int32_t>(e - 64);
    }
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return value;
}

struct PathRow {
    const char* name;
    std::string text;
    std::optional<RoundingPath> path; // none: not a number
};

std::string rowName(const testing::TestParamInfo<PathRow>& info) { return info.param.name; }

class ReaderPath : public testing::TestWithParam<PathRow> { };

TEST_P(ReaderPath, TextTakesItsWayAndIsReadAsMpfrRoundsIt)
{
    const PathRow& row = GetParam();
    EXPECT_EQ(zaviltor::roundingPath(row.text, "."), row.path);
    if (row.path && row.path != RoundingPath::BeyondRange) {
        EXPECT_EQ(zaviltor::readExtended(row.text, "."), mpfrReading(row.text));
    }
}

// 1 + 2^-64, halfway between 1 and the next extended value: its first 38
// digits lie below it and the next 38-digit number above.
const std::string halfwayAboveOne =
    "1.0000000000000000000542101086242752217003726400434970855712890625";

INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderPath,
    testing::Values(PathRow{"NoNonzeroDigitIsZero", "-0.000e7", RoundingPath::Zero},
                    PathRow{"IntegerTimesAnExactPower", "140", RoundingPath::Product},
                    PathRow{"DecimalFractionTimesARoundedPower", "132.9", RoundingPath::Product},
                    PathRow{"SeventeenDigits", "116.66666666666667", RoundingPath::Product},
                    PathRow{"ThirtyEightDigits", "1.2345678901234567890123456789012345678",
                            RoundingPath::Product},
                    PathRow{"ThousandsOfDigitsDecidedByTheirFirst38",
                            "3." + std::string(13000, '3'), RoundingPath::Product},
                    PathRow{"LargestExactPower", "1e55", RoundingPath::Product},
                    PathRow{"SmallestPowerOfTheTable", "1e-343", RoundingPath::Product},
                    PathRow{"LargestPowerOfTheTable", "1e308", RoundingPath::Product},
                    // 8930413224313367611 = 2^-66 modulo 5^27, so the text
                    // lies 1/5^27 of half a unit of the 64th bit from a
                    // halfway point: closer than the product's error.
                    PathRow{"ShortTextCloserToAHalfwayPointThanTheProductsError",
                            "0.000000008930413224313367611", RoundingPath::ExactQuotient},
                    PathRow{"HalfwayPointBetweenItsFirst38DigitsAndTheNext", halfwayAboveOne,
                            RoundingPath::Mpfr},
                    PathRow{"PowerBelowTheTable", "1e-344", RoundingPath::Mpfr},
                    PathRow{"PowerAboveTheTable", "1e309", RoundingPath::Mpfr},
                    PathRow{"SubnormalExtended", "1e-4940", RoundingPath::Mpfr},
                    PathRow{"FarAboveTheLargest", "1e4999", RoundingPath::BeyondRange},
                    PathRow{"FarBelowTheSmallest", "1e-4999", RoundingPath::BeyondRange},
                    PathRow{"NotANumber", "1e+-2", std::nullopt}),
    rowName);

// The halfway points between neighbouring extended values, cut to 19 to 45
// significant digits, and the cut's last digit one up: texts that lie as
// close to a halfway point as such a text can, above and below, with every
// power of ten of the table. The product decides most and must decide each
// as MPFR does.
TEST(ReaderPathSweep, TextsNearHalfwayPointsAreReadAsMpfrRoundsThemByWhicheverWay)
{
    std::mt19937_64 random(20270102);
    const auto pick = [&random](long low, long high) {
        return std::uniform_int_distribution<long>(low, high)(random);
    };
    mpfr_t half;
    mpfr_init2(half, 66);
    long byProduct = 0, otherwise = 0;
    for (int i = 0; i < 20000; ++i) {
        // An odd multiple of 2^(e-1), halfway between two values of 64 bits at
        // 2^e, between about 10^-340 and 10^300.
        const long e = pick(-1130, 997);
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        mpfr_set_ui_2exp(half, static_cast<unsigned long>(significand >> 32), 33, MPFR_RNDN);
        mpfr_add_ui(half, half, static_cast<unsigned long>(significand & 0xFFFFFFFFu) * 2 + 1,
                    MPFR_RNDN);
        mpfr_mul_2si(half, half, e - 1, MPFR_RNDN);
        const auto cut = static_cast<std::size_t>(pick(19, 45));
        mpfr_exp_t point = 0;
        char* digits = mpfr_get_str(nullptr, &point, 10, cut, half, MPFR_RNDZ);
        std::string below = digits;
        mpfr_free_str(digits);
        std::string above = below;
        std::size_t k = above.size() - 1;
        while (above[k] == '9')
            above[k--] = '0';
        ++above[k];
        for (const std::string& mantissa : {below, above}) {
            const std::string text = "0." + mantissa + "e" + std::to_string(point);
            ASSERT_EQ(zaviltor::readExtended(text, "."), mpfrReading(text)) << text;
            (zaviltor::roundingPath(text, ".") == RoundingPath::Product ? byProduct
                                                                        : otherwise) += 1;
        }
    }
    mpfr_clear(half);
    // The sweep reached both what the product decides and what it leaves.
    EXPECT_GT(byProduct, 20000);
    EXPECT_GT(otherwise, 5000);
}

// Every power of five of the table is 5^q rounded down to 128 bits, as MPFR
// rounds it toward zero, and its significand has its top bit set.
TEST(PowersOfFive, EachIsFiveToItsPowerRoundedDownTo128Bits)
{
    mpfr_t five, power, entry;
    mpfr_init2(five, 8);
    mpfr_init2(power, 128);
    mpfr_init2(entry, 128);
    mpfr_set_ui(five, 5, MPFR_RNDN);
    for (int q = zaviltor::PowersOfFiveRange::smallest; q <= zaviltor::PowersOfFiveRange::largest;
         ++q) {
        SCOPED_TRACE(q);
        const int exact = mpfr_pow_si(power, five, q, MPFR_RNDZ);
        EXPECT_EQ(exact == 0, q >= 0 && q <= zaviltor::PowersOfFiveRange::largestExact);
        // The entry's significand, 32 bits at a time, exactly.
        const zaviltor::PowerOfFive& p = zaviltor::powerOfFive(q);
        EXPECT_EQ(p.significand.hi >> 63, 1u);
        mpfr_set_ui(entry, 0, MPFR_RNDN);
        for (const std::uint64_t word : {p.significand.hi, p.significand.lo})
            for (const int shift : {32, 0}) {
                mpfr_mul_2ui(entry, entry, 32, MPFR_RNDN);
                mpfr_add_ui(entry, entry, static_cast<unsigned long>((word >> shift) & 0xFFFFFFFFu),
                            MPFR_RNDN);
            }
        mpfr_mul_2si(entry, entry, p.binaryExponent, MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(entry, power));
    }
    mpfr_clear(five);
    mpfr_clear(power);
    mpfr_clear(entry);
}

} // namespace
