#include "CompositorModality.h"

#include "BoxPlacement.h"
#include "wayland/WaylandModality.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>
#include <QtGlobal>

namespace zaviltor {

namespace {

// The Wayland module, loaded at the first call on Wayland and kept for the
// rest of the run; null off Wayland, and where the module cannot be loaded,
// in which case the boxes are kept in front as where the compositor offers
// none of its protocols. It lies where it is installed relative to the
// executable, which is also where the build tree has it.
const WaylandModality* loadWaylandModality()
{
    if (!placedByCompositor())
        return nullptr;
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" ZAVILTOR_WAYLAND_MODULE));
    using Entry = const WaylandModality* (*)();
    const auto entry = reinterpret_cast<Entry>(module.resolve(ZAVILTOR_WAYLAND_MODALITY_ENTRY));
    if (!entry) {
        qWarning("zaviltor: the boxes are kept in front without the compositor's protocols: %s",
                 qPrintable(module.errorString()));
        return nullptr;
    }
    return entry();
}

const WaylandModality* waylandModality()
{
    static const WaylandModality* const loaded = loadWaylandModality();
    return loaded;
}

} // namespace

bool compositorKnowsModality()
{
    const WaylandModality* wayland = waylandModality();
    return wayland && wayland->knowsModality();
}

bool compositorActivatesOnRequest()
{
    const WaylandModality* wayland = waylandModality();
    return wayland && wayland->activatesOnRequest();
}

void activateOnBehalfOf(QWindow& box, QWindow& active)
{
    if (const WaylandModality* wayland = waylandModality())
        wayland->activateOnBehalfOf(box, active);
}

void declareModalWhenShown(QWidget& box)
{
    if (const WaylandModality* wayland = waylandModality())
        wayland->declareModalWhenShown(box);
}

} // namespace zaviltor
