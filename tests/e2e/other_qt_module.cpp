// A stand-in for the game's Wayland module as a build of it against another
// Qt would be: it says that it was built for Qt 6.0.0, and any of its
// operations, which a game must then never call, ends the game.
#include "boxes/wayland/WaylandModality.h"

#include <cstdlib>

namespace {

const char* fault() { std::abort(); }

bool asked() { std::abort(); }

void declare(QWidget&) { std::abort(); }

constexpr zaviltor::WaylandModality operations = {"6.0.0", &fault, &asked, &asked, &declare};

} // namespace

extern "C" __attribute__((visibility("default"))) const zaviltor::WaylandModality*
zaviltorWaylandModality()
{
    return &operations;
}
