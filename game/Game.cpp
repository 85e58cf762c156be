#include "Game.h"

#include "NumberReader.h"
#include "RandomDraw.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace zaviltor {

std::string toDecimal(std::int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool isGoodMix(double waterGiven, double waterRequired)
{
    const long double given = waterGiven;
    const long double required = waterRequired;
    return std::fabs(given - required) <= required / 20.0L;
}

Game::Game(Draw draw)
    : m_draw(draw ? std::move(draw) : Draw(RandomDraw()))
{
}

void Game::Button1Click(Host& host)
{
    m_state.AcidAmount = m_draw() + AcidBase;
    m_state.WaterRequired = static_cast<double>(7 * m_state.AcidAmount) / 3.0;
    host.setEdit1Text(toDecimal(m_state.AcidAmount));
}

void Game::Button2Click(Host& host)
{
    m_state.WaterGiven = readDouble(host.edit2Text(), host.decimalSeparator());

    ++m_state.AttemptCount;
    host.setLabel6Caption(toDecimal(m_state.AttemptCount));
    host.setEdit1Text(std::string());

    if (isGoodMix(m_state.WaterGiven, m_state.WaterRequired)) {
        host.showMessage(SuccessMessage);
        return;
    }

    host.showMessage(ExplosionMessage);
    ++m_state.ExplosionCount;
    host.setLabel7Caption(toDecimal(m_state.ExplosionCount));
    if (m_state.ExplosionCount >= ExplosionLimit) {
        host.showMessage(OverdoneMessage);
        host.requestEnd();
    }
}

} // namespace zaviltor
