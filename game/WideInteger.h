#pragma once

#include <bit>
#include <cstdint>

namespace zaviltor {

// The few operations on unsigned 128-bit integers that the number reader's
// short path needs, written out in 64-bit halves, as not every
// architecture's compiler has a 128-bit integer type.

// hi x 2^64 + lo.
struct Wide {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    bool operator==(const Wide&) const = default;
};

// Expects any two 64-bit integers; returns their product, exactly.
constexpr Wide multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t low = a0 * b0;
    const std::uint64_t middle1 = a1 * b0 + (low >> 32);
    const std::uint64_t middle2 = a0 * b1 + (middle1 & 0xFFFFFFFFu);
    return {a1 * b1 + (middle1 >> 32) + (middle2 >> 32), (middle2 << 32) | (low & 0xFFFFFFFFu)};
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
constexpr int bitLength(std::uint64_t x)
{
    return static_cast<int>(std::bit_width(x));
}

constexpr int bitLength(const Wide& x)
{
    return x.hi != 0 ? 64 + bitLength(x.hi) : bitLength(x.lo);
}

} // namespace zaviltor
