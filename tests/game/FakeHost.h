#pragma once

#include "Game.h"
#include "Host.h"

#include <string>
#include <vector>

// Records what the rules show and tell, in order, as events that read like
// "attempts 1", and answers the water amount with whatever the test typed.
class FakeHost : public zaviltor::Host {
public:
    std::string typed = "0";
    std::string separator = ".";
    std::vector<std::string> events;

    void showAcidAmount(std::int32_t amount) override
    {
        events.push_back("acid " + std::to_string(amount));
    }
    void clearAcidAmount() override { events.push_back("acid cleared"); }
    void showAttempts(std::int32_t count) override
    {
        events.push_back("attempts " + std::to_string(count));
    }
    void showExplosions(std::int32_t count) override
    {
        events.push_back("explosions " + std::to_string(count));
    }
    std::string waterText() const override { return typed; }
    std::string decimalSeparator() const override { return separator; }
    void tell(const std::string& message) override { events.push_back("tell: " + message); }
    void end() override { events.push_back("end"); }

    // Returns the events recorded so far and forgets them.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
};
