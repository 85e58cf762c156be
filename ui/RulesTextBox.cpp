#include "RulesTextBox.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

RulesTextBox::RulesTextBox(QWidget* parent)
    : QTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        m_editedSinceCleared += removed + added;
        if (m_editedSinceCleared > MaxLength * 8) {
            m_editedSinceCleared = 0;
            document()->clearUndoRedoStacks();
        }
    });
}

void RulesTextBox::insertFromMimeData(const QMimeData* source)
{
    // Only plain text is taken (the box holds no markup), read once; what the
    // paste replaces is the selection, so that is what it may grow by.
    if (!source->hasText())
        return;
    const QString incoming = source->text();
    const qsizetype replaced = textCursor().selectedText().size();
    const qsizetype room = MaxLength - (document()->characterCount() - 1 - replaced);
    if (incoming.size() > room) {
        Q_EMIT insertionRefused(incoming.size(), room);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(incoming);
    setTextCursor(cursor);
    ensureCursorVisible();
}
