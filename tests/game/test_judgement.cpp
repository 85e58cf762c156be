// The judgement is made in doubles; these tests show, against MPFR, that it
// gives what forming the difference and the twentieth in the extended type
// (a 64-bit significand) gives, for every double near every bound.
#include "Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <mpfr.h>

namespace {

// An MPFR number of a given precision.
class Real {
public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(m_value, precision); }
    ~Real() { mpfr_clear(m_value); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    mpfr_ptr operator*() { return m_value; }

private:
    mpfr_t m_value;
};

// |given - required| <= required / 20 with the difference, its absolute value
// and the quotient each rounded to a 64-bit significand.
bool extendedJudgement(double given, double required)
{
    Real g(64), r(64), difference(64), twentieth(64);
    mpfr_set_d(*g, given, MPFR_RNDN);
    mpfr_set_d(*r, required, MPFR_RNDN);
    mpfr_sub(*difference, *g, *r, MPFR_RNDN);
    mpfr_abs(*difference, *difference, MPFR_RNDN);
    mpfr_div_ui(*twentieth, *r, 20, MPFR_RNDN);
    return mpfr_lessequal_p(*difference, *twentieth) != 0;
}

// The same with no rounding at all: 20 |given - required| <= required.
bool exactJudgement(double given, double required)
{
    Real g(64), r(64), scaled(4200);
    mpfr_set_d(*g, given, MPFR_RNDN);
    mpfr_set_d(*r, required, MPFR_RNDN);
    mpfr_sub(*scaled, *g, *r, MPFR_RNDN); // exact at this precision
    mpfr_abs(*scaled, *scaled, MPFR_RNDN);
    mpfr_mul_ui(*scaled, *scaled, 20, MPFR_RNDN);
    return mpfr_lessequal_p(*scaled, *r) != 0;
}

// Where doubles are computed in x87 registers (i386), 7 x acid / 3 is rounded
// to 64 bits first and then to 53, which can differ from the nearest double:
// this test is there to fail on that double rounding, and passes trivially
// elsewhere.
TEST(Judgement, WaterRequiredIsTheNearestDoubleToSevenThirdsOfEveryAcidAmount)
{
    for (int acid = 50; acid <= 149; ++acid) {
        Real exact(53);
        mpfr_set_ui(*exact, static_cast<unsigned long>(7 * acid), MPFR_RNDN);
        mpfr_div_ui(*exact, *exact, 3, MPFR_RNDN);
        EXPECT_EQ(zaviltor::waterRequired(acid), mpfr_get_d(*exact, MPFR_RNDN)) << "acid " << acid;
    }
}

TEST(Judgement, DoublesGiveTheExtendedResultForEveryDoubleNearEveryBound)
{
    constexpr int reach = 4096;
    long swept = 0;
    long inexact = 0;
    long successes = 0;
    for (int acid = 50; acid <= 149; ++acid) {
        const double required = zaviltor::waterRequired(acid);
        for (const double bound : {required - required / 20.0, required + required / 20.0}) {
            double given = bound;
            for (int i = 0; i < reach; ++i)
                given = std::nextafter(given, 0.0);
            for (int i = -reach; i <= reach; ++i, given = std::nextafter(given, HUGE_VAL)) {
                const bool extended = extendedJudgement(given, required);
                ASSERT_EQ(zaviltor::isGoodMix(given, required), extended)
                    << "acid " << acid << ", water " << std::hexfloat << given;
                inexact += extended != exactJudgement(given, required);
                successes += extended;
                ++swept;
            }
        }
    }
    EXPECT_EQ(swept, 100L * 2 * (2 * reach + 1));
    // Each bound is in the middle of its sweep: half the waters succeed.
    EXPECT_GT(successes, swept / 2 - 400);
    EXPECT_LT(successes, swept / 2 + 400);
    // Extended rounding is fine enough that it never decides a bound either.
    EXPECT_EQ(inexact, 0);
}

TEST(Judgement, BeforeAnyDrawOnlyZeroSucceeds)
{
    EXPECT_TRUE(zaviltor::isGoodMix(0.0, 0.0));
    EXPECT_TRUE(zaviltor::isGoodMix(-0.0, 0.0));
    EXPECT_FALSE(zaviltor::isGoodMix(0x1p-1074, 0.0));
    EXPECT_FALSE(zaviltor::isGoodMix(-0x1p-1074, 0.0));
}

} // namespace
