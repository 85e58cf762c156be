/*
 * Tells where the field draws each place between characters without laying out the whole text for
 * every question. One layout of the full line gives where each stretch starts, and a stretch's own
 * places are measured when first asked for, then kept. Adding the origin, worked out from the
 * caret rectangle, turns these distances into field coordinates. Signals and events merely discard
 * what has gone stale; the next call to x or grapheme rebuilds it.
 */
#include "WaterFieldPlaces.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextOption>

namespace zaviltor {

namespace {

// Lays the text out in one line, as the field draws it.
void layOut(QTextLayout& layout, const QString& text, const QWidget& field)
{
    layout.setText(text);
    layout.setFont(field.font());
    QTextOption option;
    option.setTextDirection(field.layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

} // namespace

WaterFieldPlaces::WaterFieldPlaces(QLineEdit* field)
    : QObject(field)
    , m_field(field)
{
    connect(field, &QLineEdit::textChanged, this, [this] { m_layout.reset(); });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this] { m_origin.reset(); });
    field->installEventFilter(this);
}

qreal WaterFieldPlaces::x(int position)
{
    // Comes before the test of m_origin, because a rebuild clears an origin that belonged to the
    // old layout.
    laidOut();
    if (!m_origin) {
        // QLineEdit's caret rectangle stands this far left of the caret,
        // and follows the scrolling: it tells where the text's origin is.
        constexpr int caretRectangleLead = 5;
        const QRect caret = m_field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the rectangle's left at 12 and the caret measured at 7.6, the origin is 12 + 5 - 8
        // = 9.
        m_origin = caret.left() + caretRectangleLead - qRound(fromStart(m_field->cursorPosition()));
    }
    return *m_origin + fromStart(position);
}

std::pair<int, int> WaterFieldPlaces::grapheme(int position)
{
    laidOut();
    const int start = m_layout->isValidCursorPosition(position)
        ? position
        : m_layout->previousCursorPosition(position);
    return {start, m_layout->nextCursorPosition(start)};
}

bool WaterFieldPlaces::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Resize: m_origin.reset(); break;
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange: m_layout.reset(); break;
    default: break;
    }
    // The field must still handle the event itself.
    return false;
}

void WaterFieldPlaces::laidOut()
{
    if (m_layout)
        return;
    m_layout.emplace();
    layOut(*m_layout, m_field->text(), *m_field);
    const auto length = static_cast<int>(m_layout->text().size());
    m_starts.clear();
    for (int at = 0; at <= length; at += stretch)
        m_starts.push_back(
            m_layout->isValidCursorPosition(at) ? at : m_layout->previousCursorPosition(at));
    // For 600 characters m_starts is 0, 256, 512, 600 (graphemes permitting), making three
    // stretches; for an empty text it is 0, 0, one empty stretch.
    m_starts.push_back(length);
    m_stretches.assign(m_starts.size() - 1, std::nullopt);
    m_origin.reset();
}

qreal WaterFieldPlaces::fromStart(int position)
{
    // The stretch holding the place: the one of its nominal start's number,
    // or one before it where the stretches start earlier.
    auto index = static_cast<std::size_t>(position / stretch);
    while (position < m_starts[index])
        --index;
    const int first = m_starts[index];
    std::optional<std::vector<qreal>>& places = m_stretches[index];
    if (!places) {
        const qreal start = m_layout->lineAt(0).cursorToX(first);
        QTextLayout part;
        layOut(part, m_layout->text().mid(first, m_starts[index + 1] - first), *m_field);
        const QTextLine line = part.lineAt(0);
        places.emplace();
        const int length = static_cast<int>(part.text().size());
        // Includes the stretch's end, so that the text's last place has an entry too.
        for (int i = 0; i <= length; ++i)
            places->push_back(start + line.cursorToX(i) - line.cursorToX(0));
    }
    return (*places)[static_cast<std::size_t>(position - first)];
}

} // namespace zaviltor
