// The message relay: records over the local socket (from the wire up), the
// synchronous send, the same-thread case that the demo notice takes, and the
// socket file that a crashed instance leaves behind.
#include "message_relay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString uniqueTitle(const char *tag)
{
    static int counter = 0;
    return QStringLiteral("relay test %1 %2 %3").arg(QCoreApplication::applicationPid()).arg(tag).arg(++counter);
}

// A record written out by hand: type and byte count little-endian, the
// bytes, a zero.
QByteArray record(quint32 type, quint32 byteCount, const QByteArray &bytes)
{
    QByteArray r(8, '\0');
    qToLittleEndian(type, r.data());
    qToLittleEndian(byteCount, r.data() + 4);
    return r + bytes + '\0';
}

QByteArray textRecord(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return record(9487, quint32(utf8.size()), utf8);
}

// A relay that lives on its own thread, as a receiver in another program
// would: its handler takes a while, and send() must wait for it.
class ThreadedReceiver {
public:
    explicit ThreadedReceiver(const QString &title)
    {
        m_thread.start();
        m_relay = new MessageRelay;
        m_relay->moveToThread(&m_thread);
        QObject::connect(m_relay, &MessageRelay::textReceived, m_relay, [this](const QString &text) {
            QThread::msleep(150);
            QMutexLocker lock(&m_mutex);
            m_received.append(text);
        }, Qt::DirectConnection);
        QMetaObject::invokeMethod(m_relay, [this, title] { m_listening = m_relay->listen(title); },
                                  Qt::BlockingQueuedConnection);
    }
    ~ThreadedReceiver()
    {
        QMetaObject::invokeMethod(m_relay, [this] { delete m_relay; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listening() const { return m_listening; }
    QStringList received()
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }

private:
    QThread m_thread;
    MessageRelay *m_relay = nullptr;
    bool m_listening = false;
    QMutex m_mutex;
    QStringList m_received;
};

// The path Qt gives a local server name on Unix.
QString socketPath(const QString &name)
{
    return name.startsWith(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name;
}

// A socket file whose owner is gone: bound, never listened on, never removed.
bool makeDeadSocket(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(p.size()) >= sizeof(address.sun_path))
        return false;
    memcpy(address.sun_path, p.constData(), size_t(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestMessageRelay : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void records_data();
    void records();
    void recordWithoutTerminatorDropsConnection();
    void recordsWaitWhileBoxIsOpen();
    void sameThreadDelivery();
    void sameThreadDemoNotice();
    void noReceiver_data();
    void noReceiver();
    void staleSocketFileReplaced();
    void liveReceiverNotTakenOver();
    void socketLivesInRuntimeFolder();
    void notice();
};

void TestMessageRelay::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("demo notice") << QStringLiteral("===== Demo Mode =====");
    QTest::newRow("non-ASCII") << QStringLiteral("演示模式 ►");
    QTest::newRow("empty") << QString();
    QTest::newRow("long") << QString(20000, QLatin1Char('x'));
}

void TestMessageRelay::roundTrip()
{
    QFETCH(QString, text);
    const QString title = uniqueTitle("roundtrip");
    ThreadedReceiver receiver(title);
    QVERIFY(receiver.listening());

    QVERIFY(MessageRelay::send(title, text));
    // send() came back only after the handler was done with it.
    QCOMPARE(receiver.received(), QStringList{text});
}

void TestMessageRelay::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("acks");
    QTest::addColumn<QStringList>("texts");

    const QByteArray hanzi = QStringLiteral("演示").toUtf8(); // 2 characters, 6 bytes
    QTest::newRow("text") << record(9487, 5, "hello") << 0 << 1 << QStringList{"hello"};
    QTest::newRow("count one too many") << record(9487, 6, "hello") << 0 << 1 << QStringList{};
    QTest::newRow("count one too few") << record(9487, 4, "hello") << 0 << 1 << QStringList{};
    QTest::newRow("count is bytes") << record(9487, 6, hanzi) << 0 << 1 << QStringList{"演示"};
    QTest::newRow("count of characters") << record(9487, 2, hanzi) << 0 << 1 << QStringList{};
    QTest::newRow("not UTF-8") << record(9487, 2, "\xff\xfe") << 0 << 1 << QStringList{};
    QTest::newRow("another type") << record(1, 5, "hello") << 0 << 1 << QStringList{};
    QTest::newRow("type in the wrong byte order") << record(qToBigEndian(9487u), 5, "hello") << 0 << 1
                                                 << QStringList{};
    QTest::newRow("two records at once") << textRecord("one") + textRecord("two") << 0 << 2
                                        << QStringList{"one", "two"};
    QTest::newRow("dropped then accepted")
        << record(9487, 9, "one") + record(7, 0, QByteArray()) + textRecord("two") << 0 << 3
        << QStringList{"two"};
    QTest::newRow("in pieces") << textRecord("===== Demo Mode =====") << 3 << 1
                              << QStringList{"===== Demo Mode ====="};
}

void TestMessageRelay::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunk);
    QFETCH(int, acks);
    QFETCH(QStringList, texts);

