#include "MessageBoxes.h"

#include "BoxIcons.h"
#include "BoxPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace zaviltor {

namespace {

enum class BoxIcon { None, Error, Warning };

// How wide a box's text may be: half the screen's width, as the game's
// messages are wrapped, or more of it where half would leave lines out.
enum class BoxWidth { HalfTheScreen, AsTheWholeTextNeeds };

// The desktop's text scale, which the boxes are drawn at, and the box that
// is open, which is opened again at a new scale.
qreal textScale = 1.0;
QDialog* openBox = nullptr;
bool rescaled = false;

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
// breaks, and sets widest to the widest line and elided to whether lines
// gave way.
QString wrapped(const QString& text, const QFont& font, int width, int maxLines, int& widest,
                bool& elided)
{
    QStringList lines;
    widest = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
            widest = qMax(widest, qCeil(line.naturalTextWidth()));
        }
        layout.endLayout();
        // An empty paragraph is one empty line, whether or not the layout
        // made one for it.
        if (lines.size() == before)
            lines << QString();
    }
    maxLines = qMax(maxLines, 4);
    elided = lines.size() > maxLines;
    if (elided) {
        const QStringList tail = lines.mid(lines.size() - 2);
        lines = lines.mid(0, maxLines - 3);
        lines << QString(QChar(0x2026)) << tail;
    }
    return lines.join(QLatin1Char('\n'));
}

// The word for a box's kind, as its icon shows it.
QString kindWord(BoxIcon icon)
{
    return icon == BoxIcon::Error ? QStringLiteral("chyba") : QStringLiteral("upozornění");
}

// The screen's area that a box belongs on.
QRect availableArea(const QWidget& box)
{
    const QScreen* screen = box.screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The box's icon for its kind, or null for a box without one.
QLabel* makePicture(QDialog& box, BoxIcon icon)
{
    if (icon == BoxIcon::None)
        return nullptr;
    auto* picture = new QLabel(&box);
    picture->setObjectName(QStringLiteral("icon"));
    const int size = qRound(box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box)
                            * textScale);
    picture->setPixmap(icon == BoxIcon::Error ? errorIcon(size, box.devicePixelRatio())
                                              : warningIcon(size, box.devicePixelRatio()));
    // Named, for screen readers that read a box's pictures.
    picture->setAccessibleName(kindWord(icon));
    picture->setAlignment(Qt::AlignTop);
    return picture;
}

// The box's text, wrapped to fit the screen's area.
QLabel* makeText(QDialog& box, const QString& text, BoxIcon icon, BoxWidth width,
                 const QRect& available)
{
    // The text is the player's own in an error: it is shown as plain text, never as markup.
    auto* label = new QLabel(&box);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    // Selectable with the mouse, to be copied, but never focused: screen
    // readers read an alert's text from the labels in it that take no
    // focus, and the focus is OK's.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::NoFocus);
    // As wide as the text needs, wrapped at half the screen's width, and no
    // taller than two thirds of the screen.
    int limit = available.width() / 2;
    const int maxLines = available.height() * 2 / 3 / qMax(1, label->fontMetrics().lineSpacing());
    int widest = 0;
    bool elided = false;
    const QString shown = shortened(text);
    QString lines = wrapped(shown, label->font(), limit, maxLines, widest, elided);
    // Text to be read whole takes more of the screen's width where half of it
    // would leave lines out.
    const int widestAllowed = available.width() * 9 / 10;
    while (width == BoxWidth::AsTheWholeTextNeeds && elided && limit < widestAllowed) {
        limit = qMin(widestAllowed, limit + available.width() / 10);
        lines = wrapped(shown, label->font(), limit, maxLines, widest, elided);
    }
    label->setText(lines);
    // Heard without the line breaks the box adds. Screen readers read an
    // alert's labels and leave its pictures out: an error's or a warning's
    // text is heard after the word for its kind, so that an error never
    // sounds like a success, while the box shows the text alone.
    label->setAccessibleName(icon == BoxIcon::None ? shown
                                                   : kindWord(icon) + QStringLiteral(": ") + shown);
    label->setFixedWidth(qMin(widest + 1, limit));
    return label;
}

