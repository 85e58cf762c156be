#include "WindowIcons.h"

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

void setWindowIcon()
{
    QApplication::setWindowIcon(QIcon(QPixmap(MAINICON)));
}

void addIconSizes()
{
    // Drawings for ordinary and dense screens. The 16-pixel drawing is compiled in like
    // MAINICON; the 48 and 64 pixel renderings are their PNGs' pixels as raw
    // RGBA bytes, read where the resources hold them. No image decoder or
    // image plugin is loaded for either.
    QIcon icon = QApplication::windowIcon();
    icon.addPixmap(QPixmap(ICON_16));
    for (const int size : {48, 64}) {
        const QResource pixels(QStringLiteral(":/icons/%1.rgba").arg(size));
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != qint64(size) * size * 4)
            continue;
        icon.addPixmap(QPixmap::fromImage(QImage(pixels.data(), size, size, size * 4, QImage::Format_RGBA8888)));
    }
    QApplication::setWindowIcon(icon);
}

namespace {

// Waits for the window to be shown, then for its first expose, which Qt
// answers by painting the whole window at once; has the icon's other sizes
// added once that frame is on its way to the screen, and ends itself. (The
// window's own widget receives no paint of its own: its contents cover it.)
class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (QWindow* window = static_cast<QWidget*>(watched)->windowHandle()) {
                watched->removeEventFilter(this);
                window->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), &addIconSizes);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void addIconSizesAfterFirstFrame(QWidget& window)
{
    window.installEventFilter(new FirstFrameWatcher(&window));
}

} // namespace zaviltor
