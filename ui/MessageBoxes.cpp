#include "MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

namespace zaviltor {

namespace {

enum class BoxIcon { None, Error };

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

// The error icon, drawn rather than scaled from a bitmap so that it is sharp
// at any scale: a white cross on a red disc.
QPixmap errorIcon(int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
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

void showBox(const QString& text, BoxIcon icon, const char* objectName)
{
    // No parent: the box is centred on the screen rather than on the window,
    // and being application-modal it still blocks the window.
    QDialog box;
    box.setObjectName(QLatin1String(objectName));
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setWindowModality(Qt::ApplicationModal);

    auto* row = new QHBoxLayout;
    if (icon == BoxIcon::Error) {
        auto* picture = new QLabel(&box);
        picture->setObjectName(QStringLiteral("icon"));
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        picture->setPixmap(errorIcon(size, box.devicePixelRatio()));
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
    // Never narrower than its caption with room for a window manager's
    // buttons beside it, and the OK button with ordinary margins.
    const QFontMetrics metrics(box.font());
    const int margins = column->contentsMargins().left() + column->contentsMargins().right();
    const int narrowest = qMax(metrics.horizontalAdvance(box.windowTitle()) + 10 * metrics.height(),
                               ok->sizeHint().width() + 2 * margins);
    column->addSpacerItem(new QSpacerItem(narrowest - margins, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));

    ok->setFocus();
    // Esc rejects the dialog, which closes it as OK does.
    box.exec();
}

} // namespace

void showMessageBox(const QString& text)
{
    showBox(text, BoxIcon::None, "messageBox");
}

void showErrorBox(const QString& message)
{
    showBox(withFullStop(message), BoxIcon::Error, "errorBox");
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace zaviltor
