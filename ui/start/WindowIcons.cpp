#include "WindowIcons.h"

#include "FirstEvent.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "MAINICON.xpm"
#include "zaviltor-16.xpm"

namespace zaviltor {

void setWindowIcon() { QApplication::setWindowIcon(QIcon(QPixmap(MAINICON))); }

void addIconSizes()
{
    // Drawings for ordinary and dense screens. The 16-pixel drawing is
    // compiled in like MAINICON; the 48 and 64 pixel renderings are their
    // PNGs' pixels as raw RGBA bytes, read where the resources hold them. No
    // image decoder or image plugin is loaded for either.
    QIcon icon = QApplication::windowIcon();
    icon.addPixmap(QPixmap(ICON_16));
    for (const int size : {48, 64}) {
        const QResource pixels(QStringLiteral(":/icons/%1.rgba").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression
            || pixels.size() != qint64(size) * size * 4)
            continue;
        icon.addPixmap(QPixmap::fromImage(
            QImage(pixels.data(), size, size, size * 4, QImage::Format_RGBA8888)));
    }
    QApplication::setWindowIcon(icon);
}

void addIconSizesAfterFirstFrame(QWidget& window)
{
    // Once the window is shown, its first expose, which Qt answers by painting
    // the whole window at once: the sizes are added once that frame is on its
    // way to the screen. (The window's own widget receives no paint of its
    // own: its contents cover it.)
    onFirstEvent(
        window, [](QObject*, QEvent* event) { return event->type() == QEvent::Show; },
        [&window] {
            if (QWindow* shown = window.windowHandle())
                onFirstEvent(
                    *shown,
                    [shown](QObject*, QEvent* event) {
                        return event->type() == QEvent::Expose && shown->isExposed();
                    },
                    [] { QTimer::singleShot(0, QCoreApplication::instance(), &addIconSizes); });
        });
}

} // namespace zaviltor
