#pragma once

#include <QClipboard>
#include <QLineEdit>

// The water field: a single-line edit that never holds a character it does
// not show, nor more than MaxLength characters.
// - Line breaks and tabs, which a single line cannot show as such, are handled
//   as careful browsers handle a paste: line breaks at the end are dropped (a
//   number copied with its line break still reads as that number), any other
//   line break or tab becomes a blank.
// - A longer text is refused whole, never cut: QLineEdit lays out its whole
//   text again at every repaint, the caret's blink included, and keeps one
//   undo step a character, so a field of megabytes would keep a core busy and
//   hold gigabytes. Every way of pasting (Ctrl+V, Shift+Insert, the context
//   menu, the middle click, a drop) reads the text once, checks it and
//   inserts exactly what it checked; a refused one changes nothing and is
//   announced by insertionRefused(), as is a keystroke past the limit.
// - The undo history is cleared once it holds some MaxLength x 8 characters'
//   worth of edits, so that pasting and deleting at the limit cannot grow it
//   without end.
// QLineEdit's own maxLength is lifted: it would cut a longer text silently
// (at 32767 by default) before the check above ever saw it.
class WaterField : public QLineEdit {
    Q_OBJECT

public:
    // Holds the exact decimal expansion of every value of the extended type
    // (the longest some 16,500 characters) with room to spare.
    static constexpr qsizetype MaxLength = 32768;

    explicit WaterField(QWidget* parent = nullptr);

Q_SIGNALS:
    // An insertion of that many characters was refused, as only room more fit;
    // typed tells a keystroke from a paste or a drop.
    void insertionRefused(qsizetype inserted, qsizetype room, bool typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // How many characters fit in place of the selection.
    qsizetype room() const;
    // Reads the clipboard's text once, and inserts it if it fits.
    void pasteIfItFits(QClipboard::Mode mode = QClipboard::Clipboard);
    void countEdit(const QString& text);

    // Set while the player's own keystroke is handled, with its length: a text
    // set by the program is not the player's to be told about.
    bool m_playerEditing = false;
    qsizetype m_typed = 0;
    qsizetype m_lastLength = 0;
    qsizetype m_editedSinceCleared = 0;
};
