// The user's copy of the data tree across versions: one file is shipped by
// up to three versions in turn, the user may change it between the first two,
// and what the user finds afterwards is checked. Shipped files the user never
// changed follow the installation; files the user changed or made stay.
#include "modules_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

enum class UserAction { None, Change, Delete, Make };

const QByteArray kMine = "[mine]\nvalue=user\n";
const QByteArray kNotShipped; // a null array: the version does not ship the file

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Installed trees of successive versions and one user's folder.
class Versions {
public:
    QString user() const { return m_dir.path() + "/user/modules"; }
    QString manifest() const { return m_dir.path() + "/user/shipped-files.sha256"; }

    // Lays out the installed tree of the next version, whose only file is
    // `relative` (none for a null array); empty when that failed.
    QString ship(const QString &relative, const QByteArray &content)
    {
        const QString shipped = m_dir.path() + "/shipped" + QString::number(++m_version);
        QDir().mkpath(shipped + "/macro");
        return content.isNull() || writeFile(shipped + '/' + relative, content) ? shipped : QString();
    }

    // Starts the program once with that version installed.
    ModulesLocation::Update start(const QString &shipped)
    {
        return ModulesLocation::updateUserTree(shipped, user(), manifest());
    }

    bool install(const QString &relative, const QByteArray &content, QString *error)
    {
        const QString shipped = ship(relative, content);
        if (shipped.isEmpty()) {
            *error = "cannot write the shipped tree";
            return false;
        }
        *error = start(shipped).error;
        return error->isEmpty();
    }

private:
    QTemporaryDir m_dir;
    int m_version = 0;
};

} // namespace

class TstUserTreeUpdate : public QObject {
    Q_OBJECT

private slots:
    void upgrade_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("dropManifest");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("third");
        QTest::addColumn<QByteArray>("expected");

