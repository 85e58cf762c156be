#pragma once

#include "Host.h"

#include <cstdint>
#include <functional>

namespace zaviltor {

// The state of a game: zero at start, never reset while the program runs.
struct GameState {
    std::int32_t AcidAmount = 0;     // 50 to 149 after the first draw
    std::int32_t AttemptCount = 0;   // mixes counted, successes and explosions alike
    std::int32_t ExplosionCount = 0; // mixes that exploded
    double WaterRequired = 0.0;      // 7 * AcidAmount / 3
    double WaterGiven = 0.0;         // water of the latest mix that was read

    bool operator==(const GameState&) const = default;
};

inline constexpr int AcidBase = 50;
inline constexpr int ExplosionLimit = 5;

inline constexpr const char* SuccessMessage = "Výborně, můžeš zkusit další";
inline constexpr const char* ExplosionMessage = "Ouha, výbuch tě připravil o život! ";
inline constexpr const char* OverdoneMessage = "To jsi přehnal!";

// Expects an acid amount; returns the water it requires, 7 x acid / 3: the
// product exact in integers, the quotient the double nearest to it.
double waterRequired(std::int32_t acid);

// Returns whether the water given dilutes the acid that needs the water
// required: within one twentieth of it, bound included, with the result that
// extended precision gives.
bool isGoodMix(double waterGiven, double waterRequired);

// The two actions of the game, started by the window's two buttons.
class Game {
public:
    // Returns a whole number from 0 to 99 on every call.
    using Draw = std::function<int()>;

    // Expects a draw that is even over 0 to 99; by default a clock-seeded one.
    explicit Game(Draw draw = {});

    // New acid: draws an amount of 50 to 149, sets the water it requires and
    // shows the amount.
    void newAcid(Host& host);

    // Mix: reads the water, counts the attempt, clears the acid amount and
    // tells the outcome; at the fifth explosion asks the host for the end.
    // Throws GameError, changing nothing, when the water is no number that
    // fits a double.
    void mix(Host& host);

    const GameState& state() const { return m_state; }

private:
    GameState m_state;
    Draw m_draw;
};

} // namespace zaviltor
