#include "Unit2.h"

#include "Announcer.h"
#include "Fonts.h"
#include "GameError.h"
#include "HelpText.h"
#include "boxes/MessageBoxes.h"
#include "ui_Unit2.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

namespace zaviltor {

namespace {

// Widens a label to its text, keeping its place and height.
void fitToText(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }

// Runs one game action, reporting any error it raises in the error box so that
// no exception reaches Qt's own frames.
template <typename Action> void runAction(QWidget* window, Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const GameError& error) {
        showErrorBox(window, QString::fromStdString(error.message()));
    } catch (const std::exception& error) {
        showErrorBox(window, QString::fromUtf8(error.what()));
    }
}

} // namespace

QAccessibleInterface* TForm2::accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("zaviltor::TForm2"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

TForm2::TForm2(Game::Draw draw, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm2>())
    , m_game(std::move(draw))
    , m_decimalSeparator(QLocale::system().decimalPoint().toStdString())
{
    {
        WindowFontAsDefault windowFont;
        ui->setupUi(this);
        applyPixelSizes(*this);
    }
    layOutRules();
    keepTheDesign();
    m_announcer = new Announcer(ui->content);
    setCount(ui->Label6, ui->Label4, 0);
    setCount(ui->Label7, ui->Label5, 0);
    warnOfRefusals();
    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    addWindowKeys();
    move(0, 0);
    ui->Memo1->setFocus(Qt::OtherFocusReason);
}

// The rules are drawn fully hinted: crisp at their small size, and without
// the sub-pixel variants of every glyph that lighter hinting makes Qt
// rasterize at start-up. Their lines are centred, so the slightly different
// widths change no place. Every line of the rules is centred, with a little
// air between the lines; lines the player adds take the same format. The
// form keeps the text in the property "rulesText", so that it is laid out
// once, in its final font and width, rather than once as designed and again
// when shown.
void TForm2::layOutRules()
{
    QFont rulesFont = ui->Memo1->font();
    rulesFont.setHintingPreference(QFont::PreferFullHinting);
    ui->Memo1->setFont(rulesFont);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
    ui->Memo1->document()->setTextWidth(ui->Memo1->contentsRect().width());
    QTextCursor rules(ui->Memo1->document());
    rules.setBlockFormat(centred);
    rules.insertText(ui->Memo1->property("rulesText").toString());
    ui->Memo1->document()->clearUndoRedoStacks();
    ui->Memo1->moveCursor(QTextCursor::Start); // the caret waits before the first word
}

// The form as designed, kept to be drawn at any text scale: each control's
// place and size, and the form's least size. Labels keep their designed
// width and grow where this system's fonts make their text wider.
void TForm2::keepTheDesign()
{
    m_designedMinimum = ui->content->minimumSize();
    for (QWidget* control : ui->content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_designed.append({control, control->geometry()});
    for (QLabel* label : ui->content->findChildren<QLabel*>()) {
        label->setMinimumWidth(label->width());
        fitToText(label);
    }
}

// A paste too long for a field changes nothing, and the player is told so
// once the paste has returned.
void TForm2::warnOfRefusals()
{
    const auto warn = [this](LengthLimit& limit, const FieldWords& where) {
        connect(
            &limit, &LengthLimit::refused, this,
            [this, where, most = limit.maxLength()](qsizetype inserted, qsizetype room,
                                                    bool typed) {
                refuseLongText(where, most, inserted, room, typed);
            },
            Qt::QueuedConnection);
    };
    warn(ui->Edit2->limit(),
         {QStringLiteral("pole „zadej množství vody“"),
          QStringLiteral("do pole „zadej množství vody“"), QStringLiteral("plné")});
    warn(ui->Memo1->limit(),
         {QStringLiteral("rámeček s\u00A0pravidly hry"),
          QStringLiteral("do rámečku s\u00A0pravidly hry"), QStringLiteral("plný")});
}

// F1 opens the help and Ctrl+Q ends the game as closing the window does, as
// in the desktop's other games; neither does anything while a box is open.
// They are the window's actions, not controls of the form. Where the
// platform's theme names no key for one (Qt's headless platforms name no
// Quit), the usual key stands in.
void TForm2::addWindowKeys()
{
    const auto whileNoBoxIsOpen = [this](QKeySequence::StandardKey key, QKeySequence usual,
                                         auto done) {
        auto* action = new QAction(this);
        const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        action->setShortcuts(keys.isEmpty() ? QList<QKeySequence>{usual} : keys);
        connect(action, &QAction::triggered, this, [done] {
            if (!QApplication::activeModalWidget())
                done();
        });
        addAction(action);
    };
    whileNoBoxIsOpen(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1),
                     [this] { showHelpBox(this, helpText()); });
    whileNoBoxIsOpen(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

// Draws the form at the desktop's text scale: every control's place, size and
// font, the labels' least widths and the form's least size scaled from the
// design, as the whole form scales, so that it keeps its proportions; the
// window then refits its outer size, itself scaled.
void TForm2::setTextScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_textScale))
        return;
    m_textScale = scale;
    const auto scaled = [scale](int length) { return qRound(length * scale); };
    applyPixelSizes(*this, scale);
    for (const Designed& designed : std::as_const(m_designed)) {
        const QRect& at = designed.geometry;
        designed.control->setGeometry(scaled(at.x()), scaled(at.y()), scaled(at.width()),
                                      scaled(at.height()));
        if (auto* label = qobject_cast<QLabel*>(designed.control)) {
            label->setMinimumWidth(scaled(at.width()));
            fitToText(label);
        }
    }
    // The window first takes the scaled outer size as its own (its frame is
    // not known yet, or will be subtracted when it is): a form's least size
    // above the window's would have Qt grow the window to it, and place it
    // anew as it does.
    resize(scaled(OuterSize.width()), scaled(OuterSize.height()));
    ui->content->setMinimumSize(scaled(m_designedMinimum.width()),
                                scaled(m_designedMinimum.height()));
    ui->Memo1->document()->setTextWidth(ui->Memo1->contentsRect().width());
    refitOuterSize();
}

