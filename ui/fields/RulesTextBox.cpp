#include "RulesTextBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zaviltor {

namespace {

// Control characters the box cannot show: every C0 control but the tab and
// the line breaks, which the box shows as such, and DEL. A NUL would also end
// the text early for whoever reads it through AT-SPI.
bool isUnshownControl(QChar c)
{
    return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
            && c != QLatin1Char('\r'))
        || c.unicode() == 0x7F;
}

QString withoutUnshownControls(QString text)
{
    text.removeIf(isUnshownControl);
    return text;
}

} // namespace

RulesTextBox::RulesTextBox(QWidget* parent)
    : QTextEdit(parent)
    , m_limit(new LengthLimit(MaxLength, this))
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { countEdit(removed, added); });
}

qsizetype RulesTextBox::length() const { return document()->characterCount() - 1; }

bool RulesTextBox::replaceIfItFits(qsizetype start, qsizetype end, const QString& text)
{
    if (isReadOnly() || !m_limit->admits(length(), end - start, text.size()))
        return false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    cursor.insertText(withoutUnshownControls(text));
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool RulesTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    // Decided by the formats a drag offers, so that its text is not fetched
    // at every move over the box; the box holds no markup, only plain text.
    return !isReadOnly() && source->hasText();
}

void RulesTextBox::insertFromMimeData(const QMimeData* source)
{
    // Every paste and drop: its text is read once, and what it replaces is
    // the selection (a drop has put the caret where it falls).
    if (!source->hasText())
        return;
    const QTextCursor cursor = textCursor();
    replaceIfItFits(cursor.selectionStart(), cursor.selectionEnd(), source->text());
}

bool RulesTextBox::typedFits(qsizetype typed)
{
    const QTextCursor cursor = textCursor();
    return isReadOnly()
        || m_limit->admits(length(), cursor.selectionEnd() - cursor.selectionStart(), typed, true);
}

void RulesTextBox::keyPressEvent(QKeyEvent* event)
{
    if (writesText(*event) && !typedFits(event->text().size())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool RulesTextBox::writesText(const QKeyEvent& event) const
{
    // As Qt's text controls tell typing from shortcuts: a printable
    // character, a format character or a tab (where Tab does not move the
    // focus), not held with Ctrl alone; and Enter, which starts a paragraph.
    // Deleting and moving are never refused.
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return true;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate()
        || (c == QLatin1Char('\t') && !tabChangesFocus());
}

void RulesTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty() && !typedFits(commit.size())) {
        event->accept();
        return;
    }
    if (std::none_of(commit.begin(), commit.end(), isUnshownControl)) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent shown(event->preeditString(), event->attributes());
    shown.setCommitString(withoutUnshownControls(commit), event->replacementStart(),
                          event->replacementLength());
    QTextEdit::inputMethodEvent(&shown);
    event->setAccepted(shown.isAccepted());
}

void RulesTextBox::countEdit(int removed, int added)
{
    if (m_renewing)
        return;
    m_editedSinceCleared += removed + added;
    if (m_editedSinceCleared > editHistoryBound(MaxLength))
        QMetaObject::invokeMethod(this, &RulesTextBox::renewText, Qt::QueuedConnection);
}

void RulesTextBox::renewText()
{
    if (m_editedSinceCleared <= editHistoryBound(MaxLength))
        return;
    // Setting the text anew clears the undo history and frees what deleted
    // edits left in the document's buffer, which clearing the history alone
    // keeps for ever. Every paragraph has the format of the rules' own (a
    // paragraph the player starts takes the format of the one it starts
    // in); the caret, the selection and the scrolling stay.
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    const QTextBlockFormat paragraphs = textCursor().blockFormat();
    const int scrolled = verticalScrollBar()->value();
    m_renewing = true;
    // The raw text keeps every character as it stands: no-break spaces, and
    // the line breaks within a paragraph (Shift+Enter), which the plain text
    // would turn into spaces and new paragraphs.
    setPlainText(document()->toRawText());
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setBlockFormat(paragraphs);
    document()->clearUndoRedoStacks();
    QTextCursor after(document());
    after.setPosition(anchor);
    after.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(after);
    verticalScrollBar()->setValue(scrolled);
    m_renewing = false;
    m_editedSinceCleared = 0;
}

} // namespace zaviltor
