#pragma once

#include <QString>

namespace zaviltor {

// Returns the game's help, in Czech: how to play, the keys, the version, the
// licence, the credit for the rules text and the homepage.
QString helpText();

} // namespace zaviltor
