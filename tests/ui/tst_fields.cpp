// The two text fields on their own, without the window: their limits and
// their undo histories.
#include "AppShell.h"
#include "fields/RulesTextBox.h"
#include "fields/WaterField.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMetaMethod>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextBoundaryFinder>
#include <QTextCursor>

using zaviltor::RulesTextBox;
using zaviltor::WaterField;

namespace {

// Dragged text that counts how often it is read, as each read of a drag
// from another program is a transfer of all of it. Asking for a format that
// is not offered (QMimeData::text() asks for UTF-8 text first) transfers
// nothing, and is not counted.
class CountedText : public QMimeData {
public:
    // Mutable because retrieveData is const, yet has to count.
    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        // hasFormat gives a bool, which adds 1 for a format on offer and 0 for any other.
        reads += hasFormat(mimeType);
        return QMimeData::retrieveData(mimeType, type);
    }
};

// A field of either kind holding a text: the water field or the rules box.
struct EitherField {
    WaterField water;
    RulesTextBox rules;
    QWidget* const widget;

    EitherField(bool isWater, const QString& text)
        : widget(isWater ? static_cast<QWidget*>(&water) : &rules)
    {
        if (isWater)
            water.setText(text);
        else
            rules.setPlainText(text);
    }

    // Gives the field that size and shows it; returns whether it was exposed.
    bool shownAt(QSize size)
    {
        widget->resize(size);
        widget->show();
        return QTest::qWaitForWindowExposed(widget);
    }
};

} // namespace

class FieldsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { zaviltor::setUpApplication(); }

    // Pasting and deleting at the limit, again and again, keeps only a bounded undo history.
    void waterFieldsUndoHistoryIsClearedPastItsBound()
    {
        WaterField field;
        auto* edit2 = &field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        edit2->setFocus();
        edit2->clear();
        // Exactly as long as the field may hold, so each round adds the largest insertion and the
        // largest deletion possible to the history.
        QGuiApplication::clipboard()->setText(QString(WaterField::MaxLength, QLatin1Char('7')));
        bool cleared = false;
        // The field has ten rounds to drop its history; the loop ends after the first round that
        // leaves nothing to undo.
        for (int i = 0; i < 10 && !cleared; ++i) {
            QTest::keySequence(edit2, QKeySequence::Paste);
            QCOMPARE(edit2->text().size(), WaterField::MaxLength);
            edit2->selectAll();
            QTest::keyClick(edit2, Qt::Key_Delete);
            QVERIFY(edit2->text().isEmpty());
            // A deletion was made just now and would normally be there to undo, so its absence
            // means that the field has cleared its history.
            cleared = !edit2->isUndoAvailable();
        }
        QVERIFY2(cleared, "the undo history was never cleared");
        // What the player typed after the clearing can be undone as ever.
        QTest::keyClicks(edit2, QStringLiteral("140"));
        QVERIFY(edit2->isUndoAvailable());
        // Qt's line edit joins characters typed in a row into one undo step, so a single undo
        // takes back all three digits.
        edit2->undo();
        QCOMPARE(edit2->text(), QString());
    }

    void waterFieldKeepsATextLongerThanQtsDefaultLimitWhole()
    {
        // Qt's own limit would cut it at 32767.
        const QString longText(WaterField::MaxLength, QLatin1Char('7'));
        WaterField field;
        // A text of exactly MaxLength is still within the limit, so it must be kept without the
        // refused signal.
        QSignalSpy refused(&field.limit(), &zaviltor::LengthLimit::refused);
        field.setText(longText);
        QCOMPARE(field.text().size(), longText.size());
        QCOMPARE(refused.count(), 0);
    }

    // Assistive technology reads each field through its face as the field
    // shows it, and offsets from outside the text are held to it.
    void accessibleFacesReadSelectAndEditTheFieldAsShown_data()
    {
        QTest::addColumn<bool>("water");
        QTest::newRow("water field") << true;
        QTest::newRow("rules") << false;
    }

    void accessibleFacesReadSelectAndEditTheFieldAsShown()
    {
        QFETCH(bool, water);
        const QString text = water ? QStringLiteral("140,5") : QStringLiteral("ab\ncd");
        EitherField either(water, text);
        WaterField& field = either.water;
        RulesTextBox& box = either.rules;
        QWidget* widget = either.widget;
        QVERIFY(either.shownAt(QSize(200, 60)));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face && face->textInterface() && face->editableTextInterface());
        QAccessibleTextInterface* reading = face->textInterface();
        QCOMPARE(face->role(), QAccessible::EditableText);
        QVERIFY(face->state().editable && !face->state().readOnly);
        QCOMPARE(bool(face->state().multiLine), !water);
        QCOMPARE(face->text(QAccessible::Value), text);
        QCOMPARE(reading->characterCount(), 5);
        QCOMPARE(reading->text(-7, 100), text);
        QCOMPARE(reading->text(3, 1), text.mid(1, 2));
        QCOMPARE(reading->text(2, -1), text.mid(2));
        reading->setSelection(0, 1, 3);
        int start = -1;
        int end = -1;
        reading->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(1, 3));
        QCOMPARE(reading->selectionCount(), 1);
        QCOMPARE(water ? field.selectedText() : box.textCursor().selectedText(),
                 text.mid(1, 2).replace(QLatin1Char('\n'), QChar(0x2029)));
        reading->removeSelection(0);
        QCOMPARE(reading->selectionCount(), 0);
        reading->setCursorPosition(99);
        QCOMPARE(reading->cursorPosition(), 5);
        // -1 is the end of the text wherever an offset is taken.
        reading->setCursorPosition(0);
        reading->setCursorPosition(-1);
        QCOMPARE(reading->cursorPosition(), 5);
        reading->setSelection(0, 2, -1);
        reading->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(2, 5));
        reading->addSelection(-1, 1);
        reading->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(1, 5));
        reading->removeSelection(0);
        // Where a character is drawn, and which character is drawn there.
        const QRect second = reading->characterRect(1);
        QVERIFY(second.isValid());
        QCOMPARE(reading->offsetAtPoint(second.topLeft() + QPoint(1, second.height() / 2)), 1);
        QCOMPARE(reading->characterRect(5), QRect());
        // Edits at offsets outside the text go to its ends.
        face->editableTextInterface()->insertText(-10, QStringLiteral("x"));
        face->editableTextInterface()->insertText(99, QStringLiteral("y"));
        QCOMPARE(face->text(QAccessible::Value), QLatin1Char('x') + text + QLatin1Char('y'));
        face->editableTextInterface()->deleteText(1, -4);
        QCOMPARE(face->text(QAccessible::Value), text + QLatin1Char('y'));
    }

    // The units assistive technology reads by: at every offset, the ends and
    // AT-SPI's -1 for the end among them, each answer comes back, with the
    // unit that holds the offset, the one before or the one after it.
    void accessibleFacesAnswerEveryTextUnitAtEveryOffset_data()
    {
        QTest::addColumn<bool>("water");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        struct Row {
            const char* name;
            bool water;
            QAccessible::TextBoundaryType boundary;
            const char* which;
            int offset;
            const char* unit;
            int start;
            int end;
        };
        // The water field holds "12 45", the rules "Ab cd.\nEf gh": a line, a
        // sentence and a paragraph without the line break that ends them, as
        // Qt's own faces answer (tst_faces holds every answer against them).
        using enum QAccessible::TextBoundaryType;
        const Row rows[] = {
            {"water, character at the start", true, CharBoundary, "at", 0, "1", 0, 1},
            {"water, character in the middle", true, CharBoundary, "at", 2, " ", 2, 3},
            {"water, character at the end", true, CharBoundary, "at", 5, "", 5, 5},
            {"water, character at -1", true, CharBoundary, "at", -1, "", 5, 5},
            {"water, word at the start", true, WordBoundary, "at", 0, "12", 0, 2},
            {"water, word in the middle is the gap", true, WordBoundary, "at", 2, " ", 2, 3},
            {"water, word at the end", true, WordBoundary, "at", 5, "45", 3, 5},
            {"water, word at -1", true, WordBoundary, "at", -1, "45", 3, 5},
            {"water, sentence at the start", true, SentenceBoundary, "at", 0, "12 45", 0, 5},
            {"water, sentence at the end", true, SentenceBoundary, "at", 5, "12 45", 0, 5},
            {"water, sentence at -1", true, SentenceBoundary, "at", -1, "12 45", 0, 5},
            {"water, line in the middle", true, LineBoundary, "at", 2, "12 45", 0, 5},
            {"water, line at the end", true, LineBoundary, "at", 5, "12 45", 0, 5},
            {"water, paragraph at -1", true, ParagraphBoundary, "at", -1, "12 45", 0, 5},
            {"water, the whole text at the end", true, NoBoundary, "at", 5, "12 45", 0, 5},
            {"water, character before the end", true, CharBoundary, "before", 5, "5", 4, 5},
            {"water, word before the end", true, WordBoundary, "before", 5, " ", 2, 3},
            {"water, word before the start", true, WordBoundary, "before", 0, "", 0, 0},
            {"water, word after the start", true, WordBoundary, "after", 0, " ", 2, 3},
            {"water, word after the end", true, WordBoundary, "after", 5, "", 5, 5},
            {"water, sentence after -1", true, SentenceBoundary, "after", -1, "", 5, 5},
            {"rules, character at the start", false, CharBoundary, "at", 0, "A", 0, 1},
            {"rules, character in the middle", false, CharBoundary, "at", 4, "d", 4, 5},
            {"rules, character at the end", false, CharBoundary, "at", 12, "", 12, 12},
            {"rules, word at the start", false, WordBoundary, "at", 0, "Ab", 0, 2},
            {"rules, word in the middle", false, WordBoundary, "at", 4, "cd", 3, 5},
            {"rules, word at the end", false, WordBoundary, "at", 12, "gh", 10, 12},
            {"rules, word at -1", false, WordBoundary, "at", -1, "gh", 10, 12},
            {"rules, sentence in the middle", false, SentenceBoundary, "at", 4, "Ab cd.", 0, 6},
            {"rules, sentence at the end", false, SentenceBoundary, "at", 12, "Ef gh", 7, 12},
            {"rules, sentence at -1", false, SentenceBoundary, "at", -1, "Ef gh", 7, 12},
            {"rules, line at the start", false, LineBoundary, "at", 0, "Ab cd.", 0, 6},
            {"rules, line at the end", false, LineBoundary, "at", 12, "Ef gh", 7, 12},
            {"rules, paragraph in the middle", false, ParagraphBoundary, "at", 4, "Ab cd.", 0, 6},
            {"rules, paragraph at -1", false, ParagraphBoundary, "at", -1, "Ef gh", 7, 12},
            {"rules, the whole text at -1", false, NoBoundary, "at", -1, "Ab cd.\nEf gh", 0, 12},
            {"rules, paragraph before the end", false, ParagraphBoundary, "before", 12, "Ab cd.", 0,
             6},
            {"rules, paragraph after the start", false, ParagraphBoundary, "after", 0, "Ef gh", 7,
             12},
            {"rules, line after the end", false, LineBoundary, "after", 12, "", 12, 12},
            {"rules, sentence before the start", false, SentenceBoundary, "before", 0, "", 0, 0},
            {"rules, word after -1", false, WordBoundary, "after", -1, "", 12, 12},
        };
        for (const Row& row : rows)
            QTest::newRow(row.name)
                << row.water << int(row.boundary) << QString::fromLatin1(row.which) << row.offset
                << QString::fromLatin1(row.unit) << row.start << row.end;
    }

    void accessibleFacesAnswerEveryTextUnitAtEveryOffset()
    {
        QFETCH(bool, water);
        QFETCH(int, boundary);
        QFETCH(QString, which);
        QFETCH(int, offset);
        QFETCH(QString, unit);
        QFETCH(int, start);
        QFETCH(int, end);
        WaterField field;
        RulesTextBox box;
        QWidget* widget = water ? static_cast<QWidget*>(&field) : &box;
        if (water)
            field.setText(QStringLiteral("12 45"));
        else
            box.setPlainText(QStringLiteral("Ab cd.\nEf gh"));
        widget->resize(300, 100);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QAccessibleTextInterface* reading =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        QVERIFY(reading);
        const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
        int startOffset = -2;
        int endOffset = -2;
        const QString answer = which == QLatin1String("at")
            ? reading->textAtOffset(offset, type, &startOffset, &endOffset)
            : which == QLatin1String("before")
            ? reading->textBeforeOffset(offset, type, &startOffset, &endOffset)
            : reading->textAfterOffset(offset, type, &startOffset, &endOffset);
        QCOMPARE(answer, unit);
        QCOMPARE(QPair(startOffset, endOffset), QPair(start, end));
    }

    // AT-SPI cuts a range as Qt's bridge does it: it reads the range, deletes
    // it and puts what it read on the clipboard; reversed ends mean the same
    // range, so exactly what is removed is on the clipboard.
    void aReversedRangeIsCutWhole_data()
    {
        QTest::addColumn<bool>("water");
        QTest::newRow("water field") << true;
        QTest::newRow("rules") << false;
    }

    void aReversedRangeIsCutWhole()
    {
        QFETCH(bool, water);
        EitherField either(water, QStringLiteral("12345"));
        QWidget* widget = either.widget;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        const QString cut = face->textInterface()->text(4, 1);
        face->editableTextInterface()->deleteText(4, 1);
        QCOMPARE(cut, QStringLiteral("234"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("15"));
    }

    // Each character's rectangle covers its whole grapheme where the field
    // draws it, as the field's own hit test finds it: a quarter in from its
    // left, the grapheme's start; a quarter in from its right, its end. Long
    // texts are measured in stretches, which a grapheme may straddle.
    // (Graphemes of two code units at most: in one of three or more, such
    // as a letter with two marks, Qt 6.4's own hit test answers the text's
    // end inside the grapheme's right half.)
    void characterRectanglesMatchTheFieldsOwnHitTest_data()
    {
        QTest::addColumn<bool>("water");
        QTest::addColumn<QString>("text");
        const QString digits = QStringLiteral("7").repeated(255);
        const QString emoji = QString::fromUtf8("\xF0\x9F\x92\xA5");
        QTest::newRow("water: digits over three stretches")
            << true << QStringLiteral("7").repeated(600);
        QTest::newRow("water: an emoji across the first stretch's end")
            << true << digits + emoji + digits;
        QTest::newRow("water: a combining mark across it")
            << true << digits + QString::fromUtf8("e\xCC\x81") + digits;
        QTest::newRow("water: an emoji across the second stretch's end")
            << true << digits + digits + QStringLiteral("7") + emoji + digits;
        QTest::newRow("rules: emoji and combining marks")
            << false << QString::fromUtf8("a ") + emoji + QString::fromUtf8(" e\xCC\x81te b");
    }

    void characterRectanglesMatchTheFieldsOwnHitTest()
    {
        QFETCH(bool, water);
        QFETCH(QString, text);
        EitherField either(water, text);
        WaterField& field = either.water;
        RulesTextBox& box = either.rules;
        QWidget* widget = either.widget;
        QVERIFY(either.shownAt(QSize(water ? 121 : 273, water ? 21 : 121)));
        if (water)
            field.setCursorPosition(0);
        widget->repaint();
        QAccessibleTextInterface* reading =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        const auto hit = [&](QPoint global) {
            return water ? field.cursorPositionAt(field.mapFromGlobal(global))
                         : box.cursorForPosition(box.viewport()->mapFromGlobal(global)).position();
        };
        QCOMPARE(reading->text(0, -1), text);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        int checked = 0;
        for (int start = 0; start < text.size();) {
            graphemes.setPosition(start);
            const auto end = static_cast<int>(graphemes.toNextBoundary());
            const QRect rect = reading->characterRect(start);
            const int middle = rect.center().y();
            const QString where = QStringLiteral("the grapheme %1 to %2 at %3 wide %4")
                                      .arg(start)
                                      .arg(end)
                                      .arg(rect.x())
                                      .arg(rect.width());
            QVERIFY2(rect.isValid() && reading->characterRect(end - 1) == rect, qPrintable(where));
            QVERIFY2(hit(QPoint(rect.left() + rect.width() / 4, middle)) == start,
                     qPrintable(where));
            QVERIFY2(hit(QPoint(rect.left() + (rect.width() * 3 + 3) / 4, middle)) == end,
                     qPrintable(where));
            ++checked;
            start = end;
        }
        QVERIFY(checked > 0);
    }

    // A character's rectangle is where the field draws it, scrolled or not:
    // the field's own hit test finds the character at the rectangle's left
    // quarter.
    void characterRectanglesFollowTheFieldsScrolling_data()
    {
        QTest::addColumn<bool>("water");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<QString>("text");
        // 300 digits in one line, far more than the narrow field can show at once.
        const QString digits = QStringLiteral("1234567890").repeated(30);
        // Kerned pairs, and more than one stretch of the text.
        const QString words = QStringLiteral("Tvým úkolem je AV 7,5 ml. ").repeated(40);
        const QString lines = QStringLiteral("slovo a slovo\n").repeated(40);
        QTest::newRow("water field at its start") << true << false << digits;
        QTest::newRow("water field scrolled to its end") << true << true << digits;
        QTest::newRow("water field of words scrolled to its end") << true << true << words;
        QTest::newRow("rules at their start") << false << false << lines;
        QTest::newRow("rules scrolled to their end") << false << true << lines;
    }

    void characterRectanglesFollowTheFieldsScrolling()
    {
        QFETCH(bool, water);
        QFETCH(bool, scrolled);
        QFETCH(QString, text);
        EitherField either(water, text);
        WaterField& field = either.water;
        RulesTextBox& box = either.rules;
        QWidget* widget = either.widget;
        QVERIFY(either.shownAt(QSize(121, water ? 21 : 121)));
        if (water)
            field.setCursorPosition(scrolled ? int(text.size()) : 0);
        else
            box.moveCursor(scrolled ? QTextCursor::End : QTextCursor::Start);
        if (!water)
            box.ensureCursorVisible();
        // A line edit scrolls to its caret as it paints.
        widget->repaint();
        if (!water)
            QCOMPARE(box.verticalScrollBar()->value() > 0, scrolled);
        QAccessibleTextInterface* reading =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        // Characters near the caret, which the field keeps in view.
        const int count = int(text.size());
        const QList<int> offsets = scrolled ? QList<int>{count - 2, count - 5, count - 9}
                                            : QList<int>{0, 3, 6};
        const QRect visible(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        for (const int offset : offsets) {
            const QRect rect = reading->characterRect(offset);
            QVERIFY2(visible.contains(rect),
                     qPrintable(QStringLiteral("character %1 at %2,%3 outside the field")
                                    .arg(offset)
                                    .arg(rect.x())
                                    .arg(rect.y())));
            QCOMPARE(
                reading->offsetAtPoint(QPoint(rect.left() + rect.width() / 4, rect.center().y())),
                offset);
        }
        // After an edit that scrolls the field on, the rectangles follow.
        if (water && scrolled) {
            field.insert(QStringLiteral("4242"));
            widget->repaint();
            const QRect rect = reading->characterRect(count + 2);
            QVERIFY(visible.contains(rect));
            QCOMPARE(
                reading->offsetAtPoint(QPoint(rect.left() + rect.width() / 4, rect.center().y())),
                count + 2);
        }
    }

    // Every character that Unicode's own data names default-ignorable, which
    // shows as nothing, is dropped from the water field, as a paste between
    // two digits leaves them side by side.
    void theWaterFieldDropsEveryDefaultIgnorableCharacter()
    {
        QFile data(QStringLiteral("/usr/share/unicode/DerivedCoreProperties.txt"));
        if (!data.open(QIODevice::ReadOnly | QIODevice::Text))
            QSKIP("Unicode's character data (Debian's unicode-data) is not installed");
        static const QRegularExpression line(QStringLiteral(
            "^([0-9A-F]{4,6})(?:\\.\\.([0-9A-F]{4,6}))?\\s*;\\s*Default_Ignorable_Code_Point\\b"));
        WaterField field;
        int checked = 0;
        QStringList kept;
        while (!data.atEnd()) {
            const QRegularExpressionMatch match = line.match(QString::fromLatin1(data.readLine()));
            if (!match.hasMatch())
                continue;
            const char32_t first = match.captured(1).toUInt(nullptr, 16);
            const char32_t last = match.hasCaptured(2) ? match.captured(2).toUInt(nullptr, 16)
                                                       : first;
            for (char32_t c = first; c <= last; ++c, ++checked) {
                field.setText(QLatin1Char('1') + QString::fromUcs4(&c, 1) + QLatin1Char('2'));
                if (field.text() != QLatin1String("12"))
                    kept << QString::number(c, 16).toUpper();
            }
        }
        QVERIFY2(checked > 4000, "the data names too few default-ignorable characters");
        QVERIFY2(kept.isEmpty(),
                 qPrintable(QStringLiteral("kept U+") + kept.join(QStringLiteral(", U+"))));
    }

    // A drag is accepted by the formats it offers, and its text is read once,
    // at the drop, however often it moves over the field first.
    void aDragIsReadOnceAtItsDropHoweverOftenItMoves_data()
    {
        QTest::addColumn<bool>("water");
        QTest::addColumn<bool>("fits");
        QTest::newRow("water field, a text that fits") << true << true;
        QTest::newRow("water field, a text too long") << true << false;
        QTest::newRow("rules, a text that fits") << false << true;
        QTest::newRow("rules, a text too long") << false << false;
    }

    void aDragIsReadOnceAtItsDropHoweverOftenItMoves()
    {
        QFETCH(bool, water);
        QFETCH(bool, fits);
        WaterField field;
        RulesTextBox box;
        QWidget* widget = water ? static_cast<QWidget*>(&field) : &box;
        // The rules box is a scroll area, whose drag events go to its viewport; the water field
        // takes them itself.
        QWidget* target = water ? widget : box.viewport();
        widget->resize(200, 100);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QSignalSpy refused(water ? &field.limit() : &box.limit(), &zaviltor::LengthLimit::refused);
        const qsizetype most = water ? WaterField::MaxLength : RulesTextBox::MaxLength;
        CountedText data;
        // most + 1 characters make the shortest text that is too long.
        data.setText(QString(fits ? 10 : most + 1, QLatin1Char('7')));
        // The events go out in the order of a real drag: one enter, five moves, then the drop.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        for (int x = 10; x <= 50; x += 10) {
            QDragMoveEvent move(QPoint(x, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            QVERIFY(move.isAccepted());
        }
        // The length cannot be known without reading the text, so a text too long is accepted
        // during the drag as well and is turned away only at its drop.
        QCOMPARE(data.reads, 0);
        QDropEvent drop(QPointF(50, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QCOMPARE(data.reads, 1);
        // A text too long is refused whole and reported once: the field stays empty and is not
        // filled up to its limit.
        QCOMPARE(refused.count(), fits ? 0 : 1);
        QCOMPARE(water ? field.text().size() : box.length(), fits ? 10 : 0);
    }

    // Past the bound the rules are set anew, which frees what deleted text
    // held: the history is gone, but every character of the text, its
    // centred paragraphs, the caret and the selection are as they were.
    void rulesKeepTheirTextFormatAndCaretWhenTheirHistoryIsRenewed_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::newRow("the rules as they come")
            << QStringLiteral("Fiktivní chemikálie\nse může ředit\nvodou");
        QTest::newRow("a no-break space and a Shift+Enter break") << QString(
            QStringLiteral("Fiktivní") + QChar(0x00A0) + QStringLiteral("chemikálie\nse může")
            + QChar(0x2028) + QStringLiteral("ředit\nvodou"));
    }

    void rulesKeepTheirTextFormatAndCaretWhenTheirHistoryIsRenewed()
    {
        QFETCH(QString, rules);
        RulesTextBox box;
        box.resize(273, 121);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
        QTextCursor start(box.document());
        // The format is set on the empty first paragraph before the text goes in; each line break
        // inserted after that starts a paragraph with the same format, so all three are centred.
        start.setBlockFormat(centred);
        start.insertText(rules);
        // Filling the box was an edit too; with its history dropped, what can be undone later
        // comes from the pastes and deletions alone.
        box.document()->clearUndoRedoStacks();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The raw text keeps U+00A0 and U+2028 as they are. QTextDocument's plain text turns them
        // into a space and a line break, which would hide their loss.
        const QString text = box.document()->toRawText();
        const int blocks = box.document()->blockCount();
        QCOMPARE(blocks, 3);
        // The offset just after the rules. All edits below happen from here on, so they leave the
        // characters from 4 to 9, which are selected, alone.
        const int end = static_cast<int>(box.length());
        QTextCursor selection = box.textCursor();
        // The anchor is at 4 and the caret at 9, and both are checked afterwards, so a selection
        // restored the other way round would fail.
        selection.setPosition(4);
        selection.setPosition(9, QTextCursor::KeepAnchor);
        box.setTextCursor(selection);
        // Pastes at the limit and their deletion, after the rules.
        const QString pasted(RulesTextBox::MaxLength - end, QLatin1Char('7'));
        // A cursor of its own edits the document without moving the caret that the box shows. What
        // it pastes fills the box to exactly MaxLength together with the rules.
        QTextCursor edits(box.document());
        bool renewed = false;
        // The box has twenty rounds to renew its history, each one pasting the text and deleting
        // it again.
        for (int i = 0; i < 20 && !renewed; ++i) {
            edits.setPosition(end);
            edits.insertText(pasted);
            edits.setPosition(end);
            edits.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            edits.removeSelectedText();
            QVERIFY(box.document()->isUndoAvailable());
            // The line before shows that the history is still there right after the edits, so its
            // renewal can only come from the event loop, which this lets run.
            QTest::qWait(0);
            renewed = !box.document()->isUndoAvailable();
        }
        QVERIFY2(renewed, "the history was never renewed");
        QCOMPARE(box.document()->toRawText(), text);
        QCOMPARE(box.document()->blockCount(), blocks);
        // Setting the text alone would bring the characters back without their paragraph formats,
        // so every block is looked at.
        for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);
            QCOMPARE(block.blockFormat().lineHeight(), 125.0);
        }
        QCOMPARE(box.textCursor().anchor(), 4);
        QCOMPARE(box.textCursor().position(), 9);
        // What the player types afterwards can be undone as ever.
        QTest::keyClicks(&box, QStringLiteral("x"));
        QVERIFY(box.document()->isUndoAvailable());
    }

    // The rules box never holds a control character it cannot show, however
    // it comes: a NUL would also end its text early for AT-SPI's readers.
    // The tab and the line breaks are the box's own, and stay.
    void theRulesBoxDropsTheControlsItCannotShowOnEveryWayIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("held");
        const auto with = [](char16_t c) {
            return QStringLiteral("ab") + QChar(c) + QStringLiteral("cd");
        };
        for (const char* way : {"a paste", "a drop", "accessible insertText", "an input method"}) {
            const QString name = QString::fromLatin1(way);
            QTest::newRow(qPrintable(name + QStringLiteral(", a NUL is dropped")))
                << name << with(0) << "abcd";
            QTest::newRow(qPrintable(name + QStringLiteral(", an escape is dropped")))
                << name << with(0x1B) << "abcd";
            QTest::newRow(qPrintable(name + QStringLiteral(", a DEL is dropped")))
                << name << with(0x7F) << "abcd";
            QTest::newRow(qPrintable(name + QStringLiteral(", a tab stays")))
                << name << with(u'\t') << "ab\tcd";
        }
        QTest::newRow("a paste, a line break stays") << "a paste" << with(u'\n') << "ab\ncd";
        QTest::newRow("a paste, a Windows line break is one")
            << "a paste" << QStringLiteral("ab\r\ncd") << "ab\ncd";
    }

    void theRulesBoxDropsTheControlsItCannotShowOnEveryWayIn()
    {
        QFETCH(QString, way);
        QFETCH(QString, incoming);
        QFETCH(QString, held);
        RulesTextBox box;
        box.resize(200, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        if (way == QLatin1String("a paste")) {
            QGuiApplication::clipboard()->setText(incoming);
            QTest::keySequence(&box, QKeySequence::Paste);
        } else if (way == QLatin1String("a drop")) {
            QMimeData data;
            data.setText(incoming);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(box.viewport(), &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(box.viewport(), &drop);
        } else if (way == QLatin1String("accessible insertText")) {
            QAccessible::queryAccessibleInterface(&box)->editableTextInterface()->insertText(
                0, incoming);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(incoming);
            QApplication::sendEvent(&box, &commit);
        }
        QCOMPARE(box.toPlainText(), held);
        QCOMPARE(QAccessible::queryAccessibleInterface(&box)->textInterface()->characterCount(),
                 int(held.size()));
    }
};

QTEST_MAIN(FieldsTest)
#include "tst_fields.moc"