// Lays the box out: its picture and text in a row, its one button "OK",
// default, below; returns OK.
QPushButton* layOut(QDialog& box, QLabel* picture, QLabel* text)
{
    auto* row = new QHBoxLayout;
    if (picture)
        row->addWidget(picture);
    row->addWidget(text, 1);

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
    // At a text scale, the margins and the spaces between grow with the
    // text, so that the box keeps its proportions.
    if (!qFuzzyCompare(textScale, 1.0)) {
        const auto scaled = [](int length) { return qRound(length * textScale); };
        for (QLayout* layout : {static_cast<QLayout*>(column), static_cast<QLayout*>(row)}) {
            const QMargins margins = layout->contentsMargins();
            layout->setContentsMargins(scaled(margins.left()), scaled(margins.top()),
                                       scaled(margins.right()), scaled(margins.bottom()));
            layout->setSpacing(scaled(layout->spacing()));
        }
    }
    return ok;
}

// Keeps the box never narrower than its caption, which caption bars often
// draw in bold, with room for an icon and three buttons beside it (Qt's own
// caption bar on Wayland draws all three whatever the box asks for), and
// than OK with ordinary margins.
void keepCaptionWhole(QDialog& box, const QPushButton& ok)
{
    QLayout* column = box.layout();
    const QFontMetrics metrics(box.font());
    QFont captionFont = box.font();
    captionFont.setBold(true);
    const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(box.windowTitle());
    const int margins = column->contentsMargins().left() + column->contentsMargins().right();
    const int narrowest = qMax(captionWidth + CaptionRoomLines * metrics.height(),
                               ok.sizeHint().width() + 2 * margins);
    column->addItem(
        new QSpacerItem(narrowest - margins, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

// The desktop's font, scaled by the desktop's text scale.
QFont scaledFont(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * textScale);
    else
        font.setPixelSize(qRound(font.pixelSize() * textScale));
    return font;
}

void showBox(QWidget* window, const QString& text, BoxIcon icon, const char* objectName,
             BoxWidth width = BoxWidth::HalfTheScreen)
{
    // Made anew where the text scale changes while it is open, at the new one.
    do {
        rescaled = false;
        // The window's own dialog, so that the platform keeps it above the
        // window (X11's WM_TRANSIENT_FOR, Wayland's xdg_toplevel parent); with
        // only a title and a close button, as a box that cannot be minimised
        // away from the window it blocks.
        QDialog box(window,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                        | Qt::WindowCloseButtonHint);
        box.setObjectName(QLatin1String(objectName));
        box.setWindowTitle(QCoreApplication::applicationName());
        box.setWindowModality(Qt::ApplicationModal);
        if (!qFuzzyCompare(textScale, 1.0))
            box.setFont(scaledFont(QApplication::font()));

        const QRect available = availableArea(box);
        QPushButton* ok = layOut(box, makePicture(box, icon),
                                 makeText(box, text, icon, width, available));
        keepCaptionWhole(box, *ok);

        ok->setFocus();
        KeptInFront* keeper = keepWithWindow(box, window, available);
        const QScopedValueRollback open(openBox, &box);
        // Esc rejects the dialog, which closes it as OK does.
        do
            box.exec();
        while (!rescaled && keeper && keeper->takeReopening());
    } while (rescaled);
}

} // namespace

QAccessibleInterface* boxAccessibleFactory(const QString& className, QObject* object)
{
    // Errors and warnings are heard as alerts, not as ordinary dialogs:
    // screen readers announce them as such.
    if (className == QLatin1String("QDialog") && object->isWidgetType()
        && (object->objectName() == QLatin1String("errorBox")
            || object->objectName() == QLatin1String("warningBox")))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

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

void showHelpBox(QWidget* window, const QString& text)
{
    showBox(window, text, BoxIcon::None, "helpBox", BoxWidth::AsTheWholeTextNeeds);
}

void setBoxTextScale(qreal scale)
{
    if (qFuzzyCompare(scale, textScale))
        return;
    textScale = scale;
    redrawOpenBox();
}

void redrawOpenBox()
{
    if (openBox) {
        rescaled = true;
        openBox->reject();
    }
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace zaviltor
