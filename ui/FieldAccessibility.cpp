/*
 * Answers assistive technology's questions about two text widgets and carries out the edits, caret
 * moves and selections it asks for. A shared base class reduces these requests to four operations
 * (plainText, replace, selectedRange, select), which a subclass for each widget fills in; caret
 * access and on-screen geometry are left to the subclasses. Neither face stores text or selection:
 * the widget is read at the time of the call. An edit runs from setText, insertText, deleteText or
 * replaceText through replace() to the widget's replaceIfItFits. fieldAccessibleFactory chooses
 * the face by class name.
 */
#include "FieldAccessibility.h"

#include "RulesTextBox.h"
#include "WaterField.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace zaviltor {

namespace {

// What both faces share: the text as the accessible value, a selection of
// at most one range, and every change made through replace(), which the
// field checks.
class CheckedTextAccessible : public QAccessibleWidget,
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
        // Read anew at each call, so a change of the property needs no notice here. A missing
        // property reads as false, which means editable.
        const bool readOnly = widget()->property("readOnly").toBool();
        state.editable = !readOnly;
        state.readOnly = readOnly;
        state.selectableText = true;
        state.multiLine = m_multiLine;
        return state;
    }

    // The result is a void pointer, and each interface is a separate base at its own address, so
    // the cast must name the exact type asked for; a plain "this" would point at the wrong base.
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
    void deleteText(int startOffset, int endOffset) override { replaceClamped(startOffset, endOffset, QString()); }
    // An insertion is the replacement of an empty range, start and end being the same offset.
    void insertText(int offset, const QString& text) override { replaceClamped(offset, offset, text); }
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
        // A bare caret comes back as an empty range and counts as no selection.
        return start == end ? 0 : 1;
    }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0)
            selectedRange(*startOffset, *endOffset);
    }
    // With room for one range only, adding a selection replaces the present one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        // Setting the caret where it already stands drops the selection and leaves the caret in
        // place.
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
        const int start = clamped(startOffset);
        // A reversed range gives an empty text: text(5, 2) takes length 0. Without the max the
        // length could be negative, and mid() takes -1 as "all the rest".
        return plainText().mid(start, std::max(start, clamped(endOffset)) - start);
    }
    int characterCount() const override { return static_cast<int>(plainText().size()); }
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

    // The upper bound is included: in a text of 12 characters offset 12 is the caret's place after
    // the last one.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

private:
    const bool m_multiLine;

    void replaceClamped(int startOffset, int endOffset, const QString& text)
    {
        // Unlike text(), an edit accepts its offsets in either order. In a text of 12 characters,
        // 9 and 4 become replace(4, 9), and -3 and 50 become replace(0, 12). This keeps the
        // precondition of replace().
        const int start = clamped(std::min(startOffset, endOffset));
        replace(start, clamped(std::max(startOffset, endOffset)), text);
    }
};

class WaterFieldAccessible : public CheckedTextAccessible {
public:
    explicit WaterFieldAccessible(WaterField* field)
        : CheckedTextAccessible(field, false)
    {
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(clamped(position)); }

    QRect characterRect(int offset) const override
    {
        const QString shown = field()->text();
        if (offset < 0 || offset >= shown.size())
            return QRect();
        // Where the character is drawn while the text is not scrolled, as in
        // a field that holds a number.
        const QFontMetrics metrics(field()->font());
        // The text starts inside both the frame and the text margins, and is centred in the height
        // left: with 20 pixels of height and a font 14 high it begins 3 below the top. For offset
        // 2 in "125", x lies past the width of "12".
        const QRect contents = field()->contentsRect().marginsRemoved(field()->textMargins());
        const int x = contents.left() + horizontalMargin + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(x, contents.top() + (contents.height() - metrics.height()) / 2,
                          metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        // The test comes first because cursorPositionAt gives a nearby position even for a point
        // outside the field.
        return field()->rect().contains(local) ? field()->cursorPositionAt(local) : -1;
    }
    // The line edit scrolls to keep its caret in view, so moving the caret does the work; it also
    // drops any selection.
    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

protected:
    QString plainText() const override { return field()->text(); }
    void replace(int start, int end, const QString& text) override { field()->replaceIfItFits(start, end, text); }
    void selectedRange(int& start, int& end) const override
    {
        // The caret is the answer without a selection, where QLineEdit's selectionStart() would
        // give -1.
        start = end = field()->cursorPosition();
        if (field()->hasSelectedText()) {
            start = field()->selectionStart();
            end = field()->selectionEnd();
        }
    }
    // QLineEdit takes a signed length, and a negative one leaves the caret before the anchor:
    // anchor 5 and position 2 give length -3 and the caret at 2.
    void select(int anchor, int position) override { field()->setSelection(anchor, position - anchor); }

private:
    // QLineEdit's own margin between its frame and its text.
    static constexpr int horizontalMargin = 2;

    WaterField* field() const { return static_cast<WaterField*>(widget()); }
};

// Offsets serve directly as document positions, since toPlainText() has one character for each
// paragraph break, as the document counts it.
class RulesTextBoxAccessible : public CheckedTextAccessible {
public:
    explicit RulesTextBoxAccessible(RulesTextBox* box)
        : CheckedTextAccessible(box, true)
    {
    }

    int cursorPosition() const override { return box()->textCursor().position(); }
    void setCursorPosition(int position) override { select(clamped(position), clamped(position)); }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return QRect();
        // A cursor of its own on the document, so that measuring a character moves neither the
        // player's caret nor the selection.
        QTextCursor cursor(box()->document());
        cursor.setPosition(offset);
        const QRect caret = box()->cursorRect(cursor);
        const QFontMetrics metrics(cursor.charFormat().font());
        const QString character = text(offset, offset + 1);
        const QRect local(caret.left(), caret.top(), metrics.horizontalAdvance(character), caret.height());
        // cursorRect is relative to the viewport and already allows for scrolling, so the
        // viewport, not the box, must do the mapping.
        return QRect(box()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = box()->viewport()->mapFromGlobal(point);
        return box()->viewport()->rect().contains(local) ? box()->cursorForPosition(local).position() : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The selection comes first: ensureCursorVisible scrolls to the box's own caret, which
        // select() leaves at the end of the range.
        select(clamped(startIndex), clamped(endIndex));
        box()->ensureCursorVisible();
    }

protected:
    QString plainText() const override { return box()->toPlainText(); }
    void replace(int start, int end, const QString& text) override { box()->replaceIfItFits(start, end, text); }
    void selectedRange(int& start, int& end) const override
    {
        const QTextCursor cursor = box()->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
    void select(int anchor, int position) override
    {
        // textCursor() returns a copy, so nothing changes until setTextCursor. The first
        // setPosition moves anchor and caret together, the second the caret alone.
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }

private:
    RulesTextBox* box() const { return static_cast<RulesTextBox*>(widget()); }
};

} // namespace

// The casts are unchecked and rest on the name, so each name must stay paired with its own class.
// Qt keeps the returned face and deletes it; null lets it go on to other factories.
QAccessibleInterface* fieldAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("WaterField"))
        return new WaterFieldAccessible(static_cast<WaterField*>(object));
    if (className == QLatin1String("RulesTextBox"))
        return new RulesTextBoxAccessible(static_cast<RulesTextBox*>(object));
    return nullptr;
}

} // namespace zaviltor
