/*
 * Plays whole rounds of the game against a recording host and compares the ordered list of events
 * and the resulting state. The fixture replaces the random draw with a number the test sets, so
 * each round has a known acid amount and water requirement. Tables of texts then cover failed
 * readings and the limits of the tolerance, and a last test runs the real draw.
 */
#include "FakeHost.h"
#include "Game.h"
#include "GameError.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using zaviltor::Game;
using zaviltor::GameError;
using zaviltor::GameState;

namespace {

using Events = std::vector<std::string>;

const std::string success = std::string("tell: ") + zaviltor::SuccessMessage;
const std::string explosion = std::string("tell: ") + zaviltor::ExplosionMessage;
const std::string overdone = std::string("tell: ") + zaviltor::OverdoneMessage;

// A game whose draws yield the acid amounts the test asks for.
class GameFixture : public testing::Test {
protected:
    int nextDraw = 0;
    // The lambda reads nextDraw at the moment of each draw, so a value set after construction
    // still counts.
    Game game{[this] { return nextDraw; }};
    FakeHost host;

    // Taking AcidBase off first makes the game arrive at exactly the amount asked for. The draw
    // leaves an "acid" event with the host.
    void drawAcid(int amount)
    {
        nextDraw = amount - zaviltor::AcidBase;
        game.newAcid(host);
    }

    Events mix(const std::string& text)
    {
        // Drops events left by an earlier draw, so that what is returned belongs to this mix
        // alone.
        host.take();
        host.typed = text;
        game.mix(host);
        return host.take();
    }
};

TEST_F(GameFixture, MixingTheInitialZeroBeforeAnyDrawSucceeds)
{
    EXPECT_EQ(mix("0"), (Events{"attempts 1", "acid cleared", success}));
    EXPECT_EQ(game.state().AttemptCount, 1);
    EXPECT_EQ(game.state().ExplosionCount, 0);
}

TEST_F(GameFixture, MixingAnyWaterBeforeAnyDrawExplodesAndCountsBoth)
{
    // With no draw the water required is 0 and so is its twentieth, which leaves no room even for
    // 1.
    EXPECT_EQ(mix("1"), (Events{"attempts 1", "acid cleared", explosion, "explosions 1"}));
    EXPECT_EQ(game.state().AttemptCount, 1);
    EXPECT_EQ(game.state().ExplosionCount, 1);
    EXPECT_EQ(game.state().WaterGiven, 1.0);
}

TEST_F(GameFixture, NewAcidShowsTheAmountAndSetsTheWaterItNeeds)
{
    drawAcid(60);
    EXPECT_EQ(host.take(), (Events{"acid 60"}));
    EXPECT_EQ(game.state().AcidAmount, 60);
    EXPECT_EQ(game.state().WaterRequired, 140.0);
    drawAcid(50);
    // Seven thirds of the acid: 7 x 50 / 3 is 116.67, as 7 x 60 / 3 is 140.
    EXPECT_EQ(game.state().WaterRequired, 116.66666666666667);
    drawAcid(149);
    EXPECT_EQ(host.take(), (Events{"acid 50", "acid 149"}));
}

TEST_F(GameFixture, FifthExplosionShowsTheClosingMessageAndAsksForTheEnd)
{
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(mix("1"),
                  (Events{"attempts " + n, "acid cleared", explosion, "explosions " + n}));
    }
    EXPECT_EQ(mix("1"),
              (Events{"attempts 5", "acid cleared", explosion, "explosions 5", overdone, "end"}));
}

TEST_F(GameFixture, CountsReachTwoDigitsWhenThePlayerGoesOnMixing)
{
    for (int i = 0; i < 9; ++i)
        mix("0");
    EXPECT_EQ(mix("0"), (Events{"attempts 10", "acid cleared", success}));
}

TEST_F(GameFixture, TwoMixesAfterOneDrawAreJudgedAgainstThatDraw)
{
    drawAcid(60);
    // "acid cleared" concerns what the host shows; the requirement of 140 stays in the state for
    // the next mix.
    EXPECT_EQ(mix("140"), (Events{"attempts 1", "acid cleared", success}));
    EXPECT_EQ(mix("140"), (Events{"attempts 2", "acid cleared", success}));
    EXPECT_EQ(mix("1"), (Events{"attempts 3", "acid cleared", explosion, "explosions 1"}));
}

