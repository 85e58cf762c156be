/*
 * Checks products of two 64-bit and of two 128-bit numbers, the division of a 128-bit number by a
 * small divisor, and the bit length. Where the compiler has 128-bit integers, the tables of
 * products and quotients are run against them. The quotients are also multiplied back on every
 * architecture, so that division and multiplication check each other, and the full 256-bit
 * products are compared with MPFR's. The table of quotients stands outside the #ifdef because
 * multiplying back reads it too.
 */
#include "WideInteger.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

using zaviltor::Wide;

namespace {

constexpr std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();

struct Product {
    const char* name;
    std::uint64_t a;
    std::uint64_t b;
};

struct Quotient {
    const char* name;
    Wide x;
    std::uint64_t divisor;
};

template <typename Row> std::string rowName(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

// The largest factors give 2^128 - 2^65 + 1, which is a high word of 2^64 - 2 and a low word of 1,
// so every product fits in two words.
const Product products[] = {
    {"zero", 0, max64},
    {"one", 1, 0x123456789ABCDEF0u},
    {"halves_carry_into_the_high_word", 0xFFFFFFFFu, 0xFFFFFFFFu},
    {"the_largest_factors", max64, max64},
    {"a_power_of_two_and_the_largest", std::uint64_t{1} << 63, max64},
    {"a_number_of_19_digits_and_5_to_the_27th", 9999999999999999999u, 7450580596923828125u},
    {"the_middle_words_both_carry", 0xFFFFFFFF00000001u, 0x00000001FFFFFFFFu},
};

// Each divisor is nonzero and below 2^32. {0, 7} by 5 gives 1 and the remainder 2; {0, 1220703124}
// by 1220703125 gives 0 and the whole number as remainder.
const Quotient quotients[] = {
    {"by_one", {max64, max64}, 1},
    {"by_the_largest_divisor", {max64, max64}, 0xFFFFFFFFu},
    {"by_5_to_the_13th", {0x8000000000000000u, 0}, 1220703125},
    {"a_remainder_from_the_lowest_limb", {0, 7}, 5},
    {"zero", {0, 0}, 3},
    {"below_the_divisor", {0, 1220703124}, 1220703125},
    {"a_remainder_carried_through_every_limb",
     {0x123456789ABCDEF0u, 0x0FEDCBA987654321u},
     0xFFFFFFFBu},
};

} // namespace

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Native;

// The high word is widened before the shift: shifting a 64-bit value by 64 places is undefined.
Native native(const Wide& x) { return (Native{x.hi} << 64) | x.lo; }

class WideProduct : public testing::TestWithParam<Product> { };

TEST_P(WideProduct, IsTheProductThatTheCompilersOwn128BitIntegersGive)
{
    const Product& row = GetParam();
    EXPECT_TRUE(native(zaviltor::multiply(row.a, row.b)) == Native{row.a} * row.b);
    EXPECT_TRUE(native(zaviltor::multiply(row.b, row.a)) == Native{row.a} * row.b);
    // The halves that armhf and i386 multiply by, checked where there is a reference.
    EXPECT_TRUE(native(zaviltor::multiplyInHalves(row.a, row.b)) == Native{row.a} * row.b);
}
INSTANTIATE_TEST_SUITE_P(Factors, WideProduct, testing::ValuesIn(products), rowName<Product>);

class WideQuotient : public testing::TestWithParam<Quotient> { };

TEST_P(WideQuotient, IsTheQuotientAndRemainderThatTheCompilersOwn128BitIntegersGive)
{
    const Quotient& row = GetParam();
    // divide leaves the quotient in place of its argument, so a copy is divided and the row keeps
    // the number for the reference.
    Wide x = row.x;
    const std::uint64_t remainder = zaviltor::divide(x, row.divisor);
    EXPECT_TRUE(native(x) == native(row.x) / row.divisor);
    EXPECT_EQ(remainder, static_cast<std::uint64_t>(native(row.x) % row.divisor));
}
INSTANTIATE_TEST_SUITE_P(Divisions, WideQuotient, testing::ValuesIn(quotients), rowName<Quotient>);
#endif

TEST(WideBitLength, CountsTheBitsUpToTheHighestSetOneInEitherWord)
{
    EXPECT_EQ(zaviltor::bitLength(Wide{0, 0}), 0);
    EXPECT_EQ(zaviltor::bitLength(Wide{0, 1}), 1);
    EXPECT_EQ(zaviltor::bitLength(Wide{0, max64}), 64);
    // A bit in the high word counts on top of all 64 of the low one, even when the low word is
    // zero: 64 + 1.
    EXPECT_EQ(zaviltor::bitLength(Wide{1, 0}), 65);
    EXPECT_EQ(zaviltor::bitLength(Wide{std::uint64_t{1} << 62, 0}), 127);
    EXPECT_EQ(zaviltor::bitLength(Wide{max64, max64}), 128);
}

// Where the compiler has no 128-bit integers (armhf, i386), the products and
// quotients are checked by multiplying back: q x d + r is x, and r < d.
TEST(WideArithmetic, DivisionUndoesMultiplicationOnEveryArchitecture)
{
    for (const Quotient& row : quotients) {
        SCOPED_TRACE(row.name);
        Wide q = row.x;
        const std::uint64_t r = zaviltor::divide(q, row.divisor);
        EXPECT_LT(r, row.divisor);
        // q x d = q.hi x d x 2^64 + q.lo x d, each product exact.
        const Wide low = zaviltor::multiply(q.lo, row.divisor);
        const Wide high = zaviltor::multiply(q.hi, row.divisor);
        // q.hi x d is at most x.hi, so it has to fit in one word.
        EXPECT_EQ(high.hi, 0u);
        // The sum of the low words has wrapped past 2^64 exactly when it comes out less than r,
        // and the carry then belongs in the high word. For 7 by 5, low.lo is 5 and r is 2: the sum
        // is 7, with no carry.
        Wide back{high.lo + low.hi, low.lo + r};
        if (back.lo < r)
            ++back.hi;
        EXPECT_EQ(back, row.x);
    }
}

namespace {

// An mpfr number of 256 bits holding the given 64-bit words, highest first, exactly.
void setWords(mpfr_t x, std::initializer_list<std::uint64_t> words)
{
    mpfr_set_ui(x, 0, MPFR_RNDN);
    for (const std::uint64_t word : words)
        for (const int shift : {32, 0}) {
            // Goes by halves because unsigned long may hold only 32 bits. The words {1, 2} take x
            // through 0, 1, 2^32 and 2^64 + 2. Four words fill the 256 bits of precision, so
            // nothing is rounded.
            mpfr_mul_2ui(x, x, 32, MPFR_RNDN);
            mpfr_add_ui(x, x, static_cast<unsigned long>((word >> shift) & 0xFFFFFFFFu), MPFR_RNDN);
        }
}

struct WideFactors {
    const char* name;
    Wide a;
    Wide b;
};

class WideByWide : public testing::TestWithParam<WideFactors> { };

// MPFR's product at 256 bits is exact, on every architecture.
TEST_P(WideByWide, IsTheExactProductOf256Bits)
{
    const WideFactors& row = GetParam();
    mpfr_t a, b, expected, actual;
    // An mpfr_t is an array and decays to a pointer, so the loop initializes the four variables
    // themselves, and the loop at the end clears them.
    for (mpfr_ptr x : {a, b, expected, actual})
        mpfr_init2(x, 256);
    setWords(a, {row.a.hi, row.a.lo});
    setWords(b, {row.b.hi, row.b.lo});
    mpfr_mul(expected, a, b, MPFR_RNDN);
    for (const auto& [x, y] : {std::pair{row.a, row.b}, std::pair{row.b, row.a}}) {
        const zaviltor::WideProduct product = zaviltor::multiply(x, y);
        setWords(actual, {product.high.hi, product.high.lo, product.low.hi, product.low.lo});
        EXPECT_TRUE(mpfr_equal_p(actual, expected));
    }
    for (mpfr_ptr x : {a, b, expected, actual})
        mpfr_clear(x);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, WideByWide,
    testing::Values(WideFactors{"zero", {0, 0}, {max64, max64}},
                    WideFactors{"one", {0, 1}, {0x0123456789ABCDEFu, 0xFEDCBA9876543210u}},
                    WideFactors{"the_largest_factors", {max64, max64}, {max64, max64}},
                    WideFactors{"a_low_word_of_zero_as_a_short_number_shifted_up_has",
                                {0x8AC7230489E7FFFFu, 0},
                                {max64, max64}},
                    WideFactors{"every_middle_sum_carries", {max64, 1}, {1, max64}},
                    WideFactors{"a_power_of_five_times_38_digits",
                                {0x4B3B4CA85A86C47Au, 0x098A223FFFFFFFFFu},
                                {0xD0CF4B50CFE20765u, 0xFFF4B4E3F741CF6Du}}),
    [](const testing::TestParamInfo<WideFactors>& info) { return std::string(info.param.name); });

} // namespace
