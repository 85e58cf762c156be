#include "Game.h"

#include "NumberReader.h"
#include "RandomDraw.h"

#include <cmath>
#include <utility>

namespace zaviltor {

double waterRequired(std::int32_t acid)
{
    // Stored through memory, the quotient is a double even where the FPU
    // computes in 80 bits (x87, on i386): returned from its register, it
    // would keep 64 bits of significand and compare unequal to the double.
    const volatile double quotient = static_cast<double>(7 * acid) / 3.0;
    return quotient;
}

bool isGoodMix(double waterGiven, double waterRequired)
{
    // Near either bound the water given lies within a factor of two of the
    // water required, so their difference is exact in double; the twentieth
    // rounds once, and no double lies close enough to the bound for that to
    // matter (the tests sweep every bound against exact arithmetic). Further
    // from the bounds the judgement cannot change, so plain doubles give what
    // extended precision gives.
    return std::fabs(waterGiven - waterRequired) <= waterRequired / 20.0;
}

Game::Game(Draw draw)
    : m_draw(draw ? std::move(draw) : Draw(RandomDraw()))
{
}

void Game::newAcid(Host& host)
{
    m_state.AcidAmount = m_draw() + AcidBase;
    m_state.WaterRequired = waterRequired(m_state.AcidAmount);
    host.showAcidAmount(m_state.AcidAmount);
}

void Game::mix(Host& host)
{
    m_state.WaterGiven = readDouble(host.waterText(), host.decimalSeparator());

    ++m_state.AttemptCount;
    host.showAttempts(m_state.AttemptCount);
    host.clearAcidAmount();

    if (isGoodMix(m_state.WaterGiven, m_state.WaterRequired)) {
        host.tell(SuccessMessage);
        return;
    }

    host.tell(ExplosionMessage);
    ++m_state.ExplosionCount;
    host.showExplosions(m_state.ExplosionCount);
    if (m_state.ExplosionCount >= ExplosionLimit) {
        host.tell(OverdoneMessage);
        host.end();
    }
}

} // namespace zaviltor
