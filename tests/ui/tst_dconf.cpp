// GNOME's settings as the game reads them from dconf's databases: each made
// by dconf itself (dconf compile) from a key file, and spoilt in every way a
// file on disk can be, which reads as no value; files that are no database
// (a directory, a FIFO, a huge sparse file, /dev/zero) read as none at once,
// and cost no memory.
#include "desktop/DconfSettings.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

using zaviltor::DconfProfile;
using zaviltor::gvdbBool;
using zaviltor::gvdbDouble;
using zaviltor::gvdbString;

namespace {

const char* const textScale = "/org/gnome/desktop/interface/text-scaling-factor";

// A dconf database of the key file's settings, as dconf compiles it.
std::vector<std::byte> compiled(const QString& keyfile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("keyfiles"));
    QFile file(dir.filePath(QStringLiteral("keyfiles/settings")));
    if (!file.open(QIODevice::WriteOnly) || file.write(keyfile.toUtf8()) < 0)
        qFatal("cannot write the key file");
    file.close();
    const QStringList arguments{QStringLiteral("compile"), dir.filePath(QStringLiteral("db")),
                                dir.filePath(QStringLiteral("keyfiles"))};
    if (QProcess::execute(QStringLiteral("dconf"), arguments) != 0)
        qFatal("dconf could not compile the key file");
    QFile db(dir.filePath(QStringLiteral("db")));
    if (!db.open(QIODevice::ReadOnly))
        qFatal("no database compiled");
    const QByteArray bytes = db.readAll();
    std::vector<std::byte> result(static_cast<std::size_t>(bytes.size()));
    std::memcpy(result.data(), bytes.constData(), result.size());
    return result;
}

const QString scaled = QStringLiteral("[org/gnome/desktop/interface]\ntext-scaling-factor=1.25\n"
                                      "font-name='Cantarell 11'\ncolor-scheme='prefer-dark'\n"
                                      "[org/gnome/desktop/a11y/interface]\nhigh-contrast=true\n"
                                      "[org/gnome/shell]\nfavorite-apps=['a']\n");

