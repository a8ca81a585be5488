// Two programs on one mouse: r5ctl runs that apply at the same moment under
// one mocked kernel, and the command node's log shows whole exchanges only.
#include "shipped_data.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestDeviceLock : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The log cut into exchanges, one per block: a Set's payload follows its
    // block as writes ("w"), a Get's answer as a reply and reads ("g", "r").
    // Another exchange cutting in shows as a mixed or uneven shape: a shape
    // that differs from the one the same block had elsewhere in the log.
    static QMap<QString, QSet<QString>> exchangeShapes(const QStringList &log, QString *broken)
    {
        static const QMap<QString, QChar> letters{{"write", 'w'}, {"reply", 'g'}, {"read", 'r'}};
        static const QRegularExpression whole(QStringLiteral("^(w*|gr*)$"));
        QMap<QString, QSet<QString>> shapesByBlock;
        QString block, shape;
        auto close = [&] {
            if (block.isEmpty())
                return;
            if (!whole.match(shape).hasMatch() && broken->isEmpty())
                *broken = QStringLiteral("%1 was followed by '%2'").arg(block, shape);
            shapesByBlock[block].insert(shape);
        };
        for (const QString &line : log) {
            if (line.startsWith(QLatin1String("block "))) {
                close();
                block = line;
                shape.clear();
            } else {
                shape += letters.value(line, '?');
            }
        }
        close();
        return shapesByBlock;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *name : {"a", "b"}) {
            const QString modules = m_dir.filePath(QString::fromLatin1(name));
            copyShippedData(R5_SOURCE_MODULES, modules);
            for (const char *slot : {"1", "2"}) {
                QProcess reset;
                reset.start(R5_BIN_DIR "/r5ctl", {"--modules", modules, "profile", "reset", slot});
                QVERIFY(reset.waitForFinished(60000));
                QCOMPARE(reset.exitCode(), 0);
            }
        }
    }

    void twoAppliesAtOnceKeepTheirExchangesWhole()
    {
        const QString log = m_dir.filePath("command.log");
        const QString script = QStringLiteral("\"$R5CTL\" --modules \"$A\" apply 1 > \"$A.out\" 2>&1 & first=$!; "
                                              "\"$R5CTL\" --modules \"$B\" apply 2 > \"$B.out\" 2>&1; second=$?; "
                                              "wait $first; echo \"$? $second\"");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(name);
        env.insert("R5CTL", R5_BIN_DIR "/r5ctl");
        env.insert("A", m_dir.filePath("a"));
        env.insert("B", m_dir.filePath("b"));
        process.setProcessEnvironment(env);
        process.start(R5_BIN_DIR "/r5-mockbed", {"--command-log", log, "--", "/bin/sh", "-c", script});
        QVERIFY(process.waitForFinished(240000));
        QCOMPARE(process.exitCode(), 0);
        // Each apply read back what it sent: nothing of the other's came between.
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("0 0"));

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QString broken;
        const QMap<QString, QSet<QString>> shapes = exchangeShapes(lines, &broken);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        bool payloadWritten = false, payloadRead = false;
        for (auto it = shapes.constBegin(); it != shapes.constEnd(); ++it) {
            QVERIFY2(it.value().size() == 1, qPrintable(QStringLiteral("%1 was followed by %2").arg(it.key(), QStringList(it.value().values()).join(" and "))));
            payloadWritten |= it.value().values().first().startsWith(QLatin1String("ww"));
            payloadRead |= it.value().values().first().startsWith(QLatin1String("grr"));
        }
        QVERIFY(payloadWritten);
        QVERIFY(payloadRead);
    }
};

QTEST_GUILESS_MAIN(TestDeviceLock)
#include "tst_device_lock.moc"