    MessageRelay relay;
    const QString title = uniqueTitle("records");
    QVERIFY(relay.listen(title));
    QStringList received;
    connect(&relay, &MessageRelay::textReceived, &relay, [&](const QString &t) { received.append(t); });

    QLocalSocket client;
    client.connectToServer(MessageRelay::serverNameFor(title));
    QVERIFY(client.waitForConnected(2000));
    QByteArray answer;
    connect(&client, &QLocalSocket::readyRead, &client, [&] { answer += client.readAll(); });

    const int step = chunk > 0 ? chunk : int(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += step) {
        client.write(bytes.mid(i, step));
        client.flush();
        QTest::qWait(5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(answer.size(), acks, 3000);
    QCOMPARE(answer, QByteArray(acks, '\1'));

    // The connection is still in step: a good text after the others goes through.
    client.write(textRecord("after"));
    QTRY_COMPARE_WITH_TIMEOUT(answer.size(), acks + 1, 3000);
    QCOMPARE(received, texts + QStringList{"after"});
}

void TestMessageRelay::recordWithoutTerminatorDropsConnection()
{
    MessageRelay relay;
    const QString title = uniqueTitle("unterminated");
    QVERIFY(relay.listen(title));
    QSignalSpy texts(&relay, &MessageRelay::textReceived);

    QLocalSocket client;
    client.connectToServer(MessageRelay::serverNameFor(title));
    QVERIFY(client.waitForConnected(2000));
    QTest::ignoreMessage(QtWarningMsg, "Message relay: record without terminator, connection dropped");
    client.write(record(9487, 70000, QByteArray(70000, 'x')).chopped(1));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 3000);
    QCOMPARE(texts.size(), 0);
    // Other senders are still served.
    QLocalSocket second;
    second.connectToServer(MessageRelay::serverNameFor(title));
    QVERIFY(second.waitForConnected(2000));
    second.write(textRecord("still here"));
    QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 1, 3000);
}

void TestMessageRelay::recordsWaitWhileBoxIsOpen()
{
    // The shell's handler runs a modal box: a record that arrives meanwhile
    // waits for it instead of opening a box on top of the box.
    MessageRelay relay;
    const QString title = uniqueTitle("nested");
    QVERIFY(relay.listen(title));
    QStringList received;
    int depth = 0;
    int maxDepth = 0;
    connect(&relay, &MessageRelay::textReceived, &relay, [&](const QString &t) {
        received.append(t);
        maxDepth = qMax(maxDepth, ++depth);
        MessageRelay::showNotice(title, t);
        --depth;
    });

    QLocalSocket client;
    client.connectToServer(MessageRelay::serverNameFor(title));
    QVERIFY(client.waitForConnected(2000));
    QByteArray answer;
    connect(&client, &QLocalSocket::readyRead, &client, [&] { answer += client.readAll(); });

    QWidget *lastBox = nullptr;
    int ticks = 0;
    bool secondSent = false;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, &closer, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != lastBox) {
            lastBox = box;
            ticks = 0;
        }
        if (!secondSent) {
            client.write(textRecord("two"));
            client.flush();
            secondSent = true;
        }
        if (++ticks > 5)
            box->button(QMessageBox::Ok)->click();
    });
    closer.start();

    client.write(textRecord("one"));
    QVERIFY(client.waitForBytesWritten(2000));
    QTRY_COMPARE_WITH_TIMEOUT(answer.size(), 2, 5000);
    QCOMPARE(received, (QStringList{"one", "two"}));
    QCOMPARE(maxDepth, 1);
}

void TestMessageRelay::sameThreadDelivery()
{
    // The program relays its own notice to itself: the receiver's event loop
    // is the sender's thread, blocked in send().
    MessageRelay relay;
    const QString title = uniqueTitle("self");
    QVERIFY(relay.listen(title));
    bool inSend = false;
    QStringList seenInSend;
    connect(&relay, &MessageRelay::textReceived, &relay, [&](const QString &t) {
        if (inSend)
            seenInSend.append(t);
    });

    QElapsedTimer timer;
    timer.start();
    inSend = true;
    const bool sent = MessageRelay::send(title, QStringLiteral("===== Demo Mode ====="));
    inSend = false;
    QVERIFY(sent);
    QVERIFY2(timer.elapsed() < 1000, "send waited for an answer it could never get");
    QCOMPARE(seenInSend, QStringList{"===== Demo Mode ====="});

    // The acceptance rule holds on this path too: a NUL cuts the text short.
    QVERIFY(MessageRelay::send(title, QStringLiteral("cut") + QChar(0) + QStringLiteral("off")));
    inSend = true;
    QCOMPARE(seenInSend.size(), 1);
}

