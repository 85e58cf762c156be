#include "RulesTextBox.h"

#include <QMimeData>
#include <QTextCursor>

RulesTextBox::RulesTextBox(QWidget* parent)
    : QTextEdit(parent)
{
}

void RulesTextBox::insertFromMimeData(const QMimeData* source)
{
    // Only plain text is taken (the box holds no markup); what the paste
    // replaces is the selection, so that is what it may grow by.
    const qsizetype incoming = source->hasText() ? source->text().size() : 0;
    const qsizetype replaced = textCursor().selectedText().size();
    const qsizetype current = document()->characterCount() - 1;
    if (current - replaced + incoming > MaxLength) {
        Q_EMIT insertionRefused();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
