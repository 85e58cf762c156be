// The fields' accessible faces answer every text unit at every offset as
// Qt's own faces of the same kind of widget answer them (a plain QTextEdit for
// the rules box, a plain QLineEdit for the water field, holding the same text
// laid out the same way), which stand here as the oracle, over a table of
// texts. Where Qt's own answer hangs or is wrong, the faces depart from it,
// each departure named where it is checked:
// - -1 is the end of the text, as AT-SPI has it (Qt's text edit reads it as
//   0, its line edit loops for ever on some units);
// - a character is a whole grapheme, never half of a surrogate pair (Qt's
//   text edit answers half of one at an offset inside it);
// - nothing before the first unit or after the last is an empty range at the
//   text's start or end (Qt's line edit answers -1 for its ends);
// - at the end of a line edit's text, the unit is the last one, as in Qt's
//   text edit (Qt's line edit loops for ever there), and so the unit before
//   the end is the one before the last;
// - the unit before or after another is the one that ends where that one
//   starts, or the first that starts where it ends, among the units that Qt
//   answers at each offset (Qt's text edit answers the same unit, or the
//   first of its paragraph, for many of them);
// - the rules' font size is in points, where Qt's text edit says -1pt for
//   a font sized in pixels; where there is no text, its run is an empty one
//   at the start (Qt's text edit answers -1).
#include "AppShell.h"
#include "Unit2.h"
#include "fields/RulesTextBox.h"
#include "fields/WaterField.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextEdit>

#include <memory>
#include <utility>

using zaviltor::RulesTextBox;
using zaviltor::WaterField;

namespace {

using Range = std::pair<int, int>;
using Kind = QAccessible::TextBoundaryType;

const std::pair<Kind, const char*> kinds[] = {{QAccessible::CharBoundary, "character"},
                                              {QAccessible::WordBoundary, "word"},
                                              {QAccessible::SentenceBoundary, "sentence"},
                                              {QAccessible::ParagraphBoundary, "paragraph"},
                                              {QAccessible::LineBoundary, "line"}};

enum class Ask { At, Before, After };

Range ask(QAccessibleTextInterface* face, Ask what, int offset, Kind kind)
{
    int start = -2;
    int end = -2;
    if (what == Ask::At)
        face->textAtOffset(offset, kind, &start, &end);
    else if (what == Ask::Before)
        face->textBeforeOffset(offset, kind, &start, &end);
    else
        face->textAfterOffset(offset, kind, &start, &end);
    return {start, end};
}

QAccessibleTextInterface* faceOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->textInterface();
}

QString said(Ask what, const char* kind, int offset)
{
    const char* asked = what == Ask::At ? "at" : what == Ask::Before ? "before" : "after";
    return QStringLiteral("the %1 %2 offset %3")
        .arg(QLatin1String(kind), QLatin1String(asked))
        .arg(offset);
}

// Whether the offset stands inside a grapheme rather than at its start.
bool insideGrapheme(const QString& text, int offset)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(offset);
    return offset < text.size() && !finder.isAtBoundary();
}

} // namespace

class FacesTest : public QObject {
    Q_OBJECT

private:
    // The unit before and after the one at offset, among the units Qt's own
    // face answers at each offset (qtAt).
    static Range unitBefore(const QList<Range>& qtAt, int offset)
    {
        const int start = qtAt[offset].first;
        return start == 0 ? Range(0, 0) : qtAt[start - 1];
    }
    static Range unitAfter(const QList<Range>& qtAt, int offset)
    {
        const Range unit = qtAt[offset];
        const auto count = static_cast<int>(qtAt.size()) - 1;
        for (int at = unit.second; at <= count; ++at)
            if (qtAt[at] != unit && qtAt[at].first >= unit.second)
                return qtAt[at];
        return {count, count};
    }

    // Checks that -1 asks of the end of the text.
    static void minusOneIsTheEnd(QAccessibleTextInterface* ours, int count, Kind kind,
                                 const char* name)
    {
        for (const Ask what : {Ask::At, Ask::Before, Ask::After})
            QVERIFY2(ask(ours, what, -1, kind) == ask(ours, what, count, kind),
                     qPrintable(said(what, name, -1)));
    }

private Q_SLOTS:
    void initTestCase() { zaviltor::setUpApplication(); }

