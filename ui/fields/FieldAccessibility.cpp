#include "FieldAccessibility.h"

#include "RulesTextBox.h"
#include "WaterField.h"
#include "WaterFieldPlaces.h"
#include "qt/QtProvides.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextLayout>

#include <QPointer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace zaviltor {

namespace {

// A range of a field's text, from start to end.
using Range = std::pair<int, int>;

// Expects 0 <= index < text.size(); returns the grapheme, word (or the gap
// between two words) or sentence of the text that holds the character at
// index. Scans the text once; every step of either scan moves strictly, so
// both end at the text's ends.
Range textUnitAround(const QString& text, int index, QTextBoundaryFinder::BoundaryType type)
{
    QTextBoundaryFinder finder(type, text);
    // Between words, only the ends of words count: the blanks between two
    // words are a unit of their own, as a word's neighbour.
    const auto counts = [&finder, type] {
        return finder.isAtBoundary()
            && (type != QTextBoundaryFinder::Word
                || finder.boundaryReasons()
                    & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    };
    finder.setPosition(index);
    int start = index;
    while (start > 0 && !counts())
        start = std::max(0, static_cast<int>(finder.toPreviousBoundary()));
    finder.setPosition(index);
    int end = -1;
    do
        end = static_cast<int>(finder.toNextBoundary());
    while (end > 0 && end < text.size() && !counts());
    if (end <= index)
        end = static_cast<int>(text.size());
    return {start, end};
}

// What both faces share: the text as the accessible value, a selection of
// at most one range, and every change made through replace(), which the
// field checks.
class CheckedTextAccessible :
    public QAccessibleWidget,
    public QAccessibleTextInterface,
    public QAccessibleEditableTextInterface {
public:
    // Expects a text field, whose readOnly property tells whether it can be edited.
    CheckedTextAccessible(QWidget* field, bool multiLine)
        : QAccessibleWidget(field, QAccessible::EditableText)
        , m_multiLine(multiLine)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool readOnly = widget()->property("readOnly").toBool();
        state.editable = !readOnly;
        state.readOnly = readOnly;
        state.selectableText = true;
        state.multiLine = m_multiLine;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            replace(0, characterCount(), text);
        else
            QAccessibleWidget::setText(t, text);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        replaceClamped(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override
    {
        replaceClamped(offset, offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        replaceClamped(startOffset, endOffset, text);
    }

    // QAccessibleTextInterface: one selection at the most.
    int selectionCount() const override
    {
        int start = 0;
        int end = 0;
        selectedRange(start, end);
        return start == end ? 0 : 1;
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0)
            selectedRange(*startOffset, *endOffset);
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            setCursorPosition(cursorPosition());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            select(held(startOffset), held(endOffset));
    }
    QString text(int startOffset, int endOffset) const override
    {
        const auto [start, end] = range(startOffset, endOffset);
        return plainText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(plainText().size()); }

    // The unit of the kind at offset, as the field's own kind of Qt face
    // answers it (unitAt); -1 is the end of the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        return answer(unitAt(held(offset), type), startOffset, endOffset);
    }
    // The unit that ends where the unit at offset starts, or before: the
    // unit at the offset before it; nothing at the text's start.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        const int start = unitAt(held(offset), type).first;
        return answer(start == 0 ? Range(0, 0) : unitAt(start - 1, type), startOffset, endOffset);
    }
    // The first unit that starts where the unit at offset ends, or after;
    // nothing at the text's end.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        const Range unit = unitAt(held(offset), type);
        const int count = characterCount();
        for (int at = unit.second; at <= count; ++at) {
            const Range next = unitAt(at, type);
            if (next != unit && next.first >= unit.second)
                return answer(next, startOffset, endOffset);
        }
        return answer(Range(count, count), startOffset, endOffset);
    }
    // The text's attributes at the offset (-1 being the end), and the run of
    // text that shares them.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const auto [run, attributes] = attributesAt(held(offset));
        *startOffset = run.first;
        *endOffset = run.second;
        return attributes;
    }

