/*
 * Drives the game's main window as a player, a desktop or assistive technology would, and checks
 * what the window, its boxes and its accessible interfaces then show. For each test or data row,
 * init builds a new TForm2 whose random draw is replaced by a number the test chooses, and cleanup
 * destroys it. Most checks act on a control found by its object name while a BoxAnswerer is alive
 * to answer the boxes that open, then compare the boxes it recorded and the window's texts. The
 * answerer must therefore exist before the click or key that opens a box. The font checks depend
 * on Tahoma being available to this process, and the two speech checks skip the offscreen
 * platform.
 */
#include "AppShell.h"
#include "BoxAnswerer.h"
#include "ContextMenu.h"
#include "Game.h"
#include "Unit2.h"
#include "boxes/MessageBoxes.h"
#include "fields/RulesTextBox.h"
#include "fields/WaterField.h"
#include "qt/QtProvides.h"
#include "start/WindowIcons.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <memory>

using zaviltor::RulesTextBox;
using zaviltor::TForm2;
using zaviltor::WaterField;

namespace {

// The messages hold Czech letters, so they are decoded as UTF-8 once here and then compared as
// QString with what the boxes showed.
const QString successText = QString::fromUtf8(zaviltor::SuccessMessage);
const QString explosionText = QString::fromUtf8(zaviltor::ExplosionMessage);
const QString overdoneText = QString::fromUtf8(zaviltor::OverdoneMessage);

// Whether Tahoma, or its stand-in from fonts-wine, is there to draw the window.
bool tahomaInstalled() { return QFontDatabase::families().contains(QStringLiteral("Tahoma")); }

// Whether this Qt says a change by an accessibility announcement (6.8 on),
// rather than by a notification that appears.
constexpr bool announces = ZAVILTOR_QT_ANNOUNCES;

// Records what assistive technology is told to speak at once while it lives:
// the texts of announcements, and of notifications as they appear. Qt hands
// accessibility events to the handler while accessibility is active, as it
// is on X11 with a screen reader or QT_LINUX_ACCESSIBILITY_ALWAYS_ON; this
// handler hands each on to the one it replaced.
class HeardAtOnce {
public:
    // In the order heard. The newest text is last, which is how the test of both counts picks the
    // announcement that belongs to the latest mix.
    QStringList texts;

    HeardAtOnce()
    {
        // record uses current without a null check, so it is set before the handler goes in, and
        // the destructor takes the handler out before clearing it. Both pointers are static, so
        // only one instance may live at a time: a second would take over the first one's events
        // and leave current null when it dies.
        current = this;
        previous = QAccessible::installUpdateHandler(&HeardAtOnce::record);
    }
    // Puts back the handler found at construction, so events after this object's life reach
    // whatever listened before it, and nothing is written to a list that no longer exists.
    ~HeardAtOnce()
    {
        QAccessible::installUpdateHandler(previous);
        current = nullptr;
    }
    // A copy would restore the handler a second time from its own destructor and clear current
    // while the first object still records.
    HeardAtOnce(const HeardAtOnce&) = delete;
    HeardAtOnce& operator=(const HeardAtOnce&) = delete;

private:
    // Qt takes a plain function pointer as update handler, with no object to go with it. That is
    // why this is a static member and why it finds the list to fill through current.
    static void record(QAccessibleEvent* event)
    {
#if ZAVILTOR_QT_ANNOUNCES
        // The announcement event class exists only from Qt 6.8 on, so this branch has to be
        // removed by the preprocessor. Testing the announces constant would not do, as the names
        // would still have to compile.
        if (event->type() == QAccessible::Announcement)
            current->texts << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#endif
        // The interface can be null, so it is tested before its role is read. The role check
        // matters too: message boxes and other widgets also send ObjectShow when they appear, and
        // those must not count as spoken texts.
        if (event->type() == QAccessible::ObjectShow && event->accessibleInterface()
            && event->accessibleInterface()->role() == QAccessible::Notification)
            current->texts << event->accessibleInterface()->text(QAccessible::Name);
        // installUpdateHandler returns null where no handler was set before, and then there is
        // nobody to pass the event on to.
        if (previous)
            previous(event);
    }

    static inline HeardAtOnce* current = nullptr;
    static inline QAccessible::UpdateHandler previous = nullptr;
};

} // namespace

// Qt Test calls the private slots by name: initTestCase once, then init and cleanup around every
// test function and every row of its data. A slot ending in _data fills the table for the slot of
// the same name without the ending. So each row starts with a new window, the counts at 0/0, an
// empty acid field and 0 in the water field, and rows do not depend on one another.
class FormTest : public QObject {
    Q_OBJECT

private:
    // Owned by the test object, made in init and dropped in cleanup. The helpers below dereference
    // it unchecked, so a test that resets it early, as the fallback font test does, must not call
    // them afterwards.
    std::unique_ptr<TForm2> form;
    // The form asks for this through a lambda at each draw, so a test can change it after the
    // window is built. The amount shown is the draw plus 50: 10 gives 60, and 99 gives 149.
    int nextDraw = 10; // acid amount 60, which needs 140 of water