TForm2::~TForm2() = default;

void TForm2::Button1Click()
{
    runAction(this, [this] { m_game.newAcid(*this); });
}

void TForm2::Button2Click()
{
    runAction(this, [this] { m_game.mix(*this); });
    m_announcer->actionDone();
}

QString TForm2::countsHeard() const
{
    return ui->Label6->accessibleName() + QStringLiteral(", ") + ui->Label7->accessibleName();
}

// Says what was refused and why, with the numbers grouped as Czech groups
// them, and what the player can do instead; a field that has no room left
// is said to be full.
void TForm2::refuseLongText(const FieldWords& where, qsizetype maxLength, qsizetype inserted,
                            qsizetype room, bool typed)
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    // "1 znak", "2 znaky" to "4 znaky", "0 znaků" and "5 znaků" on.
    const auto characters = [&czech](qsizetype n) {
        const QString noun = n == 1 ? QStringLiteral("znak")
            : n >= 2 && n <= 4      ? QStringLiteral("znaky")
                                    : QStringLiteral("znaků");
        return czech.toString(static_cast<qlonglong>(n)) + QChar(0x00A0) + noun;
    };
    const QString field = where.nominative.left(1).toUpper() + where.nominative.mid(1);
    QString text;
    if (typed) {
        text = QStringLiteral("%1 je %2: vejde se do něj nejvýše %3, proto se napsaný znak "
                              "nepřidal. Chceš-li psát dál, nejdřív část textu smaž.")
                   .arg(field, where.full, characters(maxLength));
    } else if (room > 0) {
        text = QStringLiteral("Vkládaný text má %1, ale %2 se vejde už jen %3, proto se nevložil "
                              "a\u00A0nic se nezměnilo. Vlož kratší text nebo nejdřív část textu "
                              "smaž.")
                   .arg(characters(inserted), where.afterDo, characters(room));
    } else {
        text = QStringLiteral("Vkládaný text má %1, ale %2 je %3 a\u00A0už se do něj nic nevejde, "
                              "proto se nevložil a\u00A0nic se nezměnilo. Chceš-li ho vložit, "
                              "nejdřív část textu smaž.")
                   .arg(characters(inserted), where.nominative, where.full);
    }
    // One warning at a time: refusals while it is open (only assistive
    // technology or queued insertions can make them, as the window takes no
    // input then) changed nothing either, which the open warning says.
    if (m_warningOpen)
        return;
    const QScopedValueRollback open(m_warningOpen, true);
    showWarningBox(this, text);
}

