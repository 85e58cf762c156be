// GNOME's settings as the game reads them from dconf's databases: each made
// by dconf itself (dconf compile) from a key file, and spoilt in every way a
// file on disk can be, which reads as no value.
#include "start/DconfSettings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstddef>
#include <optional>
#include <random>
#include <vector>

using zaviltor::gvdbDouble;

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

const QString scaled = QStringLiteral(
    "[org/gnome/desktop/interface]\ntext-scaling-factor=1.25\n"
    "font-name='Cantarell 11'\n[org/gnome/shell]\nfavorite-apps=['a']\n");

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
        QCOMPARE(zaviltor::dconfDouble(textScale), std::optional<double>(1.5));
        QVERIFY(profile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        profile.write(QStringLiteral("user-db:mine\nfile-db:%1\n")
                          .arg(dir.filePath(QStringLiteral("site")))
                          .toUtf8());
        profile.close();
        // The user's own value wins.
        QCOMPARE(zaviltor::dconfDouble(textScale), std::optional<double>(1.25));
        qputenv("DCONF_PROFILE", dir.filePath(QStringLiteral("none")).toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.path().toUtf8());
        // Without a profile, the user's database alone.
        QVERIFY(!zaviltor::dconfDouble(textScale));
        qunsetenv("DCONF_PROFILE");
    }
};

QTEST_GUILESS_MAIN(DconfTest)
#include "tst_dconf.moc"
