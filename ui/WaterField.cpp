#include "WaterField.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

// The text with its line breaks handled as a single line needs: those at the
// end dropped, any others made blanks.
QString singleLine(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && isLineBreak(text.at(end - 1)))
        --end;
    text.truncate(end);
    std::replace_if(text.begin(), text.end(), isLineBreak, QLatin1Char(' '));
    return text;
}

// Applied by QLineEdit to every edit of the player's, typing and pasting alike.
class SingleLineText : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (input.size() > WaterField::MaxLength)
            return Invalid;
        if (std::any_of(input.cbegin(), input.cend(), isLineBreak)) {
            input = singleLine(input);
            pos = std::min(pos, static_cast<int>(input.size()));
        }
        return Acceptable;
    }
};

} // namespace

WaterField::WaterField(QWidget* parent)
    : QLineEdit(parent)
{
    // The longest text is this class's to refuse, visibly, never QLineEdit's to cut.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new SingleLineText(this));
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (m_playerEditing)
            Q_EMIT insertionRefused();
    });
}

bool WaterField::fits(const QString& incoming) const
{
    return text().size() - selectedText().size() + incoming.size() <= MaxLength;
}

void WaterField::pasteIfItFits()
{
    if (fits(QGuiApplication::clipboard()->text()))
        paste();
    else
        Q_EMIT insertionRefused();
}

void WaterField::keyPressEvent(QKeyEvent* event)
{
    const bool pastes = event->matches(QKeySequence::Paste)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
    if (pastes && !isReadOnly()) {
        event->accept();
        pasteIfItFits();
        return;
    }
    m_playerEditing = true;
    QLineEdit::keyPressEvent(event);
    m_playerEditing = false;
}

void WaterField::inputMethodEvent(QInputMethodEvent* event)
{
    m_playerEditing = true;
    QLineEdit::inputMethodEvent(event);
    m_playerEditing = false;
}

void WaterField::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle click pastes the X11 selection.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()
        && !fits(clipboard->text(QClipboard::Selection))) {
        event->accept();
        Q_EMIT insertionRefused();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void WaterField::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasText() && !fits(event->mimeData()->text())) {
        event->ignore();
        Q_EMIT insertionRefused();
        return;
    }
    QLineEdit::dropEvent(event);
}

void WaterField::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's Paste goes through the same check as Ctrl+V.
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, nullptr, this, nullptr);
        connect(paste, &QAction::triggered, this, &WaterField::pasteIfItFits);
    }
    menu->exec(event->globalPos());
}
