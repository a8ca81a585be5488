// The words of a failed open, as the hidraw backend gives them: a node that
// is there but may not be opened points the user to the udev rule; anything
// else says what the system said.
#include "node_access.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TestNodeAccess : public QObject {
    Q_OBJECT

private slots:
    void failedOpenIsWorded_data();
    void failedOpenIsWorded();
};

void TestNodeAccess::failedOpenIsWorded_data()
{
    QTest::addColumn<bool>("nodeExists");
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("denied");
    QTest::addColumn<QString>("message"); // %1 is the node's path

    QTest::newRow("node there, access denied") << true << EACCES << true << "permission denied on %1";
    QTest::newRow("node there, not permitted") << true << EPERM << true << "permission denied on %1";
    QTest::newRow("node gone") << false << ENOENT << false << "cannot open %1: No such file or directory";
    QTest::newRow("node gone after a refused open") << false << EACCES << false << "cannot open %1: Permission denied";
    QTest::newRow("node there, busy") << true << EBUSY << false << "cannot open %1: Device or resource busy";
    QTest::newRow("node there, errno lost") << true << 0 << false << "cannot open %1: unknown error";
}

void TestNodeAccess::failedOpenIsWorded()
{
    QFETCH(bool, nodeExists);
    QFETCH(int, err);
    QFETCH(bool, denied);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString node = dir.filePath("hidraw7");
    if (nodeExists) {
        QFile file(node);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString worded = QString::fromStdString(NodeAccess::openError(node.toStdString(), err));
    QCOMPARE(worded, message.arg(node));
    QCOMPARE(NodeAccess::isDenied(worded), denied);
}

QTEST_GUILESS_MAIN(TestNodeAccess)
#include "tst_node_access.moc"
