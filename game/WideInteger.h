#pragma once

#include <bit>
#include <cstdint>

namespace zaviltor {

// The few operations on unsigned 128-bit integers that the number reader's
// short paths need, written out in 64-bit halves, as not every
// architecture's compiler has a 128-bit integer type.

// hi x 2^64 + lo.
struct Wide {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    bool operator==(const Wide&) const = default;
};

// Expects any two 64-bit integers; returns their product, exactly, from
// products of 32-bit halves.
constexpr Wide multiplyInHalves(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t low = a0 * b0;
    const std::uint64_t middle1 = a1 * b0 + (low >> 32);
    const std::uint64_t middle2 = a0 * b1 + (middle1 & 0xFFFFFFFFu);
    return {a1 * b1 + (middle1 >> 32) + (middle2 >> 32), (middle2 << 32) | (low & 0xFFFFFFFFu)};
}

// Expects any two 64-bit integers; returns their product, exactly: by the
// compiler's own 128-bit integers where it has them, as one instruction,
// and in 32-bit halves elsewhere (armhf, i386), to the same bits.
constexpr Wide multiply(std::uint64_t a, std::uint64_t b)
{
#ifdef __SIZEOF_INT128__
    __extension__ using Native = unsigned __int128;
    const Native product = static_cast<Native>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return multiplyInHalves(a, b);
#endif
}

// Expects any two 128-bit integers; returns their sum modulo 2^128, and
// adds the carry out of it to carry.
constexpr Wide add(const Wide& a, const Wide& b, std::uint64_t& carry)
{
    Wide sum{a.hi + b.hi, a.lo + b.lo};
    if (sum.lo < a.lo)
        ++sum.hi;
    if (sum.hi < a.hi || (sum.hi == a.hi && sum.lo < a.lo))
        ++carry;
    return sum;
}

// A product of two 128-bit integers: high x 2^128 + low.
struct WideProduct {
    Wide high;
    Wide low;
};

// Expects any two 128-bit integers; returns their product, exactly.
constexpr WideProduct multiply(const Wide& a, const Wide& b)
{
    if (a.lo == 0) {
        // Two products, as a number of up to 64 bits shifted to the top has.
        const Wide upper = multiply(a.hi, b.hi);
        const Wide lower = multiply(a.hi, b.lo);
        std::uint64_t ignored = 0;
        return {add(upper, Wide{0, lower.hi}, ignored), Wide{lower.lo, 0}};
    }
    const Wide lowest = multiply(a.lo, b.lo);
    const Wide highest = multiply(a.hi, b.hi);
    // The two middle products, each weighing 2^64, added to the middle words.
    std::uint64_t carry = 0;
    Wide middle = add(multiply(a.lo, b.hi), multiply(a.hi, b.lo), carry);
    std::uint64_t carryToHigh = carry;
    carry = 0;
    const Wide lowerMiddle = add(Wide{0, lowest.hi}, Wide{0, middle.lo}, carry);
    // lowerMiddle.hi is the carry out of the second word.
    std::uint64_t ignored = 0;
    const Wide high = add(add(highest, Wide{carryToHigh, middle.hi}, ignored),
                          Wide{0, lowerMiddle.hi}, ignored);
    return {high, Wide{lowerMiddle.lo, lowest.lo}};
}

// Expects a divisor from 1 to 2^32 - 1; divides x by it in place, exactly,
// and returns the remainder.
constexpr std::uint64_t divide(Wide& x, std::uint64_t divisor)
{
    std::uint64_t remainder = 0;
    std::uint64_t limbs[4] = {x.hi >> 32, x.hi & 0xFFFFFFFFu, x.lo >> 32, x.lo & 0xFFFFFFFFu};
    for (std::uint64_t& limb : limbs) {
        const std::uint64_t current = (remainder << 32) | limb;
        limb = current / divisor;
        remainder = current % divisor;
    }
    x = {(limbs[0] << 32) | limbs[1], (limbs[2] << 32) | limbs[3]};
    return remainder;
}

// Returns the number of bits up to the highest set one: 0 for 0.
constexpr int bitLength(std::uint64_t x) { return static_cast<int>(std::bit_width(x)); }

constexpr int bitLength(const Wide& x)
{
    return x.hi != 0 ? 64 + bitLength(x.hi) : bitLength(x.lo);
}

} // namespace zaviltor
