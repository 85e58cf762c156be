#include "MessageBoxes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace zaviltor {

namespace {

enum class BoxIcon { None, Error, Warning };

// A pasted megabyte still gives a box that fits the screen: texts longer than
// this are shown with their middle left out.
constexpr qsizetype shownLength = 1000;
constexpr qsizetype shownHead = 700;
constexpr qsizetype shownTail = 200;

QString shortened(const QString& text)
{
    if (text.size() <= shownLength)
        return text;
    // Never cut a character written as two UTF-16 units in half.
    qsizetype head = shownHead;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = shownTail;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

// Breaks the text into lines no wider than the width: at word boundaries
// where it can, anywhere inside a word longer than a line; past maxLines the
// middle lines give way to an ellipsis. Returns the lines joined by line
// breaks and sets widest to the widest line.
QString wrapped(const QString& text, const QFont& font, int width, int maxLines, int& widest)
{
    QStringList lines;
    widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
            widest = qMax(widest, qCeil(line.naturalTextWidth()));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    maxLines = qMax(maxLines, 4);
    if (lines.size() > maxLines) {
        const QStringList tail = lines.mid(lines.size() - 2);
        lines = lines.mid(0, maxLines - 3);
        lines << QString(QChar(0x2026)) << tail;
    }
    return lines.join(QLatin1Char('\n'));
}

// A transparent square of that size, in device pixels for the screen's density.
QPixmap emptyIcon(int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The error icon, drawn rather than scaled from a bitmap so that it is sharp
// at any scale: a white cross on a red disc.
QPixmap errorIcon(int size, qreal devicePixelRatio)
{
    QPixmap pixmap = emptyIcon(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(QPen(QColor(128, 0, 0), size / 32.0));
    painter.setBrush(QColor(220, 20, 20));
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = size * 0.3;
    painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
    painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
    return pixmap;
}

// Errors and warnings are heard as alerts, not as ordinary dialogs: screen
// readers announce them as such.
QAccessibleInterface* alertFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QDialog") && object->isWidgetType()
        && (object->objectName() == QLatin1String("errorBox") || object->objectName() == QLatin1String("warningBox")))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

// Centres a box, frame included, on the screen as it is shown, when its size
// is final. Its frame is known only once it is on screen: the window's own
// stands in for it.
class CentredOnScreen : public QObject {
public:
    CentredOnScreen(QDialog& box, const QWidget* window, const QRect& screen)
        : QObject(&box)
        , m_window(window)
        , m_screen(screen)
    {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* box = static_cast<QWidget*>(watched);
            // Until the platform knows a window's frame, a move places the
            // window's inside, and the frame is the window manager's to add.
            const QMargins own = box->windowHandle() ? box->windowHandle()->frameMargins() : QMargins();
            const bool frameKnown = !own.isNull();
            QMargins frame = own;
            if (!frameKnown && m_window && m_window->windowHandle())
                frame = m_window->windowHandle()->frameMargins();
            const QSize size = box->size().grownBy(frame);
            QPoint topLeft = m_screen.center() - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
            if (!frameKnown)
                topLeft += QPoint(frame.left(), frame.top());
            box->move(topLeft);
        }
        return false;
    }

private:
    const QWidget* m_window;
    QRect m_screen;
};

// Keeps a box in front of the window it blocks on Wayland, and the size it
// has, where that is the compositor's to do and a compositor may not. GNOME's
// focuses whatever is clicked, even the window behind a dialog it does not
// know to be modal, and minimises or maximises the dialog alone at a click on
// the buttons that Qt's own caption bar draws on every window. Whenever the
// window becomes active while the box is up, the box is closed and opened
// again at once: a new dialog of the active window, which the compositor shows
// in front of it and focuses. (Asking to activate the box instead needs a
// token the compositor may refuse, and gives no minimised window back.) A box
// maximised is put back to its own size. X11 window managers keep a modal
// dialog in front of its window themselves, and offer it no such buttons.
class KeptInFront : public QObject {
public:
    KeptInFront(QDialog& box, QWidget* window)
        : QObject(&box)
        , m_box(box)
        , m_window(window)
    {
        box.installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeptInFront::focusMoved);
    }

    // Returns whether the box was closed to be opened again, and forgets it.
    bool takeReopening() { return std::exchange(m_reopening, false); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_watching && m_box.windowHandle()) {
            m_watching = true;
            // Queued: the caption bar is still in the middle of its own change.
            connect(m_box.windowHandle(), &QWindow::windowStateChanged, this, &KeptInFront::stateChanged,
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Only a box that has been active is opened again: a compositor that
    // never focuses it is not asked again and again.
    void focusMoved(QWindow* focused)
    {
        if (focused && focused == m_box.windowHandle()) {
            m_wasActive = true;
        } else if (focused && m_window && focused == m_window->windowHandle() && m_box.isVisible()
                   && std::exchange(m_wasActive, false)) {
            m_reopening = true;
            m_box.reject();
        }
    }

    void stateChanged(Qt::WindowState state)
    {
        if ((state == Qt::WindowMaximized || state == Qt::WindowFullScreen) && m_box.windowHandle())
            m_box.windowHandle()->setWindowStates(Qt::WindowNoState);
    }

    QDialog& m_box;
    QPointer<QWidget> m_window;
    bool m_watching = false;
    bool m_wasActive = false;
    bool m_reopening = false;
};

// The warning icon, drawn likewise: a black exclamation mark on an amber
// triangle.
QPixmap warningIcon(int size, qreal devicePixelRatio)
{
    QPixmap pixmap = emptyIcon(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QPointF corners[] = {{s / 2, s * 0.06}, {s * 0.97, s * 0.92}, {s * 0.03, s * 0.92}};
    painter.setPen(QPen(QColor(120, 80, 0), s / 32.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(250, 190, 20));
    painter.drawPolygon(corners, 3);
    painter.setPen(QPen(Qt::black, s / 9.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
    painter.drawPoint(QPointF(s / 2, s * 0.77));
    return pixmap;
}

void showBox(QWidget* window, const QString& text, BoxIcon icon, const char* objectName)
{
    // The window's own dialog, so that the platform keeps it above the window
    // (X11's WM_TRANSIENT_FOR, Wayland's xdg_toplevel parent); with only a
    // title and a close button, as a box that cannot be minimised away from
    // the window it blocks.
    static const bool alertsInstalled = (QAccessible::installFactory(alertFactory), true);
    Q_UNUSED(alertsInstalled);
    QDialog box(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setObjectName(QLatin1String(objectName));
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setWindowModality(Qt::ApplicationModal);

    auto* row = new QHBoxLayout;
    if (icon != BoxIcon::None) {
        auto* picture = new QLabel(&box);
        picture->setObjectName(QStringLiteral("icon"));
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        picture->setPixmap(icon == BoxIcon::Error ? errorIcon(size, box.devicePixelRatio())
                                                  : warningIcon(size, box.devicePixelRatio()));
        // Heard before the text, so that an error never sounds like a success.
        picture->setAccessibleName(icon == BoxIcon::Error ? QStringLiteral("chyba") : QStringLiteral("upozornění"));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }

    // The text is the player's own in an error: it is shown as plain text, never as markup.
    auto* label = new QLabel(&box);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // As wide as the text needs, wrapped at half the screen's width, and no
    // taller than two thirds of the screen.
    const QScreen* screen = box.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int limit = available.width() / 2;
    const int maxLines = available.height() * 2 / 3 / qMax(1, label->fontMetrics().lineSpacing());
    int widest = 0;
    const QString shown = shortened(text);
    label->setText(wrapped(shown, label->font(), limit, maxLines, widest));
    label->setAccessibleName(shown); // without the line breaks the box adds
    label->setFixedWidth(qMin(widest + 1, limit));
    row->addWidget(label, 1);

    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto* column = new QVBoxLayout(&box);
    column->addLayout(row);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    // Never narrower than its caption, which caption bars often draw in bold,
    // with room for an icon and three buttons beside it (Qt's own caption bar
    // on Wayland draws all three whatever the box asks for), and the OK button
    // with ordinary margins.
    const QFontMetrics metrics(box.font());
    QFont captionFont = box.font();
    captionFont.setBold(true);
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle());
    const int margins = column->contentsMargins().left() + column->contentsMargins().right();
    const int narrowest = qMax(captionWidth + 12 * metrics.height(), ok->sizeHint().width() + 2 * margins);
    column->addSpacerItem(new QSpacerItem(narrowest - margins, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));

    ok->setFocus();
    // Where the platform lets a program place its windows, the box stands in
    // the middle of the screen; elsewhere the compositor puts it over its
    // window, and the box keeps itself in front.
    KeptInFront* keeper = nullptr;
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        new CentredOnScreen(box, window, available);
    else
        keeper = new KeptInFront(box, window);
    // Esc rejects the dialog, which closes it as OK does.
    do
        box.exec();
    while (keeper && keeper->takeReopening());
}

} // namespace

void showMessageBox(QWidget* window, const QString& text)
{
    showBox(window, text, BoxIcon::None, "messageBox");
}

void showErrorBox(QWidget* window, const QString& message)
{
    showBox(window, withFullStop(message), BoxIcon::Error, "errorBox");
}

void showWarningBox(QWidget* window, const QString& text)
{
    showBox(window, text, BoxIcon::Warning, "warningBox");
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace zaviltor
