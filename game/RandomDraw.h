#pragma once

#include <cstdint>
#include <functional>

namespace zaviltor {

// Returns the low 32 bits of the monotonic high-resolution clock.
std::uint32_t highResolutionTicks();

// Draws whole numbers evenly from 0 to 99, reseeding its generator from the
// clock before every draw.
class RandomDraw {
public:
    using Clock = std::function<std::uint32_t()>;

    // Expects a clock that yields a seed on every call.
    explicit RandomDraw(Clock clock = highResolutionTicks);

    // Reseeds from the clock and returns a number from 0 to 99, each equally likely.
    int operator()();

private:
    Clock m_clock;
};

} // namespace zaviltor
