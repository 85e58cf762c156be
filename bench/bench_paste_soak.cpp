// Pastes as much as the water field takes and deletes it again, cycle after
// cycle, as a long session of random play might, and prints the resident
// memory as it goes: the field's undo history must not grow without end.
// The last line gives the memory at the end against that after the first
// tenth of the cycles.
//
// usage: bench_paste_soak CYCLES
#include "AppShell.h"
#include "Unit2.h"
#include "WaterField.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zaviltor::setUpApplication();
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 2000;
    TForm2 form([] { return 10; });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    auto* field = form.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    field->setFocus();
    QGuiApplication::clipboard()->setText(QString(WaterField::MaxLength, QLatin1Char('7')));
    long early = 0;
    for (int i = 1; i <= cycles; ++i) {
        field->selectAll();
        QTest::keySequence(field, QKeySequence::Paste);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QCoreApplication::processEvents();
        if (i == cycles / 10)
            early = residentKiB();
        if (i % (cycles / 10) == 0)
            std::printf("after %d pastes of %lld characters and their deletion: %.1f MiB resident\n", i,
                        static_cast<long long>(WaterField::MaxLength), residentKiB() / 1024.0);
    }
    const long last = residentKiB();
    std::printf("command: bench_paste_soak %d; memory at the end %.1f MiB, after the first tenth %.1f MiB: ratio %.3f\n",
                cycles, last / 1024.0, early / 1024.0, static_cast<double>(last) / early);
    return 0;
}