    // Finds a control anywhere below the window by object name and type. The type may be a base
    // class, so control<QLineEdit>("Edit2") finds the WaterField. A wrong name or type aborts the
    // whole run through qFatal, since QVERIFY cannot be used in a function that returns a value;
    // callers may thus use the result unchecked.
    template <typename T> T* control(const char* name) const
    {
        T* widget = form->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    // Tries a label first and then a line edit, so one call reads the counts as well as the two
    // fields. A name that is neither, such as a button's, ends in control's qFatal.
    QString text(const char* name) const
    {
        if (auto* label = form->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        return control<QLineEdit>(name)->text();
    }

    // What the window showed while a box was open.
    struct ShownBehindABox {
        // Filled by position in mix and in the fifth explosion test, so the order here must stay
        // Label6, Label7, Edit1. The texts are copies, because the window may change them as soon
        // as the box is closed.
        QString attempts;
        QString explosions;
        QString acid;
    };

    // Types the water amount and clicks "smíchat", answering every box that
    // opens; notes what the window showed behind each into behind, if given.
    QList<SeenBox> mix(const QString& water, QList<ShownBehindABox>* behind = nullptr)
    {
        // Must be alive before the click: the box opens and is answered while mouseClick is still
        // running, which is why the caller can have the recorded boxes as soon as the click
        // returns. Without an answerer the click would wait on the open box.
        BoxAnswerer answerer;
        if (behind)
            answerer.whileOpen = [this, behind](const QWidget&) {
                // Runs while the box is open, once for each box. This is the only moment at which
                // one can tell a count raised before the message from one raised after it closes.
                behind->append({text("Label6"), text("Label7"), text("Edit1")});
            };
        auto* edit2 = control<QLineEdit>("Edit2");
        // Replaces the whole content of the field without needing the focus, so a mix does not
        // depend on what was typed before it.
        edit2->setText(water);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        return answerer.seen;
    }

    // Attempts, then explosions, as one string: "1/0" after a success and "1/1" after an
    // explosion. One comparison thus catches a wrong change of either count.
    QString counts() const { return text("Label6") + QLatin1Char('/') + text("Label7"); }

private Q_SLOTS:
    void initTestCase()
    {
        quietOffscreenNotices();
        // Also makes the window's fonts available. The fallback font test removes the application
        // fonts and calls this again to get them back.
        zaviltor::setUpApplication();
        zaviltor::addIconSizes();
    }

    // Runs before every test function and data row. If the window is not exposed in time, Qt Test
    // fails the row here and does not run its test body.
    void init()
    {
        QCoreApplication::setApplicationName(QStringLiteral("zaviltor"));
        // The test object lives through the whole run, so a draw changed by one test, such as 99
        // for the amount 149, would otherwise stay and upset the later tests that expect 60.
        nextDraw = 10;
        // The lambda captures the test object rather than the number, so the form reads nextDraw
        // as it is when the button is pressed.
        form = std::make_unique<TForm2>([this] { return nextDraw; });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // Destroys the window before the next one is built. A test that has already reset the pointer
    // is no trouble, since resetting an empty one does nothing.
    void cleanup() { form.reset(); }

    void controlsAreInTheirPlacesWithTheirTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The rectangle is x, y, width and height within the control's parent. The control's name
        // doubles as the row name, so a failure says at once which control has moved.
        const auto row = [](const char* name, const char* cls, QRect rect, const char* text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls) << rect
                                << QString::fromUtf8(text);
        };
        row("Label1", "QLabel", {80, 8, 178, 35}, "Vestrimo");
        row("Button1", "QPushButton", {112, 176, 105, 25}, "novou kyselinu");
        row("Label2", "QLabel", {32, 208, 38, 13}, "kyselina");
        row("Label3", "QLabel", {168, 208, 98, 13}, "zadej množství vody");
        row("Edit1", "QLineEdit", {32, 232, 97, 21}, "");
        row("Edit2", "zaviltor::WaterField", {168, 232, 121, 21}, "0");
        row("Button2", "QPushButton", {120, 264, 97, 25}, "smíchat");
        row("Label4", "QLabel", {32, 296, 68, 13}, "počet pokusů:");
        row("Label5", "QLabel", {184, 296, 75, 13}, "počet výbuchů:");
        row("Label6", "QLabel", {56, 312, 13, 29}, "0");
        row("Label7", "QLabel", {208, 312, 13, 29}, "0");
    }

    // Checks class, position, text and size of one control. Positions and field or button sizes
    // must match exactly; only a label's width is given some slack, because it follows the font.
    void controlsAreInTheirPlacesWithTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget);
        // Compares the exact class, not merely a base: Edit2 has to be a zaviltor::WaterField,
        // which a cast to QLineEdit could not tell.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(widget->pos(), geometry.topLeft());
        // QLabel, QPushButton and QLineEdit each have a property called text, so the three kinds
        // can be read alike without a cast.
        const QVariant shown = widget->property("text");
        QCOMPARE(shown.toString(), text);
        if (className != QLatin1String("QLabel")) {
            QCOMPARE(widget->size(), geometry.size());
            return;
        }
        // Labels grow to their text where this system's fonts need a little
        // more; with Tahoma's stand-in, hardly at all.
        QCOMPARE(widget->height(), geometry.height());
        // The lower bound holds with whatever font is in use, so it is tested before the skip. The
        // upper bound makes sense only with Tahoma's widths: Label3, designed 98 wide, may then be
        // 98 to 101.
        QVERIFY(widget->width() >= geometry.width());
        if (!tahomaInstalled())
            QSKIP(
                "the designed widths are Tahoma's, and its stand-in (fonts-wine) is not installed");
        QVERIFY2(
            widget->width() <= geometry.width() + 3,
            qPrintable(
                QStringLiteral("%1 wide, designed %2").arg(widget->width()).arg(geometry.width())));
    }

    void everyTextFitsItsDesignedPlace_data()
    {
        QTest::addColumn<QString>("name");
        // The two line edits and the rules are left out: a field scrolls its text and need not
        // show it whole, and the rules have a test of their own.
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                                 "Label7", "Button1", "Button2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Measures the text against the width the control really has, with the font it really uses.
    // Unlike the geometry test it needs no particular font, so it also says something where Tahoma
    // is not installed.
    void everyTextFitsItsDesignedPlace()
    {
        QFETCH(QString, name);
        QWidget* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget);
        const QString shown = widget->property("text").toString();
        const QFontMetrics metrics = widget->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(shown) <= widget->width(),
                 qPrintable(QStringLiteral("%1 needs %2 of %3")
                                .arg(shown)
                                .arg(metrics.horizontalAdvance(shown))
                                .arg(widget->width())));
        QVERIFY2(metrics.height() <= widget->height(),
                 qPrintable(QStringLiteral("%1 is %2 high in %3")
                                .arg(shown)
                                .arg(metrics.height())
                                .arg(widget->height())));
    }

    void rulesTextHasItsSevenCentredLines()
    {
        auto* memo = control<QTextEdit>("Memo1");
        // toPlainText gives a line feed for each paragraph break but none for a line that is
        // merely wrapped, so the seven counted here are paragraphs.
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(),
                 QString::fromUtf8("Fiktivní chemikálie - kyselina kryptokyanidová"));
        QCOMPARE(lines.last(), QString::fromUtf8("o 5%! (autor Tesmarod)"));
        QCOMPARE(memo->geometry(), QRect(32, 48, 273, 121));
        // Walks the document's paragraphs until the iterator runs off the end, which an invalid
        // block marks. Alignment belongs to each paragraph, so checking just the first would not
        // prove the rest.
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);
        // The policy checked below hides this bar in any case, so its visibility would tell
        // nothing. A range that ends at 0 does: there is nothing to scroll to.
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0); // all seven lines fit
        QVERIFY(memo->font().bold() && memo->font().italic());
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->textCursor().position(), 0);
    }

    void fontsHaveTheirDesignedCharacterHeights_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QColor>("colour");
        // The window's own row. Its colour, like those of the rules and the water field, is taken
        // from the running palette, since it follows the desktop; the title and the counts have
        // fixed colours instead.
        QTest::newRow("form") << "Form2"
                              << "Tahoma" << 11
                              << QApplication::palette().color(QPalette::WindowText);
        QTest::newRow("title") << "Label1"
                               << "Tahoma" << 29 << QColor(128, 128, 0);
        // Palatino Linotype, or where it is missing its stand-in
        QTest::newRow("rules") << "Memo1"
                               << "Palatino Linotype|TeX Gyre Pagella" << 11
                               << QApplication::palette().color(QPalette::Text);
        QTest::newRow("edit") << "Edit2"
                              << "Tahoma" << 11 << QApplication::palette().color(QPalette::Text);
        QTest::newRow("attempts") << "Label6"
                                  << "Tahoma" << 24 << QColor(255, 0, 0);
        QTest::newRow("explosions") << "Label7"
                                    << "Tahoma" << 24 << QColor(255, 0, 0);
    }

    // Checks first the font that was asked for and last the one Qt found. Only the last check
    // needs the font to be installed, so only it comes after the skip.
    void fontsHaveTheirDesignedCharacterHeights()
    {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(QColor, colour);
        // findChild searches below the window and never returns the window itself, hence the
        // special case for the name Form2.
        QWidget* widget = name == QLatin1String("Form2") ? form.get()
                                                         : form->findChild<QWidget*>(name);
        QVERIFY(widget);
        // The family column may list several names separated by a bar, and one of them is enough.
        // A plain "Tahoma" splits into a list of one.
        QVERIFY2(family.split(QLatin1Char('|')).contains(widget->font().family()),
                 qPrintable(widget->font().family()));
        // A font whose size was given in points reports a pixel size of -1, so this also proves
        // that the size is fixed in pixels and does not follow the screen's resolution.
        QCOMPARE(widget->font().pixelSize(), pixels);
        // Labels and the window itself write with the WindowText role, edits with Text. Reading
        // the other role could compare a colour that the control never draws its text with.
        const QPalette::ColorRole role = qobject_cast<QLabel*>(widget) || widget == form.get()
            ? QPalette::WindowText
            : QPalette::Text;
        QCOMPARE(widget->palette().color(role), colour);
        if (family == QLatin1String("Tahoma") && !tahomaInstalled())
            QSKIP("Tahoma's stand-in (fonts-wine) is not installed: the window draws with the "
                  "fallback font");
        QCOMPARE(QFontInfo(widget->font()).family(),
                 widget->font().family()); // the font really is there
    }

    void theWindowIsBuiltWithoutChangingTheDesktopsFont_data()
    {
        QTest::addColumn<QFont>("desktop");
        QTest::newRow("the desktop's own") << QApplication::font();
        // Differs from the window's own font in family, size and weight. Weight is the attribute
        // the form does not set, so bold shows whether the desktop's value comes through.
        QFont bold(QStringLiteral("DejaVu Serif"), 15);
        bold.setBold(true);
        QTest::newRow("a large bold serif") << bold;
    }

    // The window is built with its own font as the application's default,
    // and the desktop's is put back: the default, the window's inherited
    // attributes and the rules' document all show the desktop's font again.
    void theWindowIsBuiltWithoutChangingTheDesktopsFont()
    {
        QFETCH(QFont, desktop);
        const QFont before = QApplication::font();
        // QCOMPARE leaves the function at once when it fails, so the application's font is
        // restored by a guard and not by a last line that might never be reached. It captures
        // before by reference, which is declared earlier and therefore outlives it.
        const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        QApplication::setFont(desktop);
        QCOMPARE(QApplication::font(), desktop); // the condition took effect
        // A second window beside the fixture's, built after the font was changed, because only the
        // building is under test. It is never shown.
        TForm2 window;
        QCOMPARE(QApplication::font(), desktop);
        QCOMPARE(window.font().bold(),
                 desktop.bold()); // what the form leaves unset is the desktop's
        QCOMPARE(window.font().pixelSize(), 11);
        const auto* memo = window.findChild<RulesTextBox*>(QStringLiteral("Memo1"));
        QVERIFY(memo);
        QCOMPARE(memo->document()->defaultFont(),
                 memo->font()); // what the player types looks like the rules
        QCOMPARE(memo->font().bold(), true);
    }

    // Where Tahoma's stand-in is missing (Debian testing has no fonts-wine),
    // the fallback font, wider, still fits: no text is cut and no control
    // overlaps another.
    void withTheFallbackFontNoTextIsCutAndNoControlOverlapsAnother()
    {
        // The fixture's window was built with the fonts that are about to go, so it is dropped and
        // a new one is built under the changed conditions.
        form.reset();
        // Removes only fonts that this process registered. A Tahoma installed on the system stays,
        // and the next line then fails the test rather than let it pass without having tried the
        // fallback.
        QFontDatabase::removeAllApplicationFonts();
        QVERIFY2(!tahomaInstalled(), "Tahoma is installed where fontconfig finds it");
        TForm2 fallback([] { return 10; });
        fallback.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fallback));
        QVERIFY(QFontInfo(fallback.font()).family() != QLatin1String("Tahoma"));
        QList<QWidget*> controls;
        for (const char* name : {"Label1", "Memo1", "Button1", "Edit1", "Label2", "Edit2", "Label3",
                                 "Button2", "Label4", "Label5", "Label6", "Label7"})
            controls << fallback.findChild<QWidget*>(QLatin1String(name));
        // A name that is not found leaves a null pointer in the list, so this must come before the
        // loop that dereferences each entry.
        QVERIFY(!controls.contains(nullptr));
        for (QWidget* control : controls) {
            const QString shown = control->property("text").toString();
            const QFontMetrics metrics = control->fontMetrics();
            // Memo1 has no text property and so yields an empty string; its fit is checked below
            // by its scroll range. Line edits are passed over because they scroll.
            if (!shown.isEmpty() && !qobject_cast<QLineEdit*>(control))
                QVERIFY2(metrics.horizontalAdvance(shown) <= control->width()
                             && metrics.height() <= control->height(),
                         qPrintable(QStringLiteral("%1 needs %2 x %3 of %4 x %5")
                                        .arg(shown)
                                        .arg(metrics.horizontalAdvance(shown))
                                        .arg(metrics.height())
                                        .arg(control->width())
                                        .arg(control->height())));
            // Compares every control with every other, each pair from both sides. geometry() is
            // relative to the parent, so the comparison presumes that the controls share one.
            for (QWidget* other : controls)
                QVERIFY2(other == control || !control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + QStringLiteral(" overlaps ")
                                    + other->objectName()));
        }
        auto* memo = fallback.findChild<QTextEdit*>(QStringLiteral("Memo1"));
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0); // all seven lines of the rules fit
        zaviltor::setUpApplication(); // Tahoma's stand-in again, where it is installed
    }

    void tabOrderRunsFromTheRulesToTheMixButton()
    {
        form->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and the loop below would
        // send its keys to nothing.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        control<QWidget>("Memo1")->setFocus();
        QStringList visited;
        // Five Tabs from the rules visit the four other controls and come back to the rules. The
        // first one also proves that Tab leaves the rules box instead of typing a tab into it.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited,
                 (QStringList{QStringLiteral("Button1"), QStringLiteral("Edit1"),
                              QStringLiteral("Edit2"), QStringLiteral("Button2"),
                              QStringLiteral("Memo1")}));
    }

    void windowOpensAtTheTopLeftWithItsOuterSizeAndFocusInTheRules()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Zaviltor"));
        // frameGeometry includes the title bar and borders where the platform draws them, so it is
        // the outer size that must match, not the area inside.
        QCOMPARE(form->frameGeometry(), QRect(QPoint(0, 0), TForm2::OuterSize));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The focus arrives with events that follow the activation, so this is retried instead of
        // being read once.
        QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>("Memo1"));
    }

    void scrollBarsAppearWhenTheWindowIsSmallerThanItsContents()
    {
        auto* area = control<QScrollArea>("scrollArea");
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // Smaller than the contents in both directions: the rules end 305 pixels from the left and
        // Button2 ends 289 from the top, so both bars are needed.
        form->resize(200, 200);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(area->horizontalScrollBar()->isVisible());
        // Still the designed position, although the window no longer has room for it: the contents
        // keep their layout and are scrolled, not squeezed. After the growth to 600 by 600 the
        // same must hold, so they are not stretched or centred either.
        QCOMPARE(control<QWidget>("Button2")->geometry(), QRect(120, 264, 97, 25));
        form->resize(600, 600);
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        QCOMPARE(control<QWidget>("Button2")->geometry(), QRect(120, 264, 97, 25));
    }

    void newAcidShowsTheAmount()
    {
        // 99 plus 50 gives 149. Drawing an acid is not an attempt, so both counts stay at 0.
        nextDraw = 99;
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(text("Edit1"), QStringLiteral("149"));
        QCOMPARE(counts(), QStringLiteral("0/0"));
    }

    // Every box is the window's own: the platform keeps it above the window,
    // and it has no button that would minimise it away from the window it blocks.
    void boxesBelongToTheWindowAndCannotBeMinimised_data()
    {
        QTest::addColumn<QString>("water");
        // Before any draw the initial 0 of water counts as right, so this row needs no acid to get
        // an ordinary message, while "abc" is not a number and gives the error box.
        QTest::newRow("message box") << QStringLiteral("0");
        QTest::newRow("error box") << QStringLiteral("abc");
    }

    void boxesBelongToTheWindowAndCannotBeMinimised()
    {
        QFETCH(QString, water);
        BoxAnswerer answerer;
        // The box is gone by the time the click returns, so its properties are copied out while it
        // is open and compared afterwards. A null parent and NonModal are starting values that
        // fail the checks if the callback never ran.
        const QWindow* transientParent = nullptr;
        Qt::WindowFlags flags;
        Qt::WindowModality modality = Qt::NonModal;
        answerer.whileOpen = [&](const QWidget& box) {
            transientParent = box.windowHandle()->transientParent();
            flags = box.windowFlags();
            modality = box.windowModality();
        };
        control<QLineEdit>("Edit2")->setText(water);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(transientParent, form->windowHandle());
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(modality, Qt::ApplicationModal);
    }

    void successShowsItsMessageWithTheNewCountAlreadyShown()
    {
        // Draws 60, for which the right amount is 140: seven parts of water to three of acid, 60 /
        // 3 * 7.
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QList<ShownBehindABox> behind;
        const auto boxes = mix(QStringLiteral("140"), &behind);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].objectName, QStringLiteral("messageBox"));
        QCOMPARE(boxes[0].text, successText);
        QCOMPARE(boxes[0].shown, successText);
        QCOMPARE(boxes[0].title, QStringLiteral("zaviltor"));
        QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(!boxes[0].hasIcon);
        QCOMPARE(behind.size(), 1);
        QCOMPARE(behind[0].attempts, QStringLiteral("1"));
        QCOMPARE(behind[0].explosions, QStringLiteral("0"));
        // The acid field is already cleared while the message is on the screen, and so is the
        // attempt counted. Only an explosion is counted later, as the next test shows.
        QCOMPARE(behind[0].acid, QString());
        QCOMPARE(counts(), QStringLiteral("1/0"));
    }

    void explosionIsCountedAfterItsMessageIsClosed()
    {
        QList<ShownBehindABox> behind;
        // No acid has been drawn here, and even 1 of water to none explodes. Behind the message
        // the counts still read 1/0 and become 1/1 only after it is closed.
        const auto boxes = mix(QStringLiteral("1"), &behind);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, explosionText);
        QCOMPARE(behind.size(), 1);
        QCOMPARE(behind[0].attempts, QStringLiteral("1"));
        QCOMPARE(behind[0].explosions, QStringLiteral("0"));
        QCOMPARE(counts(), QStringLiteral("1/1"));
    }

    void enterAndEscCloseTheMessageBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void enterAndEscCloseTheMessageBox()
    {
        QFETCH(int, key);
        BoxAnswerer answerer;
        answerer.key = key;
        // The water field still holds its initial 0, so this mix succeeds and opens exactly one
        // box for the key to close.
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].text, successText);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // F1 and Ctrl+Q, the desktop's keys for help and for quitting, act on
    // the window alone: in a box they do nothing.
    void theHelpAndQuitKeysActOnlyWhileNoBoxIsOpen_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("inABox");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("windowStays");
        const QKeySequence f1(Qt::Key_F1);
        const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q);
        const QStringList message{QStringLiteral("messageBox")};
        QTest::newRow("F1 opens the help")
            << f1 << false << QStringList{QStringLiteral("helpBox")} << true;
        // Quitting from the window opens no box, so the expected list is empty and the only trace
        // is that the window is no longer visible.
        QTest::newRow("Ctrl+Q ends the game") << ctrlQ << false << QStringList() << false;
        QTest::newRow("F1 in a box does nothing") << f1 << true << message << true;
        QTest::newRow("Ctrl+Q in a box does nothing") << ctrlQ << true << message << true;
    }

    void theHelpAndQuitKeysActOnlyWhileNoBoxIsOpen()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, inABox);
        QFETCH(QStringList, boxes);
        QFETCH(bool, windowStays);
        BoxAnswerer answerer;
        // In the box, and to the window's own action as a compositor that
        // lets the window be active behind its box would have it fire.
        answerer.whileOpen = [this, key](const QWidget& box) {
            // The answerer calls this for the help box as well. Leaving early there keeps the key
            // from being sent into the very box that it opened.
            if (box.objectName() != QLatin1String("messageBox"))
                return;
            QTest::keySequence(const_cast<QWidget*>(&box), key);
            // trigger() goes straight to the action, past the rules by which Qt decides whether a
            // shortcut may fire. The action itself therefore has to do nothing while a box is
            // open; a box that merely swallows the key would not be enough.
            for (QAction* action : form->actions())
                if (action->shortcuts().contains(key))
                    action->trigger();
        };
        if (inABox)
            QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        else
            QTest::keySequence(control<QPushButton>("Button1"), key);
        QStringList seen;
        for (const SeenBox& box : answerer.seen)
            seen << box.objectName;
        // For the rows inside a box the list must hold that one message box alone: a help box
        // opened on top of it would appear as a second entry.
        QCOMPARE(seen, boxes);
        // Retried, because the window may close only once the events that follow the key have been
        // handled.
        QTRY_COMPARE(form->isVisible(), windowStays);
        QCOMPARE(counts(), inABox ? QStringLiteral("1/0") : QStringLiteral("0/0"));
    }

    void helpTellsHowToPlayTheKeysTheLicenceTheCreditAndTheHomepage()
    {
        BoxAnswerer answerer;
        QTest::keyClick(control<QPushButton>("Button1"), Qt::Key_F1);
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox& help = answerer.seen[0];
        QCOMPARE(help.objectName, QStringLiteral("helpBox"));
        QCOMPARE(help.title, QStringLiteral("zaviltor"));
        QCOMPARE(help.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(!help.hasIcon);
        for (const char* said :
             {"Zaviltor ", "novou kyselinu", "smíchat", "7\u00A0dílů vody na 3\u00A0díly",
              "o\u00A05\u00A0%", "Tab", "Mezerník", "Esc", "F1", "Ctrl+Q", "Licence: MIT",
              "Tesmaroda", "https://"})
            QVERIFY2(help.text.contains(QString::fromUtf8(said)), said);
        // No line of the box ends in a one-letter word, nor in a number
        // whose unit follows.
        for (const QString& line : help.shown.split(QLatin1Char('\n'))) {
            const QString last = line.trimmed().section(QLatin1Char(' '), -1);
            QVERIFY2(last.size() != 1 || !last.at(0).isLetterOrNumber(), qPrintable(line));
        }
        // A screen reader hears the whole help on any screen; where the screen
        // has room for it, the box shows it whole too, and the box always fits.
        const QRect screen = form->screen()->availableGeometry();
        QVERIFY(screen.contains(help.geometry));
        // Below this height the box may show just a part of the help, so its text is compared as a
        // whole only on taller screens.
        if (screen.height() >= 480)
            QCOMPARE(QString(help.shown).remove(QLatin1Char(' ')),
                     QString(help.text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')));
        QCOMPARE(counts(), QStringLiteral("0/0"));
    }

    void fifthExplosionShowsTheClosingMessageAndEndsTheGame()
    {
        // Counts how often the form asks to end the game. The signal must not come during the
        // first four explosions, nor while either box of the fifth is open.
        QSignalSpy ended(form.get(), &TForm2::endRequested);
        for (int i = 1; i <= 4; ++i) {
            const auto boxes = mix(QStringLiteral("1"));
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(ended.count(), 0);
        }
        QList<ShownBehindABox> behind;
        QList<int> endedBehind;
        BoxAnswerer answerer;
        // mix cannot be used for the fifth explosion, because the number of end requests has to be
        // noted at the same moments as the texts behind each box.
        answerer.whileOpen = [&](const QWidget&) {
            behind.append({text("Label6"), text("Label7"), text("Edit1")});
            endedBehind.append(int(ended.count()));
        };
        control<QLineEdit>("Edit2")->setText(QStringLiteral("1"));
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        const auto& boxes = answerer.seen;
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, explosionText);
        // Behind the first box the fifth attempt is already counted but the explosions still read
        // 4. The count rises between the two boxes, so the closing message stands in front of a 5.
        QCOMPARE(behind[0].attempts, QStringLiteral("5"));
        QCOMPARE(behind[0].explosions, QStringLiteral("4"));
        QCOMPARE(boxes[1].text, overdoneText);
        QCOMPARE(behind[1].attempts, QStringLiteral("5"));
        QCOMPARE(behind[1].explosions, QStringLiteral("5"));
        // One entry for each box, both 0: the game ends only after the player has closed the
        // closing message, and then exactly once.
        QCOMPARE(endedBehind, (QList<int>{0, 0}));
        QCOMPARE(ended.count(), 1);
    }

    void failedMixShowsTheErrorBoxAndChangesNothing_data()
    {
        QTest::addColumn<QString>("water");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "abc"
                                 << "'abc' is not a valid floating point value.";
        QTest::newRow("empty") << ""
                               << "'' is not a valid floating point value.";
        // Well formed as a number but beyond the largest double, about 1.8e308, so it has a
        // message of its own and not the one for text that is no number.
        QTest::newRow("too large") << "1e400"
                                   << "Floating point overflow.";
        // Typed text is quoted in the message, so it must be shown as plain text. Read as rich
        // text, the tags would vanish and the x would turn bold.
        QTest::newRow("markup stays text") << "<b>x</b>"
                                           << "'<b>x</b>' is not a valid floating point value.";
        QTest::newRow("Czech letters")
            << QString::fromUtf8("řeč")
            << QString::fromUtf8("'řeč' is not a valid floating point value.");
    }

    void failedMixShowsTheErrorBoxAndChangesNothing()
    {
        QFETCH(QString, water);
        QFETCH(QString, shown);
        // Sets up a state in which every part can be seen to change: one attempt, one explosion
        // and a newly drawn acid of 60. In a fresh window a failed mix that reset the game would
        // look just like one that left it alone.
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        mix(QStringLiteral("1"));
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        // A copy taken just before the failing mix. Comparing the whole state afterwards also
        // covers values that the window does not show.
        const zaviltor::GameState before = form->gameState();
        const auto boxes = mix(water);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].objectName, QStringLiteral("errorBox"));
        QCOMPARE(boxes[0].text, shown);
        QCOMPARE(boxes[0].title, QStringLiteral("zaviltor"));
        QVERIFY(boxes[0].hasIcon);
        QCOMPARE(counts(), QStringLiteral("1/1"));
        QCOMPARE(text("Edit1"), QStringLiteral("60"));
        QVERIFY(form->gameState() == before);
        // The game goes on.
        QCOMPARE(mix(QStringLiteral("140")).value(0).text, successText);
    }

    void enterInTheWaterFieldDoesNotMix()
    {
        BoxAnswerer answerer;
        auto* edit2 = control<QLineEdit>("Edit2");
        edit2->setFocus();
        // Return, Enter and Escape are keys that dialogs often pass to a default or cancel button.
        // None of them may press Button2 from inside the field.
        QTest::keyClick(edit2, Qt::Key_Return);
        QTest::keyClick(edit2, Qt::Key_Enter);
        QTest::keyClick(edit2, Qt::Key_Escape);
        // Gives a box that opens a little later time to appear, so that the emptiness checked next
        // means something.
        QTest::qWait(20);
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(counts(), QStringLiteral("0/0"));
    }

    void keysOnAControlPressOnlyAFocusedButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("acid"); // Edit1 afterwards
        QTest::addColumn<int>("boxes");
        QTest::newRow("Return on new acid draws") << "Button1" << int(Qt::Key_Return) << "60" << 0;
        QTest::newRow("Enter on new acid draws") << "Button1" << int(Qt::Key_Enter) << "60" << 0;
        // The acid column is empty for a mix, as no amount has been drawn. The initial 0 then
        // succeeds, which is the one box expected and the 1/0 checked at the end.
        QTest::newRow("Return on mix mixes") << "Button2" << int(Qt::Key_Return) << "" << 1;
        QTest::newRow("Space on mix mixes") << "Button2" << int(Qt::Key_Space) << "" << 1;
        QTest::newRow("Esc on mix presses nothing") << "Button2" << int(Qt::Key_Escape) << "" << 0;
        QTest::newRow("Return in the rules presses nothing")
            << "Memo1" << int(Qt::Key_Return) << "" << 0;
        QTest::newRow("Return in the acid field presses nothing")
            << "Edit1" << int(Qt::Key_Return) << "" << 0;
    }

    void keysOnAControlPressOnlyAFocusedButton()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, acid);
        QFETCH(int, boxes);
        BoxAnswerer answerer;
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget);
        widget->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(widget->hasFocus());
        QTest::keyClick(widget, static_cast<Qt::Key>(key));
        // Waits first for the expected number and then a little longer, comparing again, to catch
        // a box too many. Where none is expected the first check passes at once, so only the
        // second one proves anything.
        QTRY_COMPARE(int(answerer.seen.size()), boxes);
        QTest::qWait(20);
        QCOMPARE(int(answerer.seen.size()), boxes);
        QCOMPARE(text("Edit1"), acid);
        QCOMPARE(counts(), boxes ? QStringLiteral("1/0") : QStringLiteral("0/0"));
    }

    // Line breaks become what a single line shows; a tab stays, and fails
    // the mix as typed; the characters that take no room on screen are
    // dropped, so that the number read is the number shown. A failed mix
    // counts nothing.
    void theWaterFieldNeverHoldsACharacterItDoesNotShow_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("box");
        // Builds the text around one code point given as a number. The explicit length of 1 keeps
        // a NUL, which would end a C string, and code points above 0xFFFF, such as 0xE0041, become
        // the surrogate pair that the field has to drop as a whole.
        const auto with = [](const char* before, char32_t c, const char* after) {
            return QString::fromLatin1(before) + QString::fromUcs4(&c, 1)
                + QString::fromLatin1(after);
        };
        QTest::newRow("a number with its line break") << "140\n"
                                                      << "140"
                                                      << "messageBox";
        // The box column tells only a message from an error, that is, whether the field was read
        // as a number. 133 and 147 are 140 less and plus 5 percent, and 41 in a later row is far
        // off, yet each of them counts as an attempt.
        QTest::newRow("a Windows line break") << "133\r\n"
                                              << "133"
                                              << "messageBox";
        QTest::newRow("several at the end") << "147\n\n\r\n"
                                            << "147"
                                            << "messageBox";
        // A line break in front turns into a blank, and the amount can still be read. A tab in
        // front of the same number stays as it is and makes the mix fail.
        QTest::newRow("one before") << "\n140"
                                    << " 140"
                                    << "messageBox";
        QTest::newRow("one inside becomes a blank") << "1\n40"
                                                    << "1 40"
                                                    << "errorBox";
        QTest::newRow("a line separator")
            << QString(QStringLiteral("14") + QChar(0x2028) + QStringLiteral("0")) << "14 0"
            << "errorBox";
        QTest::newRow("a next-line control at the end") << with("140", 0x85, "") << "140"
                                                        << "messageBox";
        QTest::newRow("a tab inside stays a tab") << "1\t40"
                                                  << "1\t40"
                                                  << "errorBox";
        QTest::newRow("a tab before a right amount stays a tab") << "\t140"
                                                                 << "\t140"
                                                                 << "errorBox";
        QTest::newRow("a right-to-left override is dropped") << with("", 0x202E, "041") << "041"
                                                             << "messageBox";
        QTest::newRow("a NUL is dropped") << with("14", 0, "0") << "140"
                                          << "messageBox";
        QTest::newRow("an escape is dropped") << with("14", 0x1B, "0") << "140"
                                              << "messageBox";
        QTest::newRow("a zero-width space is dropped") << with("1", 0x200B, "40") << "140"
                                                       << "messageBox";
        QTest::newRow("a byte order mark is dropped") << with("", 0xFEFF, "140") << "140"
                                                      << "messageBox";
        QTest::newRow("a soft hyphen is dropped") << with("14", 0xAD, "0") << "140"
                                                  << "messageBox";
        QTest::newRow("a tag beyond the basic plane is dropped")
            << with("140", 0xE0041, "") << "140"
            << "messageBox";
        QTest::newRow("a combining grapheme joiner is dropped") << with("14", 0x34F, "0") << "140"
                                                                << "messageBox";
        QTest::newRow("a variation selector is dropped") << with("14", 0xFE0F, "0") << "140"
                                                         << "messageBox";
        QTest::newRow("a Hangul filler is dropped") << with("1", 0x3164, "40") << "140"
                                                    << "messageBox";
        QTest::newRow("a variation selector beyond the basic plane is dropped")
            << with("140", 0xE0100, "") << "140"
            << "messageBox";
        // The other side of the rule: this digit can be seen, so it is not dropped. The field then
        // holds something that does not read as a number, and the error box quotes it unchanged.
        QTest::newRow("a visible Arabic digit stays")
            << with("14", 0x660, "") << with("14", 0x660, "") << "errorBox";
    }

    void theWaterFieldNeverHoldsACharacterItDoesNotShow()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, field);
        QFETCH(QString, box);
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton); // acid 60 needs 140
        auto* edit2 = control<QLineEdit>("Edit2");
        edit2->setFocus();
        // With the initial 0 selected, the paste replaces it. Otherwise the 0 would stay beside
        // the pasted text and every expected value would be off.
        edit2->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(edit2, QKeySequence::Paste);
        QCOMPARE(edit2->text(), field);
        BoxAnswerer answerer;
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        QCOMPARE(answerer.seen[0].objectName, box);
        // The error must quote what the field holds after cleaning, not what was on the clipboard.
        // With "1\n40" pasted, it quotes '1 40'.
        if (box == QLatin1String("errorBox"))
            QCOMPARE(answerer.seen[0].text,
                     QLatin1Char('\'') + field
                         + QStringLiteral("' is not a valid floating point value."));
        QCOMPARE(text("Label6"),
                 box == QLatin1String("errorBox") ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void pasteIsTakenWholeOrRefusedWhole_data()
    {
        QTest::addColumn<QString>("target");
        // Signed 64-bit where pointers are that wide, the type Qt 6 uses for sizes, so that the
        // lengths and the two MaxLength values are compared without conversion.
        QTest::addColumn<qsizetype>("length"); // of the text the paste leaves, when it is taken
        QTest::addColumn<bool>("words");
        QTest::addColumn<bool>("taken");
        // 16 << 20 is 16,777,216 characters, hundreds of times what either field holds. It is far
        // from the limit, while the rows below test the limit itself and one character past it.
        const qsizetype mib16 = 16 << 20;
        QTest::newRow("16 MiB of digits into the water field")
            << "Edit2" << mib16 << false << false;
        QTest::newRow("16 MiB of words into the water field") << "Edit2" << mib16 << true << false;
        QTest::newRow("16 MiB of digits into the rules") << "Memo1" << mib16 << false << false;
        QTest::newRow("16 MiB of words into the rules") << "Memo1" << mib16 << true << false;
        QTest::newRow("one character too many for the water field")
            << "Edit2" << WaterField::MaxLength + 1 << false << false;
        QTest::newRow("one character too many for the rules")
            << "Memo1" << RulesTextBox::MaxLength + 1 << false << false;
        QTest::newRow("as much as the water field holds")
            << "Edit2" << WaterField::MaxLength << false << true;
        QTest::newRow("as much as the rules hold")
            << "Memo1" << RulesTextBox::MaxLength << false << true;
    }

    void pasteIsTakenWholeOrRefusedWhole()
    {
        QFETCH(QString, target);
        QFETCH(qsizetype, length);
        QFETCH(bool, words);
        QFETCH(bool, taken);
        auto* memo = control<RulesTextBox>("Memo1");
        auto* edit2 = control<QLineEdit>("Edit2");
        const QString rules = memo->toPlainText();
        QWidget* widget = target == QLatin1String("Edit2") ? static_cast<QWidget*>(edit2) : memo;
        widget->setFocus();
        // The water field's text is selected and replaced; the rules keep theirs.
        qsizetype pasted = length;
        if (widget == edit2)
            edit2->selectAll();
        else
            pasted -= rules.size();
        // "slovo " has 6 characters. Dividing rounds down, so one repetition is added and the
        // surplus cut off: 16,777,216 / 6 gives 2,796,202, and 2,796,203 repetitions make
        // 16,777,218 characters, of which left keeps what is needed.
        const QString text = words ? QStringLiteral("slovo ").repeated(pasted / 6 + 1).left(pasted)
                                   : QString(pasted, QLatin1Char('7'));
        QGuiApplication::clipboard()->setText(text);
        {
            // In a block of its own, so that this answerer is gone before mix creates another one
            // further down.
            BoxAnswerer answerer;
            QTest::keySequence(widget, QKeySequence::Paste);
            // For a paste that fits, this is what gives an unexpected warning the time to open
            // before the list is found empty.
            QTest::qWait(50);
            if (taken) {
                QVERIFY(answerer.seen.isEmpty());
                QCOMPARE(widget == edit2 ? edit2->text().size() : memo->toPlainText().size(),
                         length);
                return;
            }
            QTRY_COMPARE(int(answerer.seen.size()), 1);
            QCOMPARE(answerer.seen[0].objectName, QStringLiteral("warningBox"));
            QVERIFY2(answerer.seen[0].text.startsWith(QString::fromUtf8("Vkládaný text má ")),
                     qPrintable(answerer.seen[0].text));
        }
        // The 0 was selected when the paste was refused. That it is still there shows that the
        // refusal comes before the selection is deleted.
        QCOMPARE(edit2->text(), QStringLiteral("0"));
        QCOMPARE(memo->toPlainText(), rules);
        // The game goes on as before: the initial 0 before any draw succeeds.
        const auto boxes = mix(QStringLiteral("0"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, successText);
        QCOMPARE(counts(), QStringLiteral("1/0"));
        QCOMPARE(memo->toPlainText(), rules);
    }

    // Every way a text reaches either field, the calls of assistive
    // technology among them: each reads the text once, refuses it whole with
    // one warning that says how long it was and how much fits, or takes it
    // whole. Most ways insert at the end of a field that holds some digits;
    // the ways that set the whole text replace it.
    void everyWayIntoEitherFieldRefusesATextWholeOrTakesItWhole_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("fits");
        // The names are both the data and the switch in the test, which compares them as text. A
        // way that is added here but not there would fall through to the last branch, setText on
        // the water field.
        const QList<const char*> both = {
            "Ctrl+V",          "Shift+Insert", "the context menu's Paste", "a middle click",
            "a drop",          "typing",       "accessible insertText",    "accessible replaceText",
            "accessible value"};
        for (const char* field : {"Edit2", "Memo1"}) {
            QList<const char*> ways = both;
            if (QLatin1String(field) == QLatin1String("Edit2"))
                ways << "setText";
            for (const char* way : ways) {
                // Nine ways for the rules and ten for the water field, each once at the limit and
                // once past it, make 38 rows.
                for (const bool fits : {false, true}) {
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1, %2, %3")
                            .arg(QLatin1String(QLatin1String(field) == QLatin1String("Edit2")
                                                   ? "water"
                                                   : "rules"),
                                 QLatin1String(way),
                                 QLatin1String(fits ? "as much as fits"
                                                    : "one character too many"))))
                        << QString::fromLatin1(field) << QString::fromLatin1(way) << fits;
                }
            }
        }
    }

    void everyWayIntoEitherFieldRefusesATextWholeOrTakesItWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, way);
        QFETCH(bool, fits);
        const bool water = field == QLatin1String("Edit2");
        auto* edit2 = control<WaterField>("Edit2");
        auto* memo = control<RulesTextBox>("Memo1");
        QWidget* widget = water ? static_cast<QWidget*>(edit2) : memo;
        const qsizetype maxLength = water ? WaterField::MaxLength : RulesTextBox::MaxLength;
        const auto shown = [&] { return water ? edit2->text() : memo->toPlainText(); };
        const bool typing = way == QLatin1String("typing");
        // These three replace the whole content, so what the field held before does not reduce the
        // room. The other ways add to it.
        const bool whole = way == QLatin1String("setText")
            || way == QLatin1String("accessible replaceText")
            || way == QLatin1String("accessible value");
        // The field holds some digits; what comes fills it, or one more.
        const QString before(typing ? maxLength - (fits ? 1 : 0) : 1000, QLatin1Char('1'));
        // Inserting into the water field leaves 32,768 - 1000 = 31,768, so 31,768 sevens fit and
        // 31,769 must be refused. The held digits are ones, which lets the check below find the
        // incoming text again in one piece.
        const qsizetype room = whole ? maxLength : maxLength - before.size();
        const QString incoming = typing ? QStringLiteral("7")
                                        : QString(room + (fits ? 0 : 1), QLatin1Char('7'));
        if (water) {
            edit2->setText(before);
            // Moves the cursor to the end without selecting. With a selection the insertion would
            // replace text, and the room worked out above would be wrong.
            edit2->end(false);
        } else {
            memo->setPlainText(before);
            memo->moveCursor(QTextCursor::End);
        }
        QCOMPARE(shown(), before);
        widget->setFocus();
        QGuiApplication::clipboard()->setText(incoming);
        // Fetched for every way and not just the accessible ones, because the length it reports is
        // compared at the end with what the field shows.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible && accessible->editableTextInterface() && accessible->textInterface());
        BoxAnswerer answerer;
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keySequence(widget, QKeySequence::Paste);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == QLatin1String("the context menu's Paste")) {
            bool triggered = false;
            // The rules box is a scroll area, whose mouse and context menu events arrive at its
            // viewport. The click and the drop below aim at the viewport for the same reason.
            const bool opened = withContextMenu(
                water ? widget : memo->viewport(), [&triggered](QMenu& menu) {
                    // The menu may hold no Paste action. Noting that it was really triggered keeps
                    // such a case from looking like a refused paste.
                    if (QAction* paste = zaviltor::pasteAction(menu)) {
                        paste->trigger();
                        triggered = true;
                    }
                });
            QVERIFY2(opened && triggered, "no Paste in the context menu");
        } else if (way == QLatin1String("a middle click")) {
            if (!QGuiApplication::clipboard()->supportsSelection())
                QSKIP("this platform has no selection to paste with the middle button");
            // A middle click pastes the selection, a separate buffer on platforms that have one,
            // and not the clipboard filled above.
            QGuiApplication::clipboard()->setText(incoming, QClipboard::Selection);
            QWidget* target = water ? widget : memo->viewport();
            QTest::mouseClick(
                target, Qt::MiddleButton, {},
                QPoint(target->width() - 2, water ? target->height() / 2 : target->height() - 2));
        } else if (way == QLatin1String("a drop")) {
            QWidget* target = water ? widget : memo->viewport();
            QMimeData data;
            data.setText(incoming);
            const QPoint at(target->width() - 2,
                            water ? target->height() / 2 : target->height() - 2);
            // A drop is preceded by a drag entering the widget, so both events are sent, in that
            // order. The mime data lives on the stack here and outlasts both, because sendEvent
            // returns only after the event has been handled.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &drop);
        } else if (typing) {
            QTest::keyClick(widget, Qt::Key_7);
        } else if (way == QLatin1String("accessible insertText")) {
            // AT-SPI's insertText, and its pasteText, which inserts the clipboard's text.
            accessible->editableTextInterface()->insertText(static_cast<int>(before.size()),
                                                            incoming);
        } else if (way == QLatin1String("accessible replaceText")) {
            // AT-SPI's setTextContents.
            accessible->editableTextInterface()->replaceText(
                0, accessible->textInterface()->characterCount(), incoming);
        } else if (way == QLatin1String("accessible value")) {
            accessible->setText(QAccessible::Value, incoming);
        } else {
            edit2->setText(incoming);
        }
        QTest::qWait(20);
        if (fits) {
            // Taken whole where it went (a drop goes where it falls).
            QVERIFY(answerer.seen.isEmpty());
            // Either way the field ends up exactly full: 1000 + 31,768 for an insertion, 32,767 +
            // 1 for typing, or 32,768 alone where the text was replaced.
            QCOMPARE(shown().size(), (whole ? 0 : before.size()) + incoming.size());
            QVERIFY(shown().contains(incoming));
            QCOMPARE(accessible->textInterface()->characterCount(), shown().size());
            return;
        }
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        // The second wait gives a repeated warning for the same text time to appear, so that the
        // count of one is final.
        QTest::qWait(20);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].objectName, QStringLiteral("warningBox"));
        QCOMPARE(shown(), before);
        const QLocale czech(QLocale::Czech);
        if (typing) {
            QVERIFY2(
                answerer.seen[0].text.contains(QString::fromUtf8("nejvýše ")
                                               + czech.toString(maxLength) + QChar(0x00A0))
                    && answerer.seen[0].text.contains(QString::fromUtf8("napsaný znak nepřidal")),
                qPrintable(answerer.seen[0].text));
        } else {
            QVERIFY2(answerer.seen[0].text.contains(czech.toString(incoming.size()) + QChar(0x00A0))
                         && answerer.seen[0].text.contains(QString::fromUtf8("už jen ")
                                                           + czech.toString(room) + QChar(0x00A0)),
                     qPrintable(answerer.seen[0].text));
        }
    }

    // A burst of refused insertions, as assistive technology may send them
    // before the first warning is drawn, opens one warning, not one inside
    // another for each.
    void aBurstOfRefusedInsertionsOpensOneWarning_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("water") << "Edit2";
        QTest::newRow("rules") << "Memo1";
    }

    void aBurstOfRefusedInsertionsOpensOneWarning()
    {
        QFETCH(QString, field);
        QWidget* widget = control<QWidget>(qPrintable(field));
        QAccessibleEditableTextInterface* editing =
            QAccessible::queryAccessibleInterface(widget)->editableTextInterface();
        // One more than the water field holds is far more than the rules box holds, so the same
        // text is refused by both.
        const QString tooLong(WaterField::MaxLength + 1, QLatin1Char('7'));
        const QString before = field == QLatin1String("Edit2")
            ? text("Edit2")
            : control<RulesTextBox>("Memo1")->toPlainText();
        BoxAnswerer answerer;
        // The twenty calls follow one another directly, and the test itself waits for events only
        // after the last of them.
        for (int i = 0; i < 20; ++i)
            editing->insertText(0, tooLong);
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        // First lets the one warning close and then waits on, because a second one that had been
        // queued would open only after the first.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTest::qWait(50);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].objectName, QStringLiteral("warningBox"));
        QCOMPARE(field == QLatin1String("Edit2") ? text("Edit2")
                                                 : control<RulesTextBox>("Memo1")->toPlainText(),
                 before);
        // A later refusal is told again.
        editing->insertText(0, tooLong);
        QTRY_COMPARE(int(answerer.seen.size()), 2);
    }

    // A warning names the field in its own gender (the field, "pole", is
    // neuter; the rules box, "rámeček", masculine), and says so where no
    // room is left.
    void aRefusalsWarningNamesItsFieldAndTheRoomLeft_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qsizetype>("room");
        // 0 cannot stand for an empty paste here, so it serves as the mark for a typed character.
        QTest::addColumn<qsizetype>("pasted"); // 0: a character typed
        QTest::addColumn<QString>("said");
        QTest::newRow("a character typed into the full water field")
            << "Edit2" << qsizetype(0) << qsizetype(0)
            << "Pole „zadej množství vody“ je plné: vejde se do něj nejvýše "
               "32\u00A0768\u00A0znaků, "
               "proto se napsaný znak nepřidal. Chceš-li psát dál, nejdřív část textu smaž.";
        QTest::newRow("a character typed into the full rules box")
            << "Memo1" << qsizetype(0) << qsizetype(0)
            << "Rámeček s\u00A0pravidly hry je plný: vejde se do něj nejvýše "
               "16\u00A0384\u00A0znaků, "
               "proto se napsaný znak nepřidal. Chceš-li psát dál, nejdřív část textu smaž.";
        QTest::newRow("a paste into the full water field")
            << "Edit2" << qsizetype(0) << qsizetype(1)
            << "Vkládaný text má 1\u00A0znak, ale pole „zadej množství vody“ je plné a\u00A0už se "
               "do "
               "něj nic nevejde, proto se nevložil a\u00A0nic se nezměnilo. Chceš-li ho vložit, "
               "nejdřív část textu smaž.";
        QTest::newRow("a paste into the full rules box")
            << "Memo1" << qsizetype(0) << qsizetype(1)
            << "Vkládaný text má 1\u00A0znak, ale rámeček s\u00A0pravidly hry je plný a\u00A0už se "
               "do "
               "něj nic nevejde, proto se nevložil a\u00A0nic se nezměnilo. Chceš-li ho vložit, "
               "nejdřív část textu smaž.";
        // The rows also cover the Czech plurals, which change with the number: 1 znak, 2 znaky, 5
        // znaků.
        QTest::newRow("a paste too long for the room left in the water field")
            << "Edit2" << qsizetype(2) << qsizetype(5)
            << "Vkládaný text má 5\u00A0znaků, ale do pole „zadej množství vody“ se vejde už jen "
               "2\u00A0znaky, proto se nevložil a\u00A0nic se nezměnilo. Vlož kratší text nebo "
               "nejdřív část textu smaž.";
        QTest::newRow("a paste too long for the room left in the rules box")
            << "Memo1" << qsizetype(2) << qsizetype(5)
            << "Vkládaný text má 5\u00A0znaků, ale do rámečku s\u00A0pravidly hry se vejde už jen "
               "2\u00A0znaky, proto se nevložil a\u00A0nic se nezměnilo. Vlož kratší text nebo "
               "nejdřív část textu smaž.";
    }

    void aRefusalsWarningNamesItsFieldAndTheRoomLeft()
    {
        QFETCH(QString, target);
        QFETCH(qsizetype, room);
        QFETCH(qsizetype, pasted);
        QFETCH(QString, said);
        auto* edit2 = control<QLineEdit>("Edit2");
        auto* memo = control<RulesTextBox>("Memo1");
        const bool water = target == QLatin1String("Edit2");
        const qsizetype most = water ? WaterField::MaxLength : RulesTextBox::MaxLength;
        // Fills the field to just the room wanted. For the water field with room for 2 that is
        // 32,766 characters, so a paste of 5 is refused.
        const QString held(most - room, QLatin1Char('7'));
        const auto shown = [&] { return water ? edit2->text() : memo->toPlainText(); };
        QWidget* widget = water ? static_cast<QWidget*>(edit2) : memo;
        if (water)
            edit2->setText(held);
        else
            memo->setPlainText(held);
        QCOMPARE(shown().size(), most - room); // the room asked for is what is left
        widget->setFocus();
        if (water)
            edit2->end(false);
        else
            memo->moveCursor(QTextCursor::End);
        BoxAnswerer answerer;
        if (pasted == 0) {
            QTest::keyClick(widget, Qt::Key_7);
        } else {
            QGuiApplication::clipboard()->setText(QString(pasted, QLatin1Char('8')));
            QTest::keySequence(widget, QKeySequence::Paste);
        }
        QTRY_COMPARE(int(answerer.seen.size()), 1);
        QCOMPARE(answerer.seen[0].objectName, QStringLiteral("warningBox"));
        QCOMPARE(answerer.seen[0].text, said);
        QCOMPARE(shown(), held);
        // The field still takes what it can: a character less.
        QTest::keyClick(widget, Qt::Key_Backspace);
        // Being refused must not lock the field. Backspace still deletes the last character, which
        // takes the 32,766 of the example to 32,765.
        QCOMPARE(shown().size(), most - room - 1);
    }

    void acidFieldCannotBeTypedIntoButCanBeCopied()
    {
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        auto* edit1 = control<QLineEdit>("Edit1");
        edit1->setFocus();
        // Typing and Backspace are both tried, as a field could refuse new characters and still
        // let the old ones be deleted. Selecting and copying must go on working.
        QTest::keyClicks(edit1, QStringLiteral("123"));
        QTest::keyClick(edit1, Qt::Key_Backspace);
        QCOMPARE(edit1->text(), QStringLiteral("60"));
        edit1->selectAll();
        edit1->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("60"));
    }

    void enteringAFieldFromTheKeyboardSelectsItsText()
    {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Puts the focus on the neighbour, so that Edit2 is entered by a real Tab key. With the 0
        // selected, the next digit typed replaces it and does not end up beside it.
        control<QWidget>("Edit1")->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>("Edit2"));
        QCOMPARE(control<QLineEdit>("Edit2")->selectedText(), QStringLiteral("0"));
    }

    void countsGrowToTheRightWithTwoDigits()
    {
        auto* label6 = control<QLabel>("Label6");
        const int oneDigit = label6->width();
        // Each mix of 0 without a draw succeeds and is closed by mix's own answerer, so the
        // attempts reach 10 and the explosions stay at 0.
        for (int i = 0; i < 10; ++i)
            mix(QStringLiteral("0"));
        QCOMPARE(label6->text(), QStringLiteral("10"));
        // The left edge stays where it was designed and the label grows only to the right, far
        // enough for both digits.
        QCOMPARE(label6->pos(), QPoint(56, 312));
        QVERIFY(label6->width() > oneDigit);
        QVERIFY(label6->width() >= label6->fontMetrics().horizontalAdvance(label6->text()));
    }

    void fieldsAndCountsHaveAccessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("acid field") << "Edit1"
                                    << "kyselina";
        QTest::newRow("water field") << "Edit2"
                                     << "zadej množství vody";
        // The accessible name of a count includes its caption and its value, because the label
        // itself shows a bare number that would mean nothing when read alone.
        QTest::newRow("attempt count") << "Label6"
                                       << "počet pokusů: 0";
        QTest::newRow("explosion count") << "Label7"
                                         << "počet výbuchů: 0";
        QTest::newRow("new acid") << "Button1"
                                  << "novou kyselinu";
        QTest::newRow("mix") << "Button2"
                             << "smíchat";
        QTest::newRow("rules") << "Memo1"
                               << "pravidla hry";
    }

    void fieldsAndCountsHaveAccessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(
            form->findChild<QWidget*>(name));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    }

    // What a sighted player sees change, a screen reader hears: the drawn
    // amount at once, with "novou kyselinu", and both counts with "smíchat",
    // where the focus returns after every box, once each mix is done.
    void changesAreHeardWithTheButtonsThatHaveTheFocus()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("no screen reader can listen on this platform: tst_form_heard_on_x11 runs this "
                  "on X11");
        // The bridge comes up some time after the program starts. Until it is active Qt sends no
        // accessibility events, and the recorder would hear nothing.
        QTRY_VERIFY2(QAccessible::isActive(), "Qt's accessibility bridge never became active");
        HeardAtOnce heard;
        const auto description = [this](const char* name) {
            return QAccessible::queryAccessibleInterface(control<QWidget>(name))
                ->text(QAccessible::Description);
        };
        // Where Qt announces, the counts are announced after every mix;
        // before, they are the description read with "smíchat".
        const auto countsHeard = [&] {
            // value() with an index out of range, -1 for an empty list, gives an empty string. A
            // mix that announced nothing therefore fails the comparison and does not crash.
            return announces ? heard.texts.value(heard.texts.size() - 1) : description("Button2");
        };
        if (!announces)
            QCOMPARE(countsHeard(), QString::fromUtf8("počet pokusů: 0, počet výbuchů: 0"));
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(heard.texts, QStringList{QStringLiteral("kyselina: 60")});
        QCOMPARE(description("Button1"), QStringLiteral("kyselina: 60"));
        mix(QStringLiteral("1"));
        QCOMPARE(countsHeard(), QString::fromUtf8("počet pokusů: 1, počet výbuchů: 1"));
        // The mix cleared the acid field, so the button must no longer describe an amount that the
        // window does not show.
        QCOMPARE(description("Button1"), QString());
        // A failed mix changes no count, yet where Qt announces, the counts are heard again, which
        // is why it has its share in the total at the end.
        mix(QStringLiteral("abc"));
        QCOMPARE(countsHeard(), QString::fromUtf8("počet pokusů: 1, počet výbuchů: 1"));
        // No new acid was drawn since the first mix. The 60 still applies, although the field and
        // the description are empty, so 140 succeeds and only the attempts rise.
        mix(QStringLiteral("140"));
        QCOMPARE(countsHeard(), QString::fromUtf8("počet pokusů: 2, počet výbuchů: 1"));
        // With announcements there is one text for the draw and one for each of the three mixes.
        // Without them only the draw's notification is heard, as the counts are then read as a
        // description.
        QCOMPARE(heard.texts.size(), announces ? 4 : 1);
    }

    // The drawn amount is spoken at once: announced where Qt can announce
    // (6.8 on); before, shown as a notification, which screen readers speak
    // as it appears. Either way the announcer takes no room, focus or click
    // in the window.
    void drawnAmountIsSpokenAtOnce()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("no screen reader can listen on this platform: tst_form_heard_on_x11 runs this "
                  "on X11");
        QTRY_VERIFY2(QAccessible::isActive(), "Qt's accessibility bridge never became active");
        HeardAtOnce heard;
        auto* announcer = control<QWidget>("announcer");
        // Must be hidden beforehand: where Qt cannot announce, it is the act of appearing that
        // makes a screen reader speak.
        QVERIFY(!announcer->isVisible());
        QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(heard.texts, QStringList{QStringLiteral("kyselina: 60")});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(announcer);
        QCOMPARE(iface->role(), QAccessible::Notification);
        QCOMPARE(announcer->size(), QSize(0, 0));
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
        QVERIFY(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Screen readers know the window as a frame, as any main window, and
    // so hear of its activation: a plain widget's face sends none.
    void theWindowIsAFrameToScreenReaders()
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form.get());
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Zaviltor"));
        QVERIFY(iface->state().active);
    }

    // An error or a warning is heard as an alert, its text after the word
    // for its kind: never like a success. The box shows the text alone.
    void errorsAreHeardAsAlertsAndMessagesAsDialogs_data()
    {
        QTest::addColumn<QString>("water");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("heard");
        const QString success = QStringLiteral("Výborně, můžeš zkusit další");
        const QString error = QStringLiteral("'abc' is not a valid floating point value.");
        // The icon name is empty because an ordinary message has no icon, and the text heard
        // equals the text shown, with no word for its kind before it.
        QTest::newRow("the success message")
            << QStringLiteral("0") << int(QAccessible::Dialog) << QString() << success << success;
        QTest::newRow("an error") << QStringLiteral("abc") << int(QAccessible::AlertMessage)
                                  << QStringLiteral("chyba") << error
                                  << QStringLiteral("chyba: ") + error;
    }

    void errorsAreHeardAsAlertsAndMessagesAsDialogs()
    {
        QFETCH(QString, water);
        QFETCH(int, role);
        QFETCH(QString, icon);
        BoxAnswerer answerer;
        // The starting values here are ones that the checks reject, -1 as a role and true for
        // focusable, so the test cannot pass if the callback never looked at the box.
        int seenRole = -1;
        QString iconName;
        // The text is read as a label that takes no focus, as screen readers
        // read an alert's own text.
        int textRole = -1;
        bool textFocusable = true;
        QString shownText;
        QString heardText;
        answerer.whileOpen = [&](const QWidget& box) {
            seenRole = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&box))->role();
            // Only the error box has an icon. Where none is found, iconName stays empty, which is
            // what the row for the success message expects.
            if (auto* picture = box.findChild<QLabel*>(QStringLiteral("icon")))
                iconName = QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Name);
            QAccessibleInterface* text = QAccessible::queryAccessibleInterface(
                box.findChild<QLabel*>(QStringLiteral("text")));
            textRole = text->role();
            textFocusable = text->state().focusable;
            // The label may hold line breaks put in to fit the box. They are taken out without a
            // blank in their place before the text is compared with the unbroken one.
            shownText =
                box.findChild<QLabel*>(QStringLiteral("text"))->text().remove(QLatin1Char('\n'));
            heardText = text->text(QAccessible::Name);
        };
        control<QLineEdit>("Edit2")->setText(water);
        QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(seenRole, role);
        QCOMPARE(iconName, icon);
        QFETCH(QString, shown);
        QFETCH(QString, heard);
        QCOMPARE(shownText, shown);
        QCOMPARE(heardText, heard);
        QCOMPARE(textRole, int(QAccessible::StaticText));
        QVERIFY(!textFocusable);
    }
};

// Creates the QApplication that widgets need and runs the slots of FormTest. The class is declared
// in a source file and not in a header, so its generated code has to be included below.
QTEST_MAIN(FormTest)
#include "tst_form.moc"
