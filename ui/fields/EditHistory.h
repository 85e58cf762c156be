#pragma once

#include <QtGlobal>

namespace zaviltor {

// Expects a text field's most characters; returns how many characters' worth
// of edits its undo history may hold before it is cleared. Eight fields' worth
// lets the player undo several whole pastes, yet pasting and deleting at the
// limit again and again cannot grow the history without end.
constexpr qsizetype editHistoryBound(qsizetype maxLength) { return maxLength * 8; }

} // namespace zaviltor
