#pragma once

#include "LengthLimit.h"

#include <QClipboard>
#include <QLineEdit>

#include <utility>

namespace zaviltor {

// The water field: a single-line edit that never holds a character it does
// not show, nor more than MaxLength characters.
// - Line breaks, which a single line cannot show, are handled as careful
//   browsers handle a paste: those at the end are dropped (a number copied
//   with its line break still reads as that number), any other becomes a
//   blank. A tab stays a tab, as the player typed or pasted it: it takes a
//   blank's room, and a text with one in it is no number. Other control
//   characters, the
//   invisible format characters (direction marks and overrides, zero-width
//   spaces and joiners, the byte order mark) and every other character that
//   Unicode names default-ignorable (variation selectors, the combining
//   grapheme joiner, fillers) are dropped: they would make the field show a
//   number other than the one it holds.
// - A longer text is refused whole, never cut: QLineEdit lays out its whole
//   text again at every repaint, the caret's blink included, and keeps one
//   undo step a character, so a field of megabytes would keep a core busy and
//   hold gigabytes. Every text that comes whole (a paste however it is made,
//   a drop, assistive technology's insertions) passes replaceIfItFits before
//   any of it is inserted; a keystroke past the limit and a text set by the
//   program are refused by the same rule when QLineEdit validates them. A
//   refusal changes nothing and is announced by the field's limit().
// - The undo history is cleared once it holds editHistoryBound(MaxLength)
//   characters' worth of edits, so that pasting and deleting at the limit
//   cannot grow it without end.
// QLineEdit's own maxLength is lifted: it would cut a longer text silently
// (at 32767 by default) before the check above ever saw it.
class WaterField : public QLineEdit {
    Q_OBJECT

public:
    // Holds the exact decimal expansion of every value of the extended type
    // (the longest some 16,500 characters) with room to spare.
    static constexpr qsizetype MaxLength = 32768;

    explicit WaterField(QWidget* parent = nullptr);

    // Expects a range of the field's text, start <= end; puts text in its
    // place, as a single line shows it, and returns true if the field then
    // holds at most MaxLength characters; otherwise changes nothing, has
    // the limit announce the refusal and returns false. A read-only field
    // takes nothing.
    bool replaceIfItFits(qsizetype start, qsizetype end, const QString& text);

    // The field's limit, which announces each refusal.
    LengthLimit& limit() { return *m_limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The selection, or where the caret stands when nothing is selected.
    std::pair<qsizetype, qsizetype> selectedRange() const;
    // Puts text in place of the selection, or at the caret, if it fits.
    bool insertIfItFits(const QString& text);
    // Reads the clipboard's text once, and inserts it if it fits.
    void pasteIfItFits(QClipboard::Mode mode = QClipboard::Clipboard);
    void refuseInvalidText();
    void countEdit(const QString& text);

    // Set while the player's own keystroke is handled, with its length: a text
    // set by the program is not the player's to be told about as typed.
    bool m_playerEditing = false;
    qsizetype m_typed = 0;
    // The text as last accepted, to go back to when a text set whole is refused.
    QString m_accepted;
    qsizetype m_editedSinceCleared = 0;
    LengthLimit* m_limit;
};

} // namespace zaviltor
