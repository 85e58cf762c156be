#pragma once

#include "WideInteger.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zaviltor {

// 5^q to 128 bits for every q whose power of ten can take part in a finite,
// nonzero double: w x 10^q with 1 <= w < 10^19 lies between half the smallest
// subnormal double and the largest double only for q from -343 to 308.
// Each is significand x 2^binaryExponent with the significand in
// [2^127, 2^128), rounded down: exact for q from 0 to 55, whose powers have
// at most 128 bits, and below 5^q by less than one unit of its last bit for
// every other q.
struct PowerOfFive {
    Wide significand;
    std::int32_t binaryExponent = 0;
};

struct PowersOfFiveRange {
    static constexpr int smallest = -343;
    static constexpr int largest = 308;
    // 5^55 < 2^128 < 5^56.
    static constexpr int largestExact = 55;
};

namespace powers_of_five_detail {

// An unsigned integer of 32 limbs of 32 bits, lowest first: enough for 5^343
// (797 bits) and for 2^960 / 5^343 with 128 bits to spare.
struct Big {
    static constexpr std::size_t limbs = 32;
    std::array<std::uint64_t, limbs> limb{};

    constexpr void multiplyBy5()
    {
        std::uint64_t carry = 0;
        for (std::uint64_t& l : limb) {
            const std::uint64_t x = l * 5 + carry;
            l = x & 0xFFFFFFFFu;
            carry = x >> 32;
        }
    }
    // Divides in place, rounding down: floor(floor(a / 5) / 5) = floor(a / 25),
    // so repeated steps give floor(2^k / 5^n) exactly.
    constexpr void divideBy5()
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs; i-- > 0;) {
            const std::uint64_t x = (remainder << 32) | limb[i];
            limb[i] = x / 5;
            remainder = x % 5;
        }
    }
    constexpr int bitLength() const
    {
        for (std::size_t i = limbs; i-- > 0;)
            if (limb[i] != 0)
                return static_cast<int>(i) * 32 + zaviltor::bitLength(limb[i]);
        return 0;
    }
    // The 32 bits from bit position i up, zeros below bit 0.
    constexpr std::uint64_t word(int i) const
    {
        if (i <= -32)
            return 0;
        if (i < 0)
            return (limb[0] << -i) & 0xFFFFFFFFu;
        const auto at = static_cast<std::size_t>(i / 32);
        const int offset = i % 32;
        const std::uint64_t above = at + 1 < limbs ? limb[at + 1] : 0;
        return ((limb[at] >> offset) | (above << (32 - offset))) & 0xFFFFFFFFu;
    }
    // The top 128 bits, rounded down, as significand x 2^exponent.
    constexpr PowerOfFive top(std::int32_t exponentOfLowestBit) const
    {
        const int lowest = bitLength() - 128;
        PowerOfFive p;
        p.significand = {(word(lowest + 96) << 32) | word(lowest + 64),
                         (word(lowest + 32) << 32) | word(lowest)};
        p.binaryExponent = exponentOfLowestBit + lowest;
        return p;
    }
};

constexpr int count = PowersOfFiveRange::largest - PowersOfFiveRange::smallest + 1;
constexpr int reciprocalBits = 960;

constexpr std::array<PowerOfFive, count> table()
{
    std::array<PowerOfFive, count> powers{};
    Big power;
    power.limb[0] = 1;
    for (int q = 0; q <= PowersOfFiveRange::largest; ++q) {
        powers[static_cast<std::size_t>(q - PowersOfFiveRange::smallest)] = power.top(0);
        power.multiplyBy5();
    }
    Big reciprocal;
    reciprocal.limb[reciprocalBits / 32] = 1;
    for (int q = -1; q >= PowersOfFiveRange::smallest; --q) {
        reciprocal.divideBy5();
        powers[static_cast<std::size_t>(q - PowersOfFiveRange::smallest)] = reciprocal.top(
            -reciprocalBits);
    }
    return powers;
}

inline constexpr std::array<PowerOfFive, count> powers = table();

static_assert(Big{}.limbs * 32 > reciprocalBits);
static_assert(powers[0 - PowersOfFiveRange::smallest].significand
              == Wide{std::uint64_t{1} << 63, 0});
static_assert(powers[0 - PowersOfFiveRange::smallest].binaryExponent == -127);
static_assert(powers[1 - PowersOfFiveRange::smallest].significand
              == Wide{std::uint64_t{5} << 61, 0});
// 5^-1 = 2^-130 x 0xCCCC...CC.CCC..., rounded down.
static_assert(powers[-1 - PowersOfFiveRange::smallest].significand
              == Wide{0xCCCCCCCCCCCCCCCCu, 0xCCCCCCCCCCCCCCCCu});
static_assert(powers[-1 - PowersOfFiveRange::smallest].binaryExponent == -130);

} // namespace powers_of_five_detail

// Expects q from PowersOfFiveRange::smallest to largest; returns 5^q to 128 bits.
constexpr const PowerOfFive& powerOfFive(int q)
{
    return powers_of_five_detail::powers[static_cast<std::size_t>(q - PowersOfFiveRange::smallest)];
}

} // namespace zaviltor
