#pragma once

#include <cstdint>
#include <string>

namespace zaviltor {

// What the rules need of the window that hosts the game.
class Host {
public:
    virtual ~Host() = default;

    // Shows the amount of acid just drawn.
    virtual void showAcidAmount(std::int32_t amount) = 0;
    // Clears the acid amount shown, once it has been mixed.
    virtual void clearAcidAmount() = 0;
    // Show the number of attempts and of explosions so far.
    virtual void showAttempts(std::int32_t count) = 0;
    virtual void showExplosions(std::int32_t count) = 0;
    // Returns the water amount exactly as the player typed it, in UTF-8.
    virtual std::string waterText() const = 0;
    // Returns the decimal separator of the player's regional settings, in UTF-8.
    virtual std::string decimalSeparator() const = 0;
    // Tells the player the message and returns once they have acknowledged it.
    virtual void tell(const std::string& message) = 0;
    // Asks for the end of the game, to take effect after the current action returns.
    virtual void end() = 0;
};

} // namespace zaviltor