TEST_F(GameFixture, NewDrawAfterExplosionsLeavesTheCountsAlone)
{
    mix("1");
    mix("1");
    // A copy, so the later draw cannot change what it is compared with.
    const GameState before = game.state();
    drawAcid(70);
    EXPECT_EQ(host.take(), (Events{"acid 70"}));
    EXPECT_EQ(game.state().AttemptCount, before.AttemptCount);
    EXPECT_EQ(game.state().ExplosionCount, before.ExplosionCount);
    EXPECT_EQ(game.state().WaterGiven, before.WaterGiven);
}

struct FailedMix {
    const char* name;
    std::string text;
    std::string message;
};

// GameFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FailedMixFixture : public GameFixture, public testing::WithParamInterface<FailedMix> { };

TEST_P(FailedMixFixture, FailedMixRaisesItsErrorAndChangesNothing)
{
    drawAcid(60);
    // A successful mix first, since 133 is just within 140 - 7. It leaves a count and a water
    // amount in the state that a failed mix could disturb.
    mix("133");
    const GameState before = game.state();
    host.typed = GetParam().text;
    host.take();
    try {
        game.mix(host);
        FAIL() << "the mix went through";
    } catch (const GameError& error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }
    EXPECT_EQ(host.events, Events{});
    EXPECT_EQ(game.state(), before);
}

// 1e400 fits the extended type but not a double, so it overflows; 1e5000 is not read as a number
// at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, FailedMixFixture,
    testing::Values(FailedMix{"NotANumber", "abc", "'abc' is not a valid floating point value"},
                    FailedMix{"EmptyField", "", "'' is not a valid floating point value"},
                    FailedMix{"TooLargeForADouble", "1e400", "Floating point overflow"},
                    FailedMix{"TooLargeForTheExtendedType", "1e5000",
                              "'1e5000' is not a valid floating point value"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Judgement {
    const char* name;
    int acid;
    std::string water;
    std::string separator;
    bool succeeds;
};

class JudgementFixture : public GameFixture, public testing::WithParamInterface<Judgement> { };

TEST_P(JudgementFixture, MixSucceedsWithinOneTwentiethOfTheWaterRequired)
{
    const Judgement& row = GetParam();
    drawAcid(row.acid);
    host.separator = row.separator;
    const Events events = mix(row.water);
    // Stops before events[2], the verdict that follows "attempts" and "acid cleared", if the list
    // is too short.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[2], row.succeeds ? success : explosion);
    EXPECT_EQ(game.state().ExplosionCount, row.succeeds ? 0 : 1);
}

// For 60 the tolerance is 140 / 20 = 7, giving 133 to 147 with both ends included. For 50 the
// upper bound is 116.67 + 5.83 = 122.5, so 122.4 succeeds and 122.6 explodes. Water of -140 is 280
// away, which shows that the sign counts.
INSTANTIATE_TEST_SUITE_P(
    Bounds, JudgementFixture,
    testing::Values(Judgement{"Exact140For60", 60, "140", ".", true},
                    Judgement{"LowerBound133For60", 60, "133", ".", true},
                    Judgement{"UpperBound147For60", 60, "147", ",", true},
                    Judgement{"JustBelowLowerBoundFor60", 60, "132,9", ",", false},
                    Judgement{"JustAboveUpperBoundFor60", 60, "147.1", ".", false},
                    Judgement{"InsideTheThirdsFor50", 50, "122.4", ".", true},
                    Judgement{"OutsideTheThirdsFor50", 50, "122,6", ",", false},
                    Judgement{"NegativeWaterFor60", 60, "-140", ".", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewAcid, ClockSeededDrawGivesAmountsFrom50To149AndReachesEveryOne)
{
    zaviltor::Game game; // the clock-seeded draw the program uses
    FakeHost host;
    std::array<bool, 150> seen{};
    // An even draw gives each of the 100 amounts about 200 times, so a missing one points to the
    // range and not to chance.
    for (int i = 0; i < 20000; ++i) {
        game.newAcid(host);
        const int acid = game.state().AcidAmount;
        // These must stop the test, because the amount is the index into seen, whose last element
        // is 149.
        ASSERT_GE(acid, 50);
        ASSERT_LE(acid, 149);
        seen[static_cast<std::size_t>(acid)] = true;
    }
    for (int acid = 50; acid <= 149; ++acid)
        EXPECT_TRUE(seen[static_cast<std::size_t>(acid)]) << acid;
}

} // namespace
