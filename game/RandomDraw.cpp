#include "RandomDraw.h"

#include <chrono>
#include <random>
#include <utility>

namespace zaviltor {

std::uint32_t highResolutionTicks()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks);
}

RandomDraw::RandomDraw(Clock clock)
    : m_clock(std::move(clock))
{
}

int RandomDraw::operator()()
{
    std::mt19937 generator(m_clock());
    // Outputs at or above the largest multiple of 100 are drawn again, so that
    // every remainder is equally likely.
    constexpr std::uint32_t limit = 4294967200u; // 100 * floor(2^32 / 100)
    std::uint32_t value = 0;
    do {
        value = static_cast<std::uint32_t>(generator());
    } while (value >= limit);
    return static_cast<int>(value % 100);
}

} // namespace zaviltor