protected:
    // The field's whole text, a line break between paragraphs.
    virtual QString plainText() const = 0;
    // The field's check: expects 0 <= start <= end <= characterCount().
    virtual void replace(int start, int end, const QString& text) = 0;
    virtual void selectedRange(int& start, int& end) const = 0;
    // Expects offsets within the text; anchor stays, the caret goes to position.
    virtual void select(int anchor, int position) = 0;

    // Expects 0 <= at <= characterCount(); returns the unit of the kind at
    // that offset, as the field's kind of Qt face answers it.
    virtual Range unitAt(int at, QAccessible::TextBoundaryType type) const = 0;
    // Expects 0 <= at <= characterCount(); returns the run of text that
    // shares the attributes at that offset, and the attributes, as the
    // field's kind of Qt face answers them. By default, as Qt's face of a
    // line edit: none, on an empty run at the offset.
    virtual std::pair<Range, QString> attributesAt(int at) const { return {{at, at}, QString()}; }

    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    // An offset from outside held to the text, -1 standing for its end.
    int held(int offset) const { return offset == -1 ? characterCount() : clamped(offset); }

    // Expects 0 <= at <= characterCount(); returns the grapheme that holds
    // the character at the offset, a character as the field's caret moves
    // over it: never half of a surrogate pair or a character without its
    // combining marks; nothing at the end. Read from the field's layout, a
    // look-up however long the text.
    virtual Range graphemeAt(int at) const = 0;

    // Every range from outside: -1 stands for the end of the text, as in
    // AT-SPI; other offsets are held to the text, and reversed ends swapped.
    Range range(int startOffset, int endOffset) const
    {
        return std::minmax(held(startOffset), held(endOffset));
    }

private:
    const bool m_multiLine;

    void replaceClamped(int startOffset, int endOffset, const QString& text)
    {
        const auto [start, end] = range(startOffset, endOffset);
        replace(start, end, text);
    }

    QString answer(Range unit, int* startOffset, int* endOffset) const
    {
        *startOffset = unit.first;
        *endOffset = unit.second;
        return text(unit.first, unit.second);
    }
};

class WaterFieldAccessible : public CheckedTextAccessible {
public:
    explicit WaterFieldAccessible(WaterField* field)
        : CheckedTextAccessible(field, false)
        , m_places(new WaterFieldPlaces(field))
    {
    }
    ~WaterFieldAccessible() override { delete m_places.data(); }
    WaterFieldAccessible(const WaterFieldAccessible&) = delete;
    WaterFieldAccessible& operator=(const WaterFieldAccessible&) = delete;

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(held(position)); }

    // Where the character is drawn, the field's scrolling included: the
    // whole grapheme that holds it, as the caret moves over it. Assistive
    // technology asks for a range's extents character by character.
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount() || !m_places)
            return QRect();
        const Range grapheme = graphemeAt(offset);
        const qreal from = m_places->x(grapheme.first);
        const qreal to = m_places->x(grapheme.second);
        const QFontMetrics metrics(field()->font());
        const QRect contents = field()->contentsRect().marginsRemoved(field()->textMargins());
        const QRect local(qRound(std::min(from, to)),
                          contents.top() + (contents.height() - metrics.height()) / 2,
                          std::max(1, qRound(std::abs(to - from))), metrics.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

protected:
    QString plainText() const override { return field()->text(); }
    void replace(int start, int end, const QString& text) override
    {
        field()->replaceIfItFits(start, end, text);
    }
    Range graphemeAt(int at) const override
    {
        return at < characterCount() && m_places ? m_places->grapheme(at) : Range(at, at);
    }
    // As Qt's face of a line edit answers: a word, or the gap between two
    // words, and a sentence, found by QTextBoundaryFinder; the one line of
    // the field is its one paragraph. At the end, the last unit (Qt's face
    // of a line edit loops for ever there), and nothing for a character.
    Range unitAt(int at, QAccessible::TextBoundaryType type) const override
    {
        const int count = characterCount();
        switch (type) {
        case QAccessible::CharBoundary: return graphemeAt(at);
        case QAccessible::WordBoundary:
        case QAccessible::SentenceBoundary:
            if (count == 0)
                return {0, 0};
            return textUnitAround(plainText(), std::min(at, count - 1),
                                  type == QAccessible::WordBoundary
                                      ? QTextBoundaryFinder::Word
                                      : QTextBoundaryFinder::Sentence);
        default: return {0, count};
        }
    }
    void selectedRange(int& start, int& end) const override
    {
        start = end = field()->cursorPosition();
        if (field()->hasSelectedText()) {
            start = field()->selectionStart();
            end = field()->selectionEnd();
        }
    }
    void select(int anchor, int position) override
    {
        field()->setSelection(anchor, position - anchor);
    }

private:
    WaterField* field() const { return static_cast<WaterField*>(widget()); }

    // The field's child, so that it goes with the field; the face may go first.
    const QPointer<WaterFieldPlaces> m_places;
};

