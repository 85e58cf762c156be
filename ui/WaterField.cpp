#include "WaterField.h"

#include <QAction>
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

// The undo history is cleared past this many characters' worth of edits.
constexpr qsizetype historyLimit = WaterField::MaxLength * 8;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

bool isHidden(QChar c) { return isLineBreak(c) || c == QLatin1Char('\t'); }

// The text as a single line shows it: line breaks at the end dropped, any
// other line break or tab made a blank.
QString singleLine(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && isLineBreak(text.at(end - 1)))
        --end;
    text.truncate(end);
    std::replace_if(text.begin(), text.end(), isHidden, QLatin1Char(' '));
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
        if (std::any_of(input.cbegin(), input.cend(), isHidden)) {
            input = singleLine(input);
            pos = std::min(pos, static_cast<int>(input.size()));
        }
        return Acceptable;
    }
};

// The standard context menu's Paste: named "edit-paste" by newer Qt, found by
// its shortcut's text otherwise, which Qt appends to it after a tab.
QAction* pasteAction(const QMenu& menu)
{
    const QString shortcut = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(shortcut))
            return action;
    }
    return nullptr;
}

} // namespace

WaterField::WaterField(QWidget* parent)
    : QLineEdit(parent)
{
    // The longest text is this class's to refuse, visibly, never QLineEdit's to cut.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new SingleLineText(this));
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (m_playerEditing)
            Q_EMIT insertionRefused(m_typed, room(), true);
    });
    connect(this, &QLineEdit::textEdited, this, &WaterField::countEdit);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_lastLength = text.size(); });
}

qsizetype WaterField::room() const
{
    return MaxLength - (text().size() - selectedText().size());
}

void WaterField::pasteIfItFits(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString incoming = QGuiApplication::clipboard()->text(mode);
    if (incoming.size() > room()) {
        Q_EMIT insertionRefused(incoming.size(), room(), false);
        return;
    }
    insert(incoming);
}

void WaterField::countEdit(const QString& text)
{
    m_editedSinceCleared += std::max<qsizetype>(1, qAbs(text.size() - m_lastLength));
    if (m_editedSinceCleared <= historyLimit)
        return;
    // Setting the text clears QLineEdit's undo history; the caret stays.
    m_editedSinceCleared = 0;
    const int position = cursorPosition();
    setText(text);
    setCursorPosition(position);
}

void WaterField::keyPressEvent(QKeyEvent* event)
{
    const bool pastes = event->matches(QKeySequence::Paste)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
    if (pastes) {
        event->accept();
        pasteIfItFits();
        return;
    }
    m_playerEditing = true;
    m_typed = std::max<qsizetype>(1, event->text().size());
    QLineEdit::keyPressEvent(event);
    m_playerEditing = false;
}

void WaterField::inputMethodEvent(QInputMethodEvent* event)
{
    m_playerEditing = true;
    m_typed = std::max<qsizetype>(1, event->commitString().size());
    QLineEdit::inputMethodEvent(event);
    m_playerEditing = false;
}

void WaterField::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle click pastes the X11 selection where the press put the caret.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        event->accept();
        deselect();
        pasteIfItFits(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void WaterField::dropEvent(QDropEvent* event)
{
    // A drag within the field moves its own text, as QLineEdit does it; a
    // drop from elsewhere is read once and inserted where it falls.
    if (event->source() == this || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString incoming = event->mimeData()->text();
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    if (incoming.size() > room()) {
        event->ignore();
        Q_EMIT insertionRefused(incoming.size(), room(), false);
        return;
    }
    event->acceptProposedAction();
    insert(incoming);
    setFocus(Qt::MouseFocusReason);
}

void WaterField::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's Paste goes through the same check as Ctrl+V.
    if (QAction* paste = pasteAction(*menu)) {
        paste->setObjectName(QStringLiteral("edit-paste"));
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteIfItFits(); });
    }
    menu->exec(event->globalPos());
}
