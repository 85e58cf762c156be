#pragma once

#include "LengthLimit.h"

#include <QTextEdit>

// Its paste, its own for the limit, keeps clear of qt64-text-edit-paste
// (docs/workarounds.md).

namespace zaviltor {

// The rules text box: an ordinary editable text box that holds at most
// MaxLength characters, so that nothing can leave the window laying out
// megabytes. Every text that enters it passes replaceIfItFits, or the same
// rule for a keystroke: pastes and drops (read once, at the drop, never while
// a drag only passes over), assistive technology's insertions, and a
// character typed into a full box. A refused text changes nothing and is
// announced by the box's limit(). Every way in drops the control characters
// the box cannot show (all C0 controls but the tab and line breaks, and DEL).
// Once its edits amount to editHistoryBound(MaxLength) characters, its text
// is set anew, as it stands: that clears the undo history and gives back the
// memory that the deleted text still held.
class RulesTextBox : public QTextEdit {
    Q_OBJECT

public:
    // The most characters the box holds: a long word costs Qt's line breaking
    // time that grows as its square, and at this size a paste of one still
    // takes a few milliseconds.
    static constexpr qsizetype MaxLength = 16384;

    explicit RulesTextBox(QWidget* parent = nullptr);

    // Expects a range of the box's text, start <= end; puts text in its
    // place and returns true if the box then holds at most MaxLength
    // characters; otherwise changes nothing, has the limit announce the
    // refusal and returns false. A read-only box takes nothing.
    bool replaceIfItFits(qsizetype start, qsizetype end, const QString& text);

    // The box's limit, which announces each refusal.
    LengthLimit& limit() { return *m_limit; }

    // The box's text as plain characters, a line break between paragraphs.
    qsizetype length() const;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Whether typed, of that many characters, fits in place of the selection;
    // says so when it does not.
    bool typedFits(qsizetype typed);
    // Whether the key writes into the box, rather than moving, deleting or
    // standing for a shortcut.
    bool writesText(const QKeyEvent& event) const;
    void countEdit(int removed, int added);
    void renewText();

    qsizetype m_editedSinceCleared = 0;
    LengthLimit* m_limit;
    bool m_renewing = false;
};

} // namespace zaviltor
