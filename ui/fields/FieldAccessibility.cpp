#include "FieldAccessibility.h"

#include "RulesTextBox.h"
#include "WaterField.h"
#include "WaterFieldPlaces.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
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
            select(clamped(startOffset), clamped(endOffset));
    }
    QString text(int startOffset, int endOffset) const override
    {
        const auto [start, end] = range(startOffset, endOffset);
        return plainText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(plainText().size()); }

    // The unit of the kind that holds the character at offset; at the end of
    // the text (or -1), the last unit, as a word just typed is the caret's
    // word, and nothing for a character.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        return answer(unitAt(offset, type), startOffset, endOffset);
    }
    // The unit before the one at offset, or nothing at the text's start.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        const int start = unitAt(offset, type).first;
        return answer(start == 0 ? Range(0, 0) : unitAround(start - 1, type), startOffset,
                      endOffset);
    }
    // The unit after the one at offset, or nothing at the text's end.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        const int end = unitAt(offset, type).second;
        const int count = characterCount();
        return answer(end >= count ? Range(count, count) : unitAround(end, type), startOffset,
                      endOffset);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

protected:
    // The field's whole text, a line break between paragraphs.
    virtual QString plainText() const = 0;
    // The field's check: expects 0 <= start <= end <= characterCount().
    virtual void replace(int start, int end, const QString& text) = 0;
    virtual void selectedRange(int& start, int& end) const = 0;
    // Expects offsets within the text; anchor stays, the caret goes to position.
    virtual void select(int anchor, int position) = 0;

    // The line, as the field shows it, and the paragraph that hold the
    // character at index (0 <= index < characterCount()); a single line is
    // one of each.
    virtual Range lineAround(int) const { return {0, characterCount()}; }
    virtual Range paragraphAround(int) const { return {0, characterCount()}; }

    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // Every range from outside: -1 stands for the end of the text, as in
    // AT-SPI; other offsets are held to the text, and reversed ends swapped.
    Range range(int startOffset, int endOffset) const
    {
        const auto held = [this](int offset) {
            return offset == -1 ? characterCount() : clamped(offset);
        };
        return std::minmax(held(startOffset), held(endOffset));
    }

private:
    const bool m_multiLine;

    void replaceClamped(int startOffset, int endOffset, const QString& text)
    {
        const auto [start, end] = range(startOffset, endOffset);
        replace(start, end, text);
    }

    // Expects 0 <= index < characterCount().
    Range unitAround(int index, QAccessible::TextBoundaryType type) const
    {
        switch (type) {
        case QAccessible::CharBoundary:
            return textUnitAround(plainText(), index, QTextBoundaryFinder::Grapheme);
        case QAccessible::WordBoundary:
            return textUnitAround(plainText(), index, QTextBoundaryFinder::Word);
        case QAccessible::SentenceBoundary:
            return textUnitAround(plainText(), index, QTextBoundaryFinder::Sentence);
        case QAccessible::LineBoundary: return lineAround(index);
        case QAccessible::ParagraphBoundary: return paragraphAround(index);
        case QAccessible::NoBoundary: break;
        }
        return {0, characterCount()};
    }

    Range unitAt(int offset, QAccessible::TextBoundaryType type) const
    {
        const int count = characterCount();
        const int at = offset == -1 ? count : clamped(offset);
        if (at < count)
            return unitAround(at, type);
        if (count == 0 || type == QAccessible::CharBoundary)
            return {count, count};
        return unitAround(count - 1, type);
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
    void setCursorPosition(int position) override { field()->setCursorPosition(clamped(position)); }

    // Where the character is drawn, the field's scrolling included:
    // assistive technology asks for a range's extents character by character.
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount() || !m_places)
            return QRect();
        const int next = std::min(offset + (field()->text().at(offset).isHighSurrogate() ? 2 : 1),
                                  characterCount());
        const qreal from = m_places->x(offset);
        const qreal to = m_places->x(next);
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
    void setCursorPosition(int position) override { select(clamped(position), clamped(position)); }

    // Where the character is drawn, from the box's own layout: a look-up,
    // however long the text.
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        QTextCursor cursor(box()->document());
        cursor.setPosition(offset);
        const QRect caret = box()->cursorRect(cursor);
        const QFontMetrics metrics(cursor.charFormat().font());
        const QRect local(caret.left(), caret.top(),
                          metrics.horizontalAdvance(box()->document()->characterAt(offset)),
                          caret.height());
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
        select(clamped(startIndex), clamped(endIndex));
        box()->ensureCursorVisible();
    }

protected:
    QString plainText() const override { return box()->toPlainText(); }
    void replace(int start, int end, const QString& text) override
    {
        box()->replaceIfItFits(start, end, text);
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
    // A paragraph with the line break that ends it; a line as the box wraps it.
    Range paragraphAround(int index) const override
    {
        const QTextBlock block = box()->document()->findBlock(index);
        return {block.position(), std::min(block.position() + block.length(), characterCount())};
    }
    Range lineAround(int index) const override
    {
        const QTextBlock block = box()->document()->findBlock(index);
        const QTextLine line = block.layout()
            ? block.layout()->lineForTextPosition(index - block.position())
            : QTextLine();
        if (!line.isValid())
            return paragraphAround(index);
        const int start = block.position() + line.textStart();
        const Range paragraph = paragraphAround(index);
        // The line break at a paragraph's end belongs to its last line.
        const int end = line.lineNumber() + 1 == block.layout()->lineCount()
            ? paragraph.second
            : start + line.textLength();
        return {start, std::max(end, index + 1)};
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
