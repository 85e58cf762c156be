/*
 * Checks the draw of a number from 0 to 99 through clocks that the tests pass in as callables,
 * which lets them choose the seeds and count the reads. The last test reads the real clock
 * instead.
 */
#include "RandomDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(RandomDraw, EveryDrawIsFrom0To99AndEveryValueIsReached)
{
    std::uint32_t seed = 0;
    zaviltor::RandomDraw draw([&seed] { return seed++; });
    std::array<int, 100> seen{};
    for (int i = 0; i < 20000; ++i) {
        const int r = draw();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 99);
        ++seen[static_cast<std::size_t>(r)];
    }
    // 20000 draws over 100 values average 200 each, so the limits allow half as many more or
    // fewer.
    for (std::size_t v = 0; v < seen.size(); ++v) {
        EXPECT_GT(seen[v], 100) << "value " << v << " drawn too rarely";
        EXPECT_LT(seen[v], 300) << "value " << v << " drawn too often";
    }
}

TEST(RandomDraw, GeneratorIsReseededFromTheClockAtEveryDraw)
{
    int calls = 0;
    zaviltor::RandomDraw draw([&calls] {
        ++calls;
        return 12345u;
    });
    const int first = draw();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(draw(), first);
    // One read for the first draw and ten in the loop.
    EXPECT_EQ(calls, 11);
}

TEST(RandomDraw, DefaultClockChangesBetweenReads)
{
    const std::uint32_t a = zaviltor::highResolutionTicks();
    std::uint32_t b = a;
    for (int i = 0; i < 1000000 && b == a; ++i)
        b = zaviltor::highResolutionTicks();
    EXPECT_NE(a, b);
}

} // namespace
