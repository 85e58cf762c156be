/*
 * Weighs an insertion against the room left once the replaced text is gone, and signals a refusal
 * without touching the field.
 */
#include "LengthLimit.h"

namespace zaviltor {

LengthLimit::LengthLimit(qsizetype maxLength, QObject* field)
    : QObject(field)
    , m_maxLength(maxLength)
{
}

qsizetype LengthLimit::room(qsizetype length, qsizetype replaced) const
{
    // With a limit of 10, 9 characters and 3 replaced, 10 - (9 - 3) = 4 fit.
    return m_maxLength - (length - replaced);
}

bool LengthLimit::admits(qsizetype length, qsizetype replaced, qsizetype inserted, bool typed)
{
    const qsizetype fits = room(length, replaced);
    if (inserted <= fits)
        return true;
    refuse(inserted, fits, typed);
    return false;
}

void LengthLimit::refuse(qsizetype inserted, qsizetype room, bool typed)
{
    Q_EMIT refused(inserted, room, typed);
}

} // namespace zaviltor
