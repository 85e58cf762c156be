#include "WaterField.h"

#include "PasteAction.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

namespace zaviltor {

namespace {

bool isLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

// Characters that a single line shows as blanks.
bool isBlanked(char32_t c) { return isLineBreak(c); }

// Unicode's Default_Ignorable_Code_Point property (DerivedCoreProperties):
// the characters that show as nothing unless they steer their neighbours,
// such as joiners, variation selectors and fillers, whatever their category.
bool isDefaultIgnorable(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
        {0x17B4, 0x17B5},   {0x180B, 0x180F}, {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x206F},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    };
    // Digits, Latin letters and the usual signs come before the first range.
    return c >= ranges[0].first
        && std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// Characters that take no room on screen: the controls other than the tab
// (which the field shows as a blank's room, and keeps: a text with a tab
// in it is no number, and must fail as typed), the format characters that
// steer direction, joining and breaking unseen, and the default-ignorable
// ones.
bool isInvisible(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return c != U'\t' && !isBlanked(c)
        && (category == QChar::Other_Control || category == QChar::Other_Format
            || isDefaultIgnorable(c));
}

// Returns the code point that starts at i, and leaves i at its last unit.
char32_t codePointAt(const QString& text, qsizetype& i)
{
    const QChar first = text.at(i);
    if (first.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(++i));
    return first.unicode();
}

bool needsCleaning(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = codePointAt(text, i);
        if (isBlanked(c) || isInvisible(c))
            return true;
    }
    return false;
}

// The text as a single line shows it: invisible characters dropped, then
// line breaks at the end dropped, any other line break made a blank.
// The caret at position keeps its place among the characters that stay.
QString singleLine(const QString& text, int& position)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype keptBeforeCaret = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == position)
            keptBeforeCaret = kept.size();
        const qsizetype start = i;
        if (!isInvisible(codePointAt(text, i)))
            kept.append(QStringView(text).sliced(start, i - start + 1));
    }
    if (keptBeforeCaret < 0)
        keptBeforeCaret = kept.size();
    qsizetype end = kept.size();
    while (end > 0 && isLineBreak(kept.at(end - 1).unicode()))
        --end;
    kept.truncate(end);
    std::replace_if(
        kept.begin(), kept.end(), [](QChar c) { return isBlanked(c.unicode()); }, QLatin1Char(' '));
    position = static_cast<int>(std::min(keptBeforeCaret, kept.size()));
    return kept;
}

// Applied by QLineEdit to every change of its text: whatever the player
// types and whatever the program sets, as well as what the checks of whole
// texts have let through.
class SingleLineText : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (input.size() > WaterField::MaxLength)
            return Invalid;
        if (needsCleaning(input))
            input = singleLine(input, pos);
        return Acceptable;
    }
};

} // namespace

WaterField::WaterField(QWidget* parent)
    : QLineEdit(parent)
    , m_limit(new LengthLimit(MaxLength, this))
{
    // The longest text is this class's to refuse, visibly, never QLineEdit's to cut.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new SingleLineText(this));
    connect(this, &QLineEdit::inputRejected, this, &WaterField::refuseInvalidText);
    connect(this, &QLineEdit::textEdited, this, &WaterField::countEdit);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_accepted = text; });
}

bool WaterField::replaceIfItFits(qsizetype start, qsizetype end, const QString& text)
{
    if (isReadOnly() || !m_limit->admits(this->text().size(), end - start, text.size()))
        return false;
    if (start == end)
        setCursorPosition(static_cast<int>(start));
    else
        setSelection(static_cast<int>(start), static_cast<int>(end - start));
    insert(text);
    return true;
}

std::pair<qsizetype, qsizetype> WaterField::selectedRange() const
{
    if (!hasSelectedText())
        return {cursorPosition(), cursorPosition()};
    return {selectionStart(), selectionEnd()};
}

bool WaterField::insertIfItFits(const QString& text)
{
    const auto [start, end] = selectedRange();
    return replaceIfItFits(start, end, text);
}

void WaterField::pasteIfItFits(QClipboard::Mode mode)
{
    if (!isReadOnly())
        insertIfItFits(QGuiApplication::clipboard()->text(mode));
}

// A keystroke past the limit is taken back by QLineEdit itself. A text the
// program set whole, QLineEdit keeps even when refused: the text it replaced
// is put back.
void WaterField::refuseInvalidText()
{
    if (m_playerEditing) {
        const auto [start, end] = selectedRange();
        m_limit->refuse(m_typed, m_limit->room(text().size(), end - start), true);
        return;
    }
    const qsizetype inserted = text().size();
    QLineEdit::setText(m_accepted);
    m_limit->refuse(inserted, MaxLength, false);
}

void WaterField::countEdit(const QString& text)
{
    m_editedSinceCleared += std::max<qsizetype>(1, qAbs(text.size() - m_accepted.size()));
    if (m_editedSinceCleared <= editHistoryBound(MaxLength))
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
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && !isReadOnly()) {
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
    // drop from elsewhere is read once, at the drop, and inserted where it
    // falls. (QLineEdit accepts a drag by its formats alone, never reading it.)
    if (event->source() == this || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QString incoming = event->mimeData()->text();
    deselect();
    const int at = cursorPositionAt(event->position().toPoint());
    if (!replaceIfItFits(at, at, incoming)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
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

} // namespace zaviltor