    void theRulesBoxAnswersAsQtsTextEdit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("hard line breaks") << QStringLiteral("ab cd\nef gh");
        QTest::newRow("a blank line") << QStringLiteral("ab\n\ncd");
        QTest::newRow("wrapped lines") << QStringLiteral(
            "Fiktivní chemikálie - kyselina kryptokyanidová se může ředit vodou v "
            "poměru 7 dílů vody a 3 díly kyseliny. Při jiném mísícím poměru "
            "kyselina exploduje.");
        QTest::newRow("emoji and combining marks")
            << QString::fromUtf8("a \xF0\x9F\x92\xA5 e\xCC\x81te \xF0\x9F\x91\xA9\xE2\x80\x8D"
                                 "\xF0\x9F\x9A\x80 b");
        QTest::newRow("a blank and a line break at the end") << QStringLiteral("xy \n");
        QTest::newRow("blanks first, and punctuation")
            << QStringLiteral("  ab, cd. Ef gh! Druhá věta.\nDalší odstavec?");
        QTest::newRow("no text") << QString();
    }

    void theRulesBoxAnswersAsQtsTextEdit()
    {
        QFETCH(QString, text);
        RulesTextBox box;
        box.resize(273, 121);
        box.setPlainText(text);
        QTextEdit plain;
        plain.resize(box.size());
        plain.setFont(box.font());
        plain.setPlainText(text);
        box.show();
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box) && QTest::qWaitForWindowExposed(&plain));
        compareWithTextEdit(faceOf(&box), faceOf(&plain), box.toPlainText());
    }

    // The rules as the window shows them, centred and spaced, in its fonts.
    void theWindowsRulesAnswerAsQtsTextEditWithTheSameLayout()
    {
        zaviltor::TForm2 window([] { return 0; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* rules = window.findChild<QTextEdit*>(QStringLiteral("Memo1"));
        QTextEdit plain;
        plain.setDocument(rules->document()->clone(&plain));
        plain.setFont(rules->font());
        plain.setFrameStyle(rules->frameStyle());
        plain.setVerticalScrollBarPolicy(rules->verticalScrollBarPolicy());
        plain.setHorizontalScrollBarPolicy(rules->horizontalScrollBarPolicy());
        plain.resize(rules->size());
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        // The same layout: the same lines.
        QCOMPARE(plain.document()->documentLayout()->documentSize(),
                 rules->document()->documentLayout()->documentSize());
        compareWithTextEdit(faceOf(rules), faceOf(&plain), rules->toPlainText());
    }

    void theWaterFieldAnswersAsQtsLineEdit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks and punctuation") << QStringLiteral("ab  cd. Ef");
        QTest::newRow("emoji and combining marks")
            << QString::fromUtf8("a \xF0\x9F\x92\xA5 e\xCC\x81 xy ");
        QTest::newRow("a water amount") << QStringLiteral("132,9");
        QTest::newRow("sentences") << QStringLiteral("Ab. Cd! Ef?");
        QTest::newRow("no text") << QString();
    }

    void theWaterFieldAnswersAsQtsLineEdit()
    {
        QFETCH(QString, text);
        WaterField field;
        field.resize(121, 21);
        field.setText(text);
        QLineEdit plain;
        plain.resize(field.size());
        plain.setFont(field.font());
        plain.setText(text);
        QAccessibleTextInterface* ours = faceOf(&field);
        QAccessibleTextInterface* qt = faceOf(&plain);
        const auto count = static_cast<int>(text.size());
        for (const auto& [kind, name] : kinds) {
            for (int offset = 0; offset <= count; ++offset) {
                // Qt's line edit loops for ever on a word or a sentence at
                // the end: there the unit is the last one.
                const bool hangs = offset == count
                    && (kind == QAccessible::WordBoundary || kind == QAccessible::SentenceBoundary);
                const Range at = ask(ours, Ask::At, offset, kind);
                if (hangs) {
                    QCOMPARE(at, count == 0 ? Range(0, 0) : ask(ours, Ask::At, count - 1, kind));
                } else {
                    const Range expected = ask(qt, Ask::At, offset, kind);
                    if (kind == QAccessible::CharBoundary && insideGrapheme(text, offset))
                        QVERIFY2(at.first < offset && at.second > offset,
                                 qPrintable(said(Ask::At, name, offset)));
                    else
                        QVERIFY2(at == (expected.first < 0 ? Range(count, count) : expected),
                                 qPrintable(said(Ask::At, name, offset)));
                }
                for (const Ask what : {Ask::Before, Ask::After}) {
                    const Range answer = ask(ours, what, offset, kind);
                    const Range expected = ask(qt, what, offset, kind);
                    const Range none = what == Ask::Before ? Range(0, 0) : Range(count, count);
                    if (what == Ask::Before && offset == count && count > 0) {
                        // The unit at the end is the last one.
                        QCOMPARE(
                            answer,
                            ask(ours, Ask::Before, ask(ours, Ask::At, count, kind).first, kind));
                    } else if (kind == QAccessible::CharBoundary && insideGrapheme(text, offset)) {
                        continue;
                    } else {
                        QVERIFY2(answer == (expected.first < 0 ? none : expected),
                                 qPrintable(said(what, name, offset)));
                    }
                }
            }
            minusOneIsTheEnd(ours, count, kind, name);
        }
        // A line edit has no attributes, on an empty run at each offset.
        for (int offset = 0; offset <= count; ++offset) {
            int start = -2, end = -2, qtStart = -2, qtEnd = -2;
            QCOMPARE(ours->attributes(offset, &start, &end),
                     qt->attributes(offset, &qtStart, &qtEnd));
            QCOMPARE(Range(start, end), Range(qtStart, qtEnd));
        }
        int start = -2, end = -2;
        ours->attributes(-1, &start, &end);
        QCOMPARE(Range(start, end), Range(count, count));
    }

private:
    void compareWithTextEdit(QAccessibleTextInterface* ours, QAccessibleTextInterface* qt,
                             const QString& text)
    {
        const auto count = static_cast<int>(text.size());
        QCOMPARE(ours->characterCount(), count);
        for (const auto& [kind, name] : kinds) {
            QList<Range> qtAt;
            for (int offset = 0; offset <= count; ++offset)
                qtAt << ask(qt, Ask::At, offset, kind);
            // Within a grapheme, the character is the grapheme that Qt
            // answers at its start.
            if (kind == QAccessible::CharBoundary)
                for (int offset = 1; offset < count; ++offset)
                    if (insideGrapheme(text, offset))
                        qtAt[offset] = qtAt[offset - 1].second > offset ? qtAt[offset - 1]
                                                                        : qtAt[offset];
            for (int offset = 0; offset <= count; ++offset) {
                QVERIFY2(ask(ours, Ask::At, offset, kind) == qtAt[offset],
                         qPrintable(said(Ask::At, name, offset)));
                QVERIFY2(ask(ours, Ask::Before, offset, kind) == unitBefore(qtAt, offset),
                         qPrintable(said(Ask::Before, name, offset)));
                QVERIFY2(ask(ours, Ask::After, offset, kind) == unitAfter(qtAt, offset),
                         qPrintable(said(Ask::After, name, offset)));
            }
            minusOneIsTheEnd(ours, count, kind, name);
        }
        compareAttributes(ours, qt, count);
    }

    // The attributes and the run that shares them at every offset, as Qt's
    // face answers them, but for the font's size in pixels.
    static void compareAttributes(QAccessibleTextInterface* ours, QAccessibleTextInterface* qt,
                                  int count)
    {
        static const QRegularExpression pixelSized(QStringLiteral("font-size:-1pt;"));
        static const QRegularExpression size(QStringLiteral("font-size:\\d+pt;"));
        for (int offset = 0; offset <= count; ++offset) {
            int start = -2, end = -2, qtStart = -2, qtEnd = -2;
            const QString attributes = ours->attributes(offset, &start, &end);
            QString expected = qt->attributes(offset, &qtStart, &qtEnd);
            if (qtStart < 0) {
                // No text: an empty run at its end.
                QCOMPARE(Range(start, end), Range(count, count));
                QCOMPARE(attributes, expected);
                continue;
            }
            QVERIFY2(Range(start, end) == Range(qtStart, qtEnd),
                     qPrintable(QStringLiteral("the run at offset %1").arg(offset)));
            if (expected.contains(pixelSized)) {
                QVERIFY(attributes.contains(size));
                expected.replace(pixelSized, size.match(attributes).captured());
            }
            QCOMPARE(attributes, expected);
        }
        int start = -2, end = -2, lastStart = -2, lastEnd = -2;
        QCOMPARE(ours->attributes(-1, &start, &end), ours->attributes(count, &lastStart, &lastEnd));
        QCOMPARE(Range(start, end), Range(lastStart, lastEnd));
    }
};

QTEST_MAIN(FacesTest)
#include "tst_faces.moc"
