// Thousands of random actions on the real window: draws, mixes of ordinary,
// odd, huge and non-ASCII texts, typing and resizes. After every step the
// counts only grow, explosions never outnumber attempts, the fields show what
// the rules hold, and no box is left open. ZAVILTOR_SOAK_SEPARATOR is the
// decimal separator the run's locale must give, and the test fails on any
// other, so that a run meant for a Czech desktop cannot quietly type points.
// ZAVILTOR_SOAK_STEPS and ZAVILTOR_SOAK_SEED change the run; the slowest step
// is reported.
#include "AppShell.h"
#include "BoxAnswerer.h"
#include "Game.h"
#include "Unit2.h"
#include "boxes/MessageBoxes.h"
#include "fields/WaterField.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <random>

using zaviltor::TForm2;
using zaviltor::WaterField;

namespace {

// Unset and non-integer values both leave ok false and give the fallback. A plain 0 or a negative
// number parses, and is passed on as it is.
int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Texts a player might type or paste.
class TextGenerator {
public:
    // The generator is held by reference and shared with the test loop, so texts and actions come
    // from one stream. One extra draw anywhere changes everything after it for the same seed.
    explicit TextGenerator(std::mt19937& random)
        : m_random(random)
    {
    }

    // Ten equally likely cases; the acid matters to the first three only. The last gives an empty
    // text.
    QString next(int acid)
    {
        switch (pick(10)) {
        case 0:
        case 1:
        case 2: // about the right water, with this desktop's separator
            // For an acid of 140 the centre is 7 * 140 / 3 = 326.67, and the factor 0.9 to 1.1
            // spreads it from 294 to about 359. QString::number writes a point in every locale,
            // hence the replacement.
            return QString::number(7.0 * acid / 3.0 * (0.9 + 0.2 * unit()), 'f', pick(4))
                .replace(QLatin1Char('.'), separator());
        case 3: // any number, in any notation
            // Subtracting 0.3 makes about three in ten negative; the power runs from -4 to 7, so
            // values stay under 7 million in size.
            return QString::number((unit() - 0.3) * std::pow(10.0, pick(12) - 4), "efg"[pick(3)],
                                   pick(8))
                .replace(QLatin1Char('.'), separator());
        case 4: // pieces of the grammar in odd orders
            return odd();
        case 5: // letters from everywhere, markup and format directives
            return QString::fromUtf8(exotic[pick(std::size(exotic))]).repeated(1 + pick(5));
        case 6: // blanks and control characters around a number
            return QString::fromUtf8(padding[pick(std::size(padding))]) + QString::number(pick(300))
                + QString::fromUtf8(padding[pick(std::size(padding))]);
        case 7: // numbers whose exponent decides them
            // Exponents run from -3000 to 2999, while a double ends near 308 and -324, so roughly
            // nine in ten overflow or vanish to zero.
            return QStringLiteral("1e") + QString::number(pick(6000) - 3000);
        case 8: // long texts, now and then huge
            return huge();
        default: return QString();
        }
    }

private:
    // Gives 0 to n - 1. n must be at least 1, because n - 1 wraps round for an unsigned zero.
    int pick(std::size_t n)
    {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random));
    }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    QString separator() const { return QLocale::system().decimalPoint(); }

    QString odd()
    {
        static const char* const pieces[] = {"+", "-", ".", ",", "e",  "E", "1",
                                             "0", "9", " ", "5", "e+", "e-"};
        QString text;
        // n is drawn once, in the initializer; drawn in the condition, it would change on every
        // round.
        for (int i = 0, n = 1 + pick(8); i < n; ++i)
            text += QString::fromLatin1(pieces[pick(std::size(pieces))]);
        return text;
    }

    QString huge()
    {
        // One in twenty has 1,048,576 characters, the rest 1 to 5000.
        const int length = pick(20) == 0 ? (1 << 20) : 1 + pick(5000);
        switch (pick(3)) {
        case 0: return QString(length, QLatin1Char('7'));
        case 1: return QString(length, QChar(0x0159)); // ř
        // Six characters a piece, rounded up: a length of 5000 gives 833 + 1 pieces, 5004
        // characters.
        default: return QStringLiteral("slovo ").repeated(length / 6 + 1);
        }
    }

    // One literal is split before its 140 because a hex escape swallows every hex digit that
    // follows it.
    static constexpr const char* exotic[] = {
        "abc",
        "řeč ž ů ě",
        "\xF0\x9F\x92\xA5",
        "\xD9\xA1\xD9\xA4\xD9\xA0",
        "\xD7\x90\xD7\x91",
        "e\xCC\x81",
        "<b>140</b>",
        "&amp;",
        "%s%n%d",
        "'\"",
        "\\n",
        "١٤٠",
        "\xEF\xBB\xBF"
        "140",
        "140\xC2\xA0",
    };
    static constexpr const char* padding[] = {"",   " ",  "   ",      "\t",
                                              "\n", "\r", "\xC2\xA0", "\xE2\x80\x8B"};

    std::mt19937& m_random;
};

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, first, and a failure here keeps the soak itself from running. An
    // unset separator fails too, instead of falling back to a default.
    void initTestCase()
    {
        quietOffscreenNotices();
        zaviltor::setUpApplication();
        const QString separator = qEnvironmentVariable("ZAVILTOR_SOAK_SEPARATOR");
        QVERIFY2(!separator.isEmpty(), "ZAVILTOR_SOAK_SEPARATOR names no separator");
        QCOMPARE(QLocale::system().decimalPoint(), separator);
    }

    void thousandsOfRandomActionsKeepTheWindowTrueToTheRules()
    {
        const int steps = environmentNumber("ZAVILTOR_SOAK_STEPS", 3000);
        const auto seed = static_cast<std::uint32_t>(
            environmentNumber("ZAVILTOR_SOAK_SEED", 20261218));
        std::mt19937 random(seed);
        TextGenerator texts(random);
        int drawn = 0;
        // The form takes its draws from this variable, so setting it before a click decides the
        // acid. It is declared before the form and so outlives it.
        TForm2 form([&drawn] { return drawn; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The spy counts over the whole run, so each step compares with the count it started from.
        QSignalSpy ended(&form, &TForm2::endRequested);

        auto* button1 = form.findChild<QPushButton*>(QStringLiteral("Button1"));
        auto* button2 = form.findChild<QPushButton*>(QStringLiteral("Button2"));
        auto* edit1 = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* edit2 = form.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        auto* label6 = form.findChild<QLabel*>(QStringLiteral("Label6"));
        auto* label7 = form.findChild<QLabel*>(QStringLiteral("Label7"));
        QVERIFY(button1 && button2 && edit1 && edit2 && label6 && label7);

        qint64 slowest = 0;
        int slowestStep = 0;
        int mixes = 0, errors = 0, hugeTexts = 0, refusedTexts = 0, withSeparator = 0;
        for (int step = 0; step < steps; ++step) {
            const zaviltor::GameState before = form.gameState();
            const QString edit1Before = edit1->text();
            const int endsBefore = ended.count();
            // Made before the action so that it is there when a box opens, and anew each step so
            // that seen holds this step's boxes alone.
            BoxAnswerer answerer(1);
            QElapsedTimer clock;
            clock.start();
            // 0 to 5 draw, 6 to 17 mix and 18 to 19 resize: of 3000 steps, about 900, 1800 and
            // 300.
            const int action = std::uniform_int_distribution<int>(0, 19)(random);
            if (action < 6) {
                drawn = std::uniform_int_distribution<int>(0, 99)(random);
                QTest::mouseClick(button1, Qt::LeftButton);
                QCOMPARE(form.gameState().AcidAmount, drawn + zaviltor::AcidBase);
                QCOMPARE(edit1->text(), QString::number(drawn + zaviltor::AcidBase));
            } else if (action < 18) {
                // Action 17 mixes again whatever earlier steps left in the field. The maximum
                // keeps the acid at AcidBase or more even while the state holds less.
                const QString text = action == 17
                    ? edit2->text()
                    : texts.next(std::max(zaviltor::AcidBase, before.AcidAmount));
                if (action < 16) {
                    // A text longer than the field holds is refused whole, with a warning.
                    const QString kept = edit2->text();
                    edit2->setText(text);
                    if (text.size() > WaterField::MaxLength) {
                        ++refusedTexts;
                        // The warning may come only after setText has returned, so this waits for
                        // it with events running.
                        QTRY_COMPARE(int(answerer.seen.size()), 1);
                        QCOMPARE(answerer.seen[0].objectName, QStringLiteral("warningBox"));
                        QCOMPARE(edit2->text(), kept);
                        // Without this the warning would be taken for the mix's first box below.
                        // The mix then goes on with the text that was kept.
                        answerer.seen.clear();
                    }
                } else if (action == 16) {
                    edit2->clear();
                    edit2->setFocus();
                    // Typed with keys, which QTest spells out for ASCII only.
                    QString typed;
                    // Forty characters keep the typing short. Control characters are dropped as
                    // well, so a text may shrink to nothing and the empty field is mixed.
                    for (QChar c : text.left(40))
                        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
                            typed += c;
                    QTest::keyClicks(edit2, typed);
                }
                // Read from the field before the click, so it counts what is really mixed, not
                // what was generated.
                hugeTexts += edit2->text().size() > 4000;
                withSeparator += edit2->text().contains(QLocale::system().decimalPoint());
                ++mixes;
                QTest::mouseClick(button2, Qt::LeftButton);
                const zaviltor::GameState after = form.gameState();
                // Nothing waits here: the boxes must have come and been answered within the click.
                QVERIFY2(!answerer.seen.isEmpty(), "a mix showed no box");
                if (answerer.seen.first().objectName == QLatin1String("errorBox")) {
                    ++errors;
                    QCOMPARE(answerer.seen.size(), 1);
                    // A mix that ends in an error box must leave the state and the acid field
                    // untouched.
                    QVERIFY(after == before);
                    QCOMPARE(edit1->text(), edit1Before);
                } else {
                    QCOMPARE(after.AttemptCount, before.AttemptCount + 1);
                    QCOMPARE(edit1->text(), QString());
                    // Judged by the count alone; the next check rejects any change other than none
                    // or one.
                    const bool exploded = after.ExplosionCount == before.ExplosionCount + 1;
                    QVERIFY(exploded || after.ExplosionCount == before.ExplosionCount);
                    // A second box and an end request belong to every explosion from
                    // ExplosionLimit on, not just the one that reaches it, since the run carries
                    // on past the limit.
                    QCOMPARE(answerer.seen.size(),
                             exploded && after.ExplosionCount >= zaviltor::ExplosionLimit ? 2 : 1);
                    QCOMPARE(ended.count(),
                             endsBefore
                                 + (exploded && after.ExplosionCount >= zaviltor::ExplosionLimit
                                        ? 1
                                        : 0));
                }
            } else {
                form.resize(100 + std::uniform_int_distribution<int>(0, 700)(random),
                            100 + std::uniform_int_distribution<int>(0, 700)(random));
                QCOMPARE(form.gameState(), before);
            }
            const qint64 took = clock.nsecsElapsed();
            if (took > slowest) {
                slowest = took;
                slowestStep = step;
            }

            const zaviltor::GameState now = form.gameState();
            QVERIFY(now.AttemptCount >= before.AttemptCount);
            QVERIFY(now.ExplosionCount >= before.ExplosionCount);
            QVERIFY(now.ExplosionCount <= now.AttemptCount);
            QCOMPARE(label6->text(), QString::number(now.AttemptCount));
            QCOMPARE(label7->text(), QString::number(now.ExplosionCount));
            // The label must be wide enough for its number, also after a resize or when the count
            // gains a digit.
            QVERIFY(label6->width() >= label6->fontMetrics().horizontalAdvance(label6->text()));
            QVERIFY2(!QApplication::activeModalWidget(), "a box was left open");
            for (const auto& box : answerer.seen)
                QVERIFY(box.title == QCoreApplication::applicationName());
        }
        // The "refused" figure is mixes answered by an error box; texts the field would not take
        // are "too long to set".
        qInfo("seed %u, %d steps, %d mixes, %d refused, %d huge texts mixed, %d too long to set, "
              "%d with the separator %s; "
              "slowest step %d took %.1f ms",
              seed, steps, mixes, errors, hugeTexts, refusedTexts, withSeparator,
              qPrintable(QLocale::system().decimalPoint()), slowestStep, slowest / 1e6);
        // Guards against a run that passes without reaching these cases. A million characters are
        // set on about one step in 400 (10/20 * 1/10 * 1/20), so a very short run can fail here.
        QVERIFY2(hugeTexts > 0 && refusedTexts > 0,
                 "no huge text was mixed, or none was too long to set");
        // Integer division: 1800 mixes need at least 181 with the separator.
        QVERIFY2(withSeparator > mixes / 10, "hardly any mix had the separator");
    }
};

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
