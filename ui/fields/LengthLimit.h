#pragma once

#include <QObject>
#include <QtGlobal>

namespace zaviltor {

// Expects a text field's most characters; returns how many characters' worth
// of edits its undo history may hold before it is cleared. Eight fields' worth
// lets the player undo several whole pastes, yet pasting and deleting at the
// limit again and again cannot grow the history without end.
constexpr qsizetype editHistoryBound(qsizetype maxLength) { return maxLength * 8; }

// The most characters a text field holds, and what it refuses: every text
// that would enter the field is asked about here first, and a refusal is
// announced by refused(), the one signal the window listens to for either
// field. A refusal changes nothing.
class LengthLimit : public QObject {
    Q_OBJECT

public:
    // Expects the most characters the field holds, at least 0, and the
    // field, which owns the limit.
    LengthLimit(qsizetype maxLength, QObject* field);

    qsizetype maxLength() const { return m_maxLength; }

    // Returns how many characters fit in place of replaced ones, in a text
    // of length characters; negative where even the rest is too long.
    qsizetype room(qsizetype length, qsizetype replaced) const;

    // Returns whether inserted characters fit in place of replaced ones, in
    // a text of length characters; where they do not, emits refused, typed
    // telling a keystroke from a text that comes whole.
    bool admits(qsizetype length, qsizetype replaced, qsizetype inserted, bool typed = false);

    // Announces a refusal that the field's own checks made.
    void refuse(qsizetype inserted, qsizetype room, bool typed);

Q_SIGNALS:
    // An insertion of that many characters was refused, as only room more
    // fit; typed tells a keystroke from a paste, a drop or a text set whole.
    void refused(qsizetype inserted, qsizetype room, bool typed);

private:
    const qsizetype m_maxLength;
};

} // namespace zaviltor