// The process's peak resident memory so far, in KiB.
long peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class DconfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aDoubleIsReadAsDconfStoresIt_data()
    {
        QTest::addColumn<QString>("keyfile");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value"); // NaN: no value
        const double none = std::nan("");
        QTest::newRow("the text's scale among other settings") << scaled << textScale << 1.25;
        QTest::newRow("a key the database lacks")
            << scaled << "/org/gnome/desktop/interface/cursor-size" << none;
        QTest::newRow("a key of another type")
            << scaled << "/org/gnome/desktop/interface/font-name" << none;
        QTest::newRow("a key's last part alone is not the key")
            << scaled << "/text-scaling-factor" << none;
        QTest::newRow("a key of the same last part elsewhere")
            << QStringLiteral("[org/example]\ntext-scaling-factor=2.0\n") << textScale << none;
        QTest::newRow("an empty database") << QString() << textScale << none;
    }

    void aDoubleIsReadAsDconfStoresIt()
    {
        QFETCH(QString, keyfile);
        QFETCH(QString, key);
        QFETCH(double, value);
        const std::optional<double> read = gvdbDouble(compiled(keyfile), key.toStdString());
        if (std::isnan(value))
            QVERIFY(!read);
        else
            QCOMPARE(read, std::optional<double>(value));
    }

    void aStringAndABooleanAreReadAsDconfStoresThem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("string"); // empty: none
        QTest::addColumn<int>("boolean");    // -1: none
        QTest::newRow("the colour scheme, a string") << "/org/gnome/desktop/interface/color-scheme"
                                                     << "prefer-dark" << -1;
        QTest::newRow("high contrast, a boolean")
            << "/org/gnome/desktop/a11y/interface/high-contrast"
            << "" << 1;
        QTest::newRow("a double is neither") << textScale << "" << -1;
        QTest::newRow("a list of strings is neither") << "/org/gnome/shell/favorite-apps"
                                                      << "" << -1;
    }

    void aStringAndABooleanAreReadAsDconfStoresThem()
    {
        QFETCH(QString, key);
        QFETCH(QString, string);
        QFETCH(int, boolean);
        const std::vector<std::byte> database = compiled(scaled);
        const std::optional<std::string> readString = gvdbString(database, key.toStdString());
        const std::optional<bool> readBool = gvdbBool(database, key.toStdString());
        QCOMPARE(readString.has_value(), !string.isEmpty());
        if (readString)
            QCOMPARE(QString::fromStdString(*readString), string);
        QCOMPARE(readBool.has_value(), boolean >= 0);
        if (readBool)
            QCOMPARE(*readBool, boolean == 1);
    }

    // Every cut of a database, and thousands of random changes to it, read
    // as a value or as none, and never outside the file (the sanitizer
    // build tells).
    void aSpoiltDatabaseReadsAsNoValueOrAValue()
    {
        const std::vector<std::byte> good = compiled(scaled);
        QVERIFY(gvdbDouble(good, textScale));
        for (std::size_t size = 0; size < good.size(); ++size) {
            const std::vector<std::byte> cut(good.begin(), good.begin() + static_cast<long>(size));
            const std::optional<double> read = gvdbDouble(cut, textScale);
            QVERIFY(!read || *read == 1.25);
        }
        std::mt19937 random(20270102);
        for (int i = 0; i < 20000; ++i) {
            std::vector<std::byte> spoilt = good;
            for (int k = 0; k < 1 + i % 4; ++k)
                spoilt[random() % spoilt.size()] = static_cast<std::byte>(random());
            gvdbDouble(spoilt, textScale);
            gvdbString(spoilt, "/org/gnome/desktop/interface/color-scheme");
            gvdbBool(spoilt, "/org/gnome/desktop/a11y/interface/high-contrast");
        }
    }

    // The dconf profile's databases in order, as dconf reads them.
    void theProfilesFirstDatabaseThatHoldsTheKeyIsRead()
    {
        QTemporaryDir dir;
        const auto write = [&dir](const QString& name, const std::vector<std::byte>& bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size()));
        };
        QDir(dir.path()).mkdir(QStringLiteral("dconf"));
        write(QStringLiteral("dconf/user"), compiled(QStringLiteral("[org/example]\nx=1.0\n")));
        write(QStringLiteral("site"),
              compiled(QStringLiteral("[org/gnome/desktop/interface]\ntext-scaling-factor=1.5\n")));
        write(QStringLiteral("dconf/mine"), compiled(scaled));
        QFile profile(dir.filePath(QStringLiteral("profile")));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write(QStringLiteral("user-db:user\nfile-db:%1\n")
                          .arg(dir.filePath(QStringLiteral("site")))
                          .toUtf8());
        profile.close();
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        qputenv("DCONF_PROFILE", profile.fileName().toUtf8());
        // The user's database lacks the key: the site's default is read.
        QCOMPARE(DconfProfile().readDouble(textScale), std::optional<double>(1.5));
        QVERIFY(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        profile.write(QStringLiteral("user-db:mine\nfile-db:%1\n")
                          .arg(dir.filePath(QStringLiteral("site")))
                          .toUtf8());
        profile.close();
        // The user's own value wins.
        QCOMPARE(DconfProfile().readDouble(textScale), std::optional<double>(1.25));
        qputenv("DCONF_PROFILE", dir.filePath(QStringLiteral("none")).toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.path().toUtf8());
        // Without a profile, the user's database alone.
        QVERIFY(!DconfProfile().readDouble(textScale));
        qunsetenv("DCONF_PROFILE");
    }

    // A profile's lines are read as dconf reads them: blanks around a line
    // and a carriage return at its end are no part of it, and a comment or
    // an empty line names no database.
    void profileLinesAreReadAsDconfReadsThem_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("plain lines")
            << "user-db:user\nsystem-db:local\n"
            << QStringList{QStringLiteral("user-db:user"), QStringLiteral("system-db:local")};
        QTest::newRow("a carriage return at each end")
            << "user-db:user\r\nsystem-db:local\r\n"
            << QStringList{QStringLiteral("user-db:user"), QStringLiteral("system-db:local")};
        QTest::newRow("blanks around the lines")
            << "  user-db:user \t\n\tsystem-db:local  \n"
            << QStringList{QStringLiteral("user-db:user"), QStringLiteral("system-db:local")};
        QTest::newRow("comments and empty lines") << "# mine\n\nuser-db:user\n   \n"
                                                  << QStringList{QStringLiteral("user-db:user")};
        QTest::newRow("no line break at the end")
            << "user-db:user" << QStringList{QStringLiteral("user-db:user")};
    }

    void profileLinesAreReadAsDconfReadsThem()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, lines);
        QStringList read;
        for (const std::string& line : DconfProfile::profileLines(profile.toStdString()))
            read << QString::fromStdString(line);
        QCOMPARE(read, lines);
    }

    // What is no database, at the user's database's place or as the
    // profile, is read as none, at once and without reading it: the read
    // never blocks (a FIFO nobody writes), never throws (a directory) and
    // costs no memory (a sparse file of 2 GiB, /dev/zero).
    void whatIsNoDatabaseReadsAsNoneAtOnceAndCostsNoMemory_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asProfile");
        for (const char* kind : {"directory", "fifo", "sparse", "zero"}) {
            QTest::newRow(
                qPrintable(QStringLiteral("a %1 as the user's database").arg(QLatin1String(kind))))
                << kind << false;
            QTest::newRow(
                qPrintable(QStringLiteral("a %1 as the profile").arg(QLatin1String(kind))))
                << kind << true;
        }
    }

    void whatIsNoDatabaseReadsAsNoneAtOnceAndCostsNoMemory()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asProfile);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("dconf"));
        const QString path = dir.filePath(asProfile ? QStringLiteral("profile")
                                                    : QStringLiteral("dconf/user"));
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("sparse")) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(qint64(2) << 30));
        } else {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        struct stat status { };
        QCOMPARE(stat(native.constData(), &status), 0); // the thing is there, as asked
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        qputenv("DCONF_PROFILE",
                asProfile ? native : dir.filePath(QStringLiteral("none")).toUtf8());
        const long before = peakMemory();
        QVERIFY(!DconfProfile().readDouble(textScale));
        QVERIFY2(peakMemory() - before < 1024,
                 qPrintable(QStringLiteral("the peak grew by %1 KiB").arg(peakMemory() - before)));
        QVERIFY(!zaviltor::readSmallFile(native.toStdString()));
        qunsetenv("DCONF_PROFILE");
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_GUILESS_MAIN(DconfTest)
#include "tst_dconf.moc"
