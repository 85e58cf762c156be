#include "QtProvides.h"

#include <QLibraryInfo>
#include <QVersionNumber>

namespace zaviltor::qtProvides {

namespace {

// Whether the running Qt is 6.8 or later, the first the game was seen to
// give all of these with.
bool runningQt68()
{
    static const bool later = QLibraryInfo::version() >= QVersionNumber(6, 8);
    return later;
}

} // namespace

bool dialogProtocol() { return runningQt68(); }

bool lineThroughAttribute() { return runningQt68(); }

bool namedMenuActions() { return runningQt68(); }

} // namespace zaviltor::qtProvides
