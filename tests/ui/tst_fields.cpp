// The two text fields on their own, without the window: their limits and
// their undo histories.
#include "AppShell.h"
#include "RulesTextBox.h"
#include "WaterField.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMetaMethod>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace {

// Dragged text that counts how often it is read, as each read of a drag
// from another program is a transfer of all of it. Asking for a format that
// is not offered (QMimeData::text() asks for UTF-8 text first) transfers
// nothing, and is not counted.
class CountedText : public QMimeData {
public:
    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        reads += hasFormat(mimeType);
        return QMimeData::retrieveData(mimeType, type);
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
        QGuiApplication::clipboard()->setText(QString(WaterField::MaxLength, QLatin1Char('7')));
        bool cleared = false;
        for (int i = 0; i < 10 && !cleared; ++i) {
            QTest::keySequence(edit2, QKeySequence::Paste);
            QCOMPARE(edit2->text().size(), WaterField::MaxLength);
            edit2->selectAll();
            QTest::keyClick(edit2, Qt::Key_Delete);
            QVERIFY(edit2->text().isEmpty());
            cleared = !edit2->isUndoAvailable();
        }
        QVERIFY2(cleared, "the undo history was never cleared");
        // What the player typed after the clearing can be undone as ever.
        QTest::keyClicks(edit2, QStringLiteral("140"));
        QVERIFY(edit2->isUndoAvailable());
        edit2->undo();
        QCOMPARE(edit2->text(), QString());
    }

    void waterFieldKeepsATextLongerThanQtsDefaultLimitWhole()
    {
        // Qt's own limit would cut it at 32767.
        const QString longText(WaterField::MaxLength, QLatin1Char('7'));
        WaterField field;
        QSignalSpy refused(&field, &WaterField::insertionRefused);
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
        WaterField field;
        RulesTextBox box;
        QWidget* widget = water ? static_cast<QWidget*>(&field) : &box;
        const QString text = water ? QStringLiteral("140,5") : QStringLiteral("ab\ncd");
        if (water)
            field.setText(text);
        else
            box.setPlainText(text);
        widget->resize(200, 60);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face && face->textInterface() && face->editableTextInterface());
        QAccessibleTextInterface* reading = face->textInterface();
        QCOMPARE(face->role(), QAccessible::EditableText);
        QVERIFY(face->state().editable && !face->state().readOnly);
        QCOMPARE(bool(face->state().multiLine), !water);
        QCOMPARE(face->text(QAccessible::Value), text);
        QCOMPARE(reading->characterCount(), 5);
        QCOMPARE(reading->text(-7, 100), text);
        QCOMPARE(reading->text(3, 1), QString());
        reading->setSelection(0, 1, 3);
        int start = -1;
        int end = -1;
        reading->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(1, 3));
        QCOMPARE(reading->selectionCount(), 1);
        QCOMPARE(water ? field.selectedText() : box.textCursor().selectedText(), text.mid(1, 2).replace(QLatin1Char('\n'), QChar(0x2029)));
        reading->removeSelection(0);
        QCOMPARE(reading->selectionCount(), 0);
        reading->setCursorPosition(99);
        QCOMPARE(reading->cursorPosition(), 5);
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
        QWidget* target = water ? widget : box.viewport();
        widget->resize(200, 100);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QSignalSpy refused(water ? static_cast<QObject*>(&field) : &box,
                           water ? QMetaMethod::fromSignal(&WaterField::insertionRefused)
                                 : QMetaMethod::fromSignal(&RulesTextBox::insertionRefused));
        const qsizetype most = water ? WaterField::MaxLength : RulesTextBox::MaxLength;
        CountedText data;
        data.setText(QString(fits ? 10 : most + 1, QLatin1Char('7')));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        for (int x = 10; x <= 50; x += 10) {
            QDragMoveEvent move(QPoint(x, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            QVERIFY(move.isAccepted());
        }
        QCOMPARE(data.reads, 0);
        QDropEvent drop(QPointF(50, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QCOMPARE(data.reads, 1);
        QCOMPARE(refused.count(), fits ? 0 : 1);
        QCOMPARE(water ? field.text().size() : box.length(), fits ? 10 : 0);
    }

    // Past the bound the rules are set anew, which frees what deleted text
    // held: the history is gone, but the text, its centred paragraphs, the
    // caret and the selection are as they were.
    void rulesKeepTheirTextFormatAndCaretWhenTheirHistoryIsRenewed()
    {
        RulesTextBox box;
        box.resize(273, 121);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
        QTextCursor rules(box.document());
        rules.setBlockFormat(centred);
        rules.insertText(QStringLiteral("Fiktivní chemikálie\nse může ředit\nvodou"));
        box.document()->clearUndoRedoStacks();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QString text = box.toPlainText();
        const int end = static_cast<int>(box.length());
        QTextCursor selection = box.textCursor();
        selection.setPosition(4);
        selection.setPosition(9, QTextCursor::KeepAnchor);
        box.setTextCursor(selection);
        // Pastes at the limit and their deletion, after the rules.
        const QString pasted(RulesTextBox::MaxLength - end, QLatin1Char('7'));
        QTextCursor edits(box.document());
        bool renewed = false;
        for (int i = 0; i < 20 && !renewed; ++i) {
            edits.setPosition(end);
            edits.insertText(pasted);
            edits.setPosition(end);
            edits.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            edits.removeSelectedText();
            QVERIFY(box.document()->isUndoAvailable());
            QTest::qWait(0);
            renewed = !box.document()->isUndoAvailable();
        }
        QVERIFY2(renewed, "the history was never renewed");
        QCOMPARE(box.toPlainText(), text);
        QCOMPARE(box.document()->blockCount(), 3);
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
};

QTEST_MAIN(FieldsTest)
#include "tst_fields.moc"