        const auto none = int(UserAction::None), change = int(UserAction::Change), remove = int(UserAction::Delete),
                   make = int(UserAction::Make);
        QTest::newRow("untouched default profile is replaced")
            << "setting/pD.bin" << QByteArray("v1") << none << false << QByteArray("v2") << kNotShipped
            << QByteArray("v2");
        QTest::newRow("untouched file follows two upgrades")
            << "gun/gunData0.bin" << QByteArray("v1") << none << false << QByteArray("v2") << QByteArray("v3")
            << QByteArray("v3");
        QTest::newRow("changed configuration is kept")
            << "setting/apConfig.bin" << QByteArray("v1") << change << false << QByteArray("v2") << kNotShipped
            << kMine;
        QTest::newRow("changed profile is kept across two upgrades")
            << "setting/pD.bin" << QByteArray("v1") << change << false << QByteArray("v2") << QByteArray("v3")
            << kMine;
        QTest::newRow("deleted file is restored")
            << "setting/apConfigD.bin" << QByteArray("v1") << remove << false << QByteArray("v2") << kNotShipped
            << QByteArray("v2");
        QTest::newRow("newly shipped file is added")
            << "gun/gunData9.bin" << kNotShipped << none << false << QByteArray("v2") << kNotShipped
            << QByteArray("v2");
        QTest::newRow("file the user made is kept")
            << "macro/mine.bin" << kNotShipped << make << false << kNotShipped << kNotShipped << kMine;
        QTest::newRow("file the user made is kept when a version ships one of that name")
            << "macro/mine.bin" << kNotShipped << make << false << QByteArray("v2") << kNotShipped << kMine;
        QTest::newRow("changed language file follows the installation")
            << "i18n/lang_031000.ini" << QByteArray("v1") << change << false << QByteArray("v2") << kNotShipped
            << QByteArray("v2");
        QTest::newRow("changed picture follows the installation")
            << "img/R5/skin.png" << QByteArray("v1") << change << false << QByteArray("v2") << kNotShipped
            << QByteArray("v2");
        // A folder filled by a version that kept no manifest: a differing
        // copy cannot be told from the user's own, so it stays ...
        QTest::newRow("no manifest: differing copy is kept")
            << "setting/pD.bin" << QByteArray("v1") << none << true << QByteArray("v2") << kNotShipped
            << QByteArray("v1");
        // ... and a copy equal to the shipped file is recorded as untouched.
        QTest::newRow("no manifest: copy equal to the shipped one follows later upgrades")
            << "setting/pD.bin" << QByteArray("v1") << none << true << QByteArray("v1") << QByteArray("v3")
            << QByteArray("v3");
        QTest::newRow("no manifest: changed copy is kept later too")
            << "setting/pD.bin" << QByteArray("v1") << change << true << QByteArray("v1") << QByteArray("v3")
            << kMine;
        QTest::newRow("no manifest: language file follows the installation")
            << "i18n/lang_031000.ini" << QByteArray("v1") << none << true << QByteArray("v2") << kNotShipped
            << QByteArray("v2");
    }

    void upgrade()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, first);
        QFETCH(int, action);
        QFETCH(bool, dropManifest);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, third);
        QFETCH(QByteArray, expected);

        Versions versions;
        QString error;
        QVERIFY2(versions.install(file, first, &error), qPrintable(error));
        const QString mine = versions.user() + '/' + file;
        switch (UserAction(action)) {
        case UserAction::None:
            break;
        case UserAction::Change:
        case UserAction::Make:
            QVERIFY(writeFile(mine, kMine));
            break;
        case UserAction::Delete:
            QVERIFY(QFile::remove(mine));
            break;
        }
        if (dropManifest)
            QVERIFY(QFile::remove(versions.manifest()));
        QVERIFY2(versions.install(file, second, &error), qPrintable(error));
        if (!third.isNull())
            QVERIFY2(versions.install(file, third, &error), qPrintable(error));
        QCOMPARE(readFile(mine), expected);
    }

    // Writes that fail (here: beyond the file-size limit, which binds root
    // too) leave the user's files and the manifest whole, and the next start
    // finishes the update. The tree still counts as complete (usable) while
    // it holds an older copy of every shipped file.
    void failedWriteKeepsEverythingWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<bool>("complete");
        QTest::newRow("replacing an untouched copy") << "setting/pD.bin" << QByteArray("v1") << true;
        QTest::newRow("adding a new file") << "gun/gunData9.bin" << kNotShipped << false;
    }

    void failedWriteKeepsEverythingWhole()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, first);
        QFETCH(bool, complete);
        Versions versions;
        QString error;
        QVERIFY2(versions.install(file, first, &error), qPrintable(error));
        const QByteArray manifestBefore = readFile(versions.manifest());
        const QString mine = versions.user() + '/' + file;
        const QByteArray mineBefore = readFile(mine);

        const QByteArray large(64 * 1024, 'x');
        const QString shipped = versions.ship(file, large);
        QVERIFY(!shipped.isEmpty());
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const ModulesLocation::Update failed = versions.start(shipped);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);

        QVERIFY2(failed.error.contains(file), qPrintable(failed.error));
        QCOMPARE(failed.complete, complete);
        QCOMPARE(readFile(mine), mineBefore);
        QCOMPARE(readFile(versions.manifest()), manifestBefore);
        const QFileInfo folder(mine);
        const QStringList left = complete ? QStringList{folder.fileName()} : QStringList{};
        QCOMPARE(folder.dir().entryList(QDir::Files | QDir::Hidden), left);

        const ModulesLocation::Update retried = versions.start(shipped);
        QVERIFY2(retried.error.isEmpty() && retried.complete, qPrintable(retried.error));
        QCOMPARE(readFile(mine), large);
    }

    // A manifest cut short by an older writer: its broken line is ignored,
    // so that file counts as unknown and the user's copy stays.
    void truncatedManifestLineIsIgnored()
    {
        Versions versions;
        QString error;
        QVERIFY2(versions.install("setting/pD.bin", "v1", &error), qPrintable(error));
        const QByteArray whole = readFile(versions.manifest());
        QVERIFY(writeFile(versions.manifest(), whole.left(40)));
        QVERIFY2(versions.install("setting/pD.bin", "v2", &error), qPrintable(error));
        QCOMPARE(readFile(versions.user() + "/setting/pD.bin"), QByteArray("v1"));
    }
};

QTEST_GUILESS_MAIN(TstUserTreeUpdate)
#include "tst_user_tree_update.moc"