void TForm2::showAcidAmount(std::int32_t amount)
{
    ui->Edit1->setText(QString::number(amount));
    // A screen reader hears the drawn amount with the button that drew it,
    // where the focus stays, and at once where Qt can announce it.
    const QString drawn = ui->Label2->text() + QStringLiteral(": ") + ui->Edit1->text();
    m_announcer->describe(ui->Button1, drawn);
    m_announcer->announce(drawn);
}

void TForm2::clearAcidAmount()
{
    ui->Edit1->clear();
    m_announcer->describe(ui->Button1, QString());
}

void TForm2::showAttempts(std::int32_t count) { setCount(ui->Label6, ui->Label4, count); }

void TForm2::showExplosions(std::int32_t count) { setCount(ui->Label7, ui->Label5, count); }

std::string TForm2::waterText() const { return ui->Edit2->text().toStdString(); }

std::string TForm2::decimalSeparator() const { return m_decimalSeparator; }

void TForm2::tell(const std::string& message)
{
    showMessageBox(this, QString::fromStdString(message));
}

void TForm2::end() { Q_EMIT endRequested(); }

// A count is written in plain decimal digits, never grouped; it grows to the
// right with its text, and a screen reader hears it with the title beside it.
void TForm2::setCount(QLabel* count, const QLabel* title, std::int32_t value)
{
    const QString text = QString::number(value);
    count->setText(text);
    fitToText(count);
    count->setAccessibleName(title->text() + QLatin1Char(' ') + text);
    // Both counts are heard with "smíchat", where the focus comes back after
    // every box, so that a blind player always knows the lives left.
    m_announcer->heardWith(ui->Button2, countsHeard());
}

// The designed size includes the window manager's frame, whose margins are
// known only once the window is shown and framed; refit whenever they change.
// Where Qt draws the frame itself (Wayland), it may make it after the window
// was shown and activated, and the window neither moves nor is told: the next
// frame painted is then where the new margins are first seen.
void TForm2::fitOuterSize()
{
    const QWindow* window = windowHandle();
    if (!window)
        return;
    const QMargins margins = window->frameMargins();
    const QSize wanted(qRound(OuterSize.width() * m_textScale) - margins.left() - margins.right(),
                       qRound(OuterSize.height() * m_textScale) - margins.top() - margins.bottom());
    // Once refitted, asked anew whenever the window is given another size,
    // until the player next presses a key or a button in it (a size after
    // that may be the player's own), a few times at most: GNOME Shell may
    // answer a box's coming and going with the window's size as it was
    // before the refit (its configure of the window as the box closes), and
    // a compositor that tiles its windows has a size of its own.
    if (m_refitPending && m_refitAsks >= maxRefitAsks) {
        m_refitPending = false;
        qApp->removeEventFilter(this);
    }
    if (margins == m_fittedMargins && !m_refitPending)
        return;
    m_fittedMargins = margins;
    if (size() != wanted) {
        ++m_refitAsks;
        resize(wanted);
    }
}

void TForm2::refitOuterSize()
{
    m_fittedMargins = QMargins(-1, -1, -1, -1);
    if (!m_refitPending)
        qApp->installEventFilter(this);
    m_refitPending = true;
    m_refitAsks = 0;
    fitOuterSize();
}

// The player's first press in the window after a refit ends it: any size
// after that may be the player's own.
bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        m_refitPending = false;
        qApp->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm2::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::UpdateRequest: fitOuterSize(); break;
    default: break;
    }
    return QWidget::event(event);
}

} // namespace zaviltor
