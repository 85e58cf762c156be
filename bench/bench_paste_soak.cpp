// Pastes as much as a field takes and deletes it again, cycle after cycle,
// for the given time, as a long session of random play might, and prints the
// resident memory as it goes: neither field's undo history, nor the text its
// edits leave behind, may grow without end. On X11 the text comes from
// another program, xclip, over the X selection, as a player's paste does;
// elsewhere from the application's own clipboard. The last line gives the
// memory at the end against that after the first minute (or the first tenth
// of a shorter run).
//
// usage: bench_paste_soak water|rules SECONDS
#include "GameWindow.h"
#include "fields/RulesTextBox.h"
#include "fields/WaterField.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using zaviltor::RulesTextBox;
using zaviltor::TForm2;
using zaviltor::WaterField;

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Has xclip own the X clipboard with text, serving every paste until it ends.
bool offerFromAnotherProgram(QProcess& xclip, const QString& text)
{
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                 QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!xclip.waitForStarted())
        return false;
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    return QTest::qWaitFor([&text] { return QGuiApplication::clipboard()->text() == text; }, 10000);
}

} // namespace

int main(int argc, char* argv[])
{
    GameWindow game(argc, argv);
    const bool rules = argc > 1 && std::strcmp(argv[1], "rules") == 0;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    if (argc < 3 || (!rules && std::strcmp(argv[1], "water") != 0) || seconds <= 0) {
        std::fprintf(stderr, "usage: bench_paste_soak water|rules SECONDS\n");
        return 2;
    }
    if (!game.shown())
        return 1;
    TForm2& form = game.form();
    QWidget* field = form.findChild<QWidget*>(rules ? QStringLiteral("Memo1")
                                                    : QStringLiteral("Edit2"));
    field->setFocus();
    // Pasted over the whole text, the most each field holds.
    const qsizetype length = rules ? RulesTextBox::MaxLength : WaterField::MaxLength;
    const QString text(length, QLatin1Char('7'));
    QProcess xclip;
    const bool crossProcess = QGuiApplication::platformName() == QLatin1String("xcb");
    if (crossProcess && !offerFromAnotherProgram(xclip, text)) {
        std::fprintf(stderr, "xclip could not offer the text\n");
        return 1;
    }
    if (!crossProcess)
        QGuiApplication::clipboard()->setText(text);

    const double firstPart = std::min(60.0, seconds / 10);
    const double report = seconds / 10;
    long early = 0;
    double nextReport = report;
    long cycles = 0;
    QElapsedTimer clock;
    clock.start();
    for (double elapsed = 0; elapsed < seconds; elapsed = clock.elapsed() / 1000.0) {
        QTest::keySequence(field, QKeySequence::SelectAll);
        QTest::keySequence(field, QKeySequence::Paste);
        QTest::keySequence(field, QKeySequence::SelectAll);
        QTest::keyClick(field, Qt::Key_Delete);
        QCoreApplication::processEvents();
        ++cycles;
        if (early == 0 && elapsed >= firstPart)
            early = residentKiB();
        if (elapsed >= nextReport) {
            std::printf("after %.0f s, %ld pastes of %lld characters and their deletion: %.1f MiB "
                        "resident\n",
                        elapsed, cycles, static_cast<long long>(length), residentKiB() / 1024.0);
            std::fflush(stdout);
            nextReport += report;
        }
    }
    const long last = residentKiB();
    std::printf("command: bench_paste_soak %s %g (%s); %ld cycles; memory at the end %.1f MiB, "
                "after %.0f s %.1f MiB: "
                "ratio %.3f\n",
                argv[1], seconds,
                crossProcess ? "pasted from xclip" : "the application's own clipboard", cycles,
                last / 1024.0, firstPart, early / 1024.0, static_cast<double>(last) / early);
    xclip.kill();
    xclip.waitForFinished();
    return 0;
}