void TestMessageRelay::sameThreadDemoNotice()
{
    // The shell's use, end to end: the handler shows the modal box, whose
    // nested event loop runs inside send(); the user closes it.
    MessageRelay relay;
    const QString title = uniqueTitle("notice");
    QVERIFY(relay.listen(title));
    connect(&relay, &MessageRelay::textReceived, &relay,
            [&](const QString &t) { MessageRelay::showNotice(relay.title(), t); });

    QString caption, text;
    int boxes = 0;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, &closer, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        caption = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();

    QVERIFY(MessageRelay::send(title, QStringLiteral("===== Demo Mode =====")));
    closer.stop();
    QCOMPARE(boxes, 1);
    QCOMPARE(caption, title);
    QCOMPARE(text, QStringLiteral("===== Demo Mode ====="));
}

void TestMessageRelay::noReceiver_data()
{
    QTest::addColumn<bool>("listenFirst");
    QTest::newRow("never listened") << false;
    QTest::newRow("closed") << true;
}

void TestMessageRelay::noReceiver()
{
    QFETCH(bool, listenFirst);
    const QString title = uniqueTitle("nobody");
    MessageRelay relay;
    QSignalSpy texts(&relay, &MessageRelay::textReceived);
    if (listenFirst) {
        QVERIFY(relay.listen(title));
        relay.close();
        QVERIFY(!relay.isListening());
    }
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!MessageRelay::send(title, QStringLiteral("anyone?")));
    QVERIFY(timer.elapsed() < 2000);
    QCOMPARE(texts.size(), 0);
}

void TestMessageRelay::staleSocketFileReplaced()
{
    const QString title = uniqueTitle("stale");
    const QString name = MessageRelay::serverNameFor(title);
    const QString path = socketPath(name);
    QVERIFY(makeDeadSocket(path));
    {
        // The obstacle is real: a plain listen fails on it.
        QLocalServer plain;
        QVERIFY(!plain.listen(name));
        QCOMPARE(plain.serverError(), QAbstractSocket::AddressInUseError);
    }

    ThreadedReceiver receiver(title);
    QVERIFY(receiver.listening());
    QVERIFY(MessageRelay::send(title, QStringLiteral("after a crash")));
    QCOMPARE(receiver.received(), QStringList{"after a crash"});
    // Only the owner may connect.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFileDevice::Permissions());
}

void TestMessageRelay::liveReceiverNotTakenOver()
{
    const QString title = uniqueTitle("live");
    ThreadedReceiver first(title);
    QVERIFY(first.listening());

    MessageRelay second;
    QTest::ignoreMessage(QtWarningMsg, "Message relay: another program already receives texts for this title");
    QVERIFY(!second.listen(title));
    QVERIFY(!second.isListening());

    QVERIFY(MessageRelay::send(title, QStringLiteral("to the first")));
    QCOMPARE(first.received(), QStringList{"to the first"});
}

void TestMessageRelay::socketLivesInRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        QSKIP("XDG_RUNTIME_DIR is not set");
    const QString title = uniqueTitle("where");
    const QString name = MessageRelay::serverNameFor(title);
    QCOMPARE(QFileInfo(name).absolutePath(), QDir(runtime).absolutePath());
    QVERIFY(QFileInfo(name).fileName().startsWith(QLatin1String("r5conf-")));
    // Distinct titles, distinct addresses; the same title, the same address.
    QVERIFY(name != MessageRelay::serverNameFor(title + QLatin1Char(' ')));
    QCOMPARE(MessageRelay::serverNameFor(title), name);

    MessageRelay relay;
    QVERIFY(relay.listen(title));
    QVERIFY(QFileInfo::exists(name));
    relay.close();
    QVERIFY(!QFileInfo::exists(name));
}

void TestMessageRelay::notice()
{
    const std::unique_ptr<QMessageBox> box = MessageRelay::createNotice(QStringLiteral("R5 window"),
                                                                       QStringLiteral("===== Demo Mode ====="));
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("R5 window"));
    QCOMPARE(box->text(), QStringLiteral("===== Demo Mode ====="));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    box->show();
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->defaultButton(), nullptr);
    box->close();
}

QTEST_MAIN(TestMessageRelay)
#include "tst_message_relay.moc"
