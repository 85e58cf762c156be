#pragma once

#include <QLineEdit>

// The water field: a single-line edit that never holds a character it does
// not show, nor more than MaxLength characters.
// - Line breaks, which a single line cannot show, are handled as careful
//   browsers handle a paste: those at the end are dropped (a number copied
//   with its line break still reads as that number), any others become blanks.
// - A longer text is refused whole, never cut: QLineEdit lays out its whole
//   text again at every repaint, the caret's blink included, and keeps one
//   undo step a character, so a field of megabytes would keep a core busy and
//   hold gigabytes. A paste, drop or middle-click is checked before anything
//   is inserted; a refused one changes nothing and is announced by
//   insertionRefused(), as is a keystroke past the limit.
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
    // A paste, drop or keystroke was refused, as the text would have grown past MaxLength.
    void insertionRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Whether the text would stay within MaxLength with incoming in place of the selection.
    bool fits(const QString& incoming) const;
    void pasteIfItFits();

    // Set while the player's own edit is handled: a text set by the program
    // is not the player's to be told about.
    bool m_playerEditing = false;
};