class RulesTextBoxAccessible : public CheckedTextAccessible {
public:
    explicit RulesTextBoxAccessible(RulesTextBox* box)
        : CheckedTextAccessible(box, true)
    {
    }

    int characterCount() const override { return static_cast<int>(box()->length()); }
    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override { select(held(position), held(position)); }

    // Where the character is drawn, from the box's own layout: the whole
    // grapheme that holds it, from the caret's place before it to the place
    // after it on the same line (at a line's end, as wide as it is drawn).
    // A look-up, however long the text.
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        const Range grapheme = graphemeAt(offset);
        QTextCursor cursor(box()->document());
        cursor.setPosition(grapheme.first);
        const QRect caret = box()->cursorRect(cursor);
        const QTextBlock block = cursor.block();
        const QTextLine line = block.layout()->lineForTextPosition(grapheme.first
                                                                   - block.position());
        const int first = grapheme.first - block.position();
        const int second = grapheme.second - block.position();
        const int width = line.isValid() && second <= line.textStart() + line.textLength()
            ? qRound(std::abs(line.cursorToX(second) - line.cursorToX(first)))
            : QFontMetrics(cursor.charFormat().font())
                  .horizontalAdvance(text(grapheme.first, grapheme.second));
        const QRect local(caret.left(), caret.top(), std::max(1, width), caret.height());
        return QRect(box()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = box()->viewport()->mapFromGlobal(point);
        return box()->viewport()->rect().contains(local)
            ? box()->cursorForPosition(local).position()
            : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        select(held(startIndex), held(endIndex));
        box()->ensureCursorVisible();
    }

protected:
    QString plainText() const override { return box()->toPlainText(); }
    void replace(int start, int end, const QString& text) override
    {
        box()->replaceIfItFits(start, end, text);
    }
    // The line break that ends a paragraph is a character of its own.
    Range graphemeAt(int at) const override
    {
        if (at >= characterCount())
            return {at, at};
        const QTextBlock block = box()->document()->findBlock(at);
        const QTextLayout* layout = block.layout();
        const int inBlock = at - block.position();
        const int first = layout->isValidCursorPosition(inBlock)
            ? inBlock
            : layout->previousCursorPosition(inBlock);
        return {block.position() + first,
                block.position() + std::max(layout->nextCursorPosition(first), first + 1)};
    }
    void selectedRange(int& start, int& end) const override
    {
        const QTextCursor cursor = box()->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
    void select(int anchor, int position) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }
    // As Qt's face of a text edit answers: the run of a paragraph's text in
    // one format (the line break after a paragraph, a run of its own; at the
    // end, the last run), and its font, position and alignment in CSS's
    // words. The font's size is in points even where it was set in pixels,
    // as the box's is (Qt's own face says -1pt there).
    std::pair<Range, QString> attributesAt(int at) const override
    {
        const int count = characterCount();
        if (count == 0)
            return {{0, 0}, QString()}; // no text, no run (Qt's face answers -1)
        const int inside = at == count ? count - 1 : at;
        const QTextBlock block = box()->document()->findBlock(inside);
        Range run(inside, std::min(inside + 1, count));
        QTextCharFormat format = block.charFormat();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.contains(inside)) {
                run = {part.position(), part.position() + part.length()};
                format = part.charFormat();
                break;
            }
        }
        const QFont font = format.font();
        const qreal points = font.pointSizeF() > 0 ? font.pointSizeF()
                                                   : font.pixelSize() * 72.0 / box()->logicalDpiY();
        const QString weight = font.weight() == QFont::Normal ? QStringLiteral("normal")
            : font.weight() == QFont::Bold                    ? QStringLiteral("bold")
                                                              : QString::number(font.weight());
        const QString style = font.style() == QFont::StyleItalic ? QStringLiteral("italic")
            : font.style() == QFont::StyleOblique                ? QStringLiteral("oblique")
                                                                 : QStringLiteral("normal");
        const auto position = format.verticalAlignment();
        const QString shift = position == QTextCharFormat::AlignSuperScript
            ? QStringLiteral("super")
            : position == QTextCharFormat::AlignSubScript ? QStringLiteral("sub")
                                                          : QStringLiteral("baseline");
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const QString align = alignment & Qt::AlignHCenter ? QStringLiteral("center")
            : alignment & Qt::AlignRight                   ? QStringLiteral("right")
            : alignment & Qt::AlignJustify                 ? QStringLiteral("justify")
                                                           : QStringLiteral("left");
        // As Qt's face names the line through the text, where it does.
        const QString lineThrough = !qtProvides::lineThroughAttribute() ? QString()
            : font.strikeOut() ? QStringLiteral("text-line-through-type:single;")
                               : QStringLiteral("text-line-through-type:none;");
        return {run,
                QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;"
                               "%5text-position:%6;text-align:%7;")
                    .arg(font.family())
                    .arg(qRound(points))
                    .arg(weight, style, lineThrough, shift, align)};
    }

    // As Qt's face of a text edit answers, through the box's own cursor: a
    // word (in a gap, the word before it), a line as the box wraps it and a
    // paragraph, each without the blank or line break that ends it; a
    // sentence within its paragraph, found by QTextBoundaryFinder.
    Range unitAt(int at, QAccessible::TextBoundaryType type) const override
    {
        QTextCursor cursor(box()->document());
        cursor.setPosition(at);
        const auto between = [&cursor](QTextCursor::MoveOperation first,
                                       QTextCursor::MoveOperation last) {
            cursor.movePosition(first);
            const int start = cursor.position();
            cursor.movePosition(last);
            return Range(start, cursor.position());
        };
        switch (type) {
        case QAccessible::CharBoundary: return graphemeAt(at);
        case QAccessible::WordBoundary:
            return between(QTextCursor::StartOfWord, QTextCursor::EndOfWord);
        case QAccessible::LineBoundary:
            return between(QTextCursor::StartOfLine, QTextCursor::EndOfLine);
        case QAccessible::SentenceBoundary: {
            const Range block = between(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
            const QString text = plainText().mid(block.first, block.second - block.first);
            QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
            finder.setPosition(at - block.first);
            int start = at - block.first;
            if (!(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                start = static_cast<int>(finder.toPreviousBoundary());
            finder.setPosition(at - block.first);
            const int end = static_cast<int>(finder.toNextBoundary());
            return {block.first + std::max(start, 0), end < 0 ? block.second : block.first + end};
        }
        case QAccessible::ParagraphBoundary:
            return between(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
        case QAccessible::NoBoundary: break;
        }
        return {0, characterCount()};
    }

private:
    RulesTextBox* box() const { return static_cast<RulesTextBox*>(widget()); }
};

} // namespace

QAccessibleInterface* fieldAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("zaviltor::WaterField"))
        return new WaterFieldAccessible(static_cast<WaterField*>(object));
    if (className == QLatin1String("zaviltor::RulesTextBox"))
        return new RulesTextBoxAccessible(static_cast<RulesTextBox*>(object));
    return nullptr;
}

} // namespace zaviltor
