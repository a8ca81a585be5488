// The message relay: records over the local socket (from the wire up), the
// synchronous send, the same-thread case that the demo notice takes, the
// socket file that a crashed instance leaves behind, and local clients that
// flood, idle or find the receiver out of file descriptors.
#include "message_relay.h"
#include "notice_queue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <functional>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A send timeout that a sound send never comes near, however loaded the
// machine: one that waits it out is plainly told apart from one that does not.
constexpr int kUnreachedTimeoutMs = 120000;

QString uniqueTitle(const char *tag)
{
    static int counter = 0;
    // The pid, the tag and a counter that grows with each call make every title distinct, so rows
    // and concurrent test runs never share a socket.
    return QStringLiteral("relay test %1 %2 %3").arg(QCoreApplication::applicationPid()).arg(tag).arg(++counter);
}

// A record written out by hand: type and byte count little-endian, the
// bytes, a zero.
QByteArray record(quint32 type, quint32 byteCount, const QByteArray &bytes)
{
    // An eight-byte header holds the type at offset 0 and the byte count at offset 4, both
    // little-endian; the bytes and a zero follow. The count is passed separately so rows can give
    // one that does not match the bytes.
    QByteArray r(8, '\0');
    qToLittleEndian(type, r.data());
    qToLittleEndian(byteCount, r.data() + 4);
    return r + bytes + '\0';
}

QByteArray textRecord(const QString &text)
{
    // The count is the UTF-8 byte count, not the character count: a two-character Chinese text
    // counts 6.
    const QByteArray utf8 = text.toUtf8();
    return record(9487, quint32(utf8.size()), utf8);
}

// A relay that lives on its own thread, as a receiver in another program
// would: its handler takes a while, and send() must wait for it.
class ThreadedReceiver {
public:
    explicit ThreadedReceiver(const QString &title)
    {
        // The thread is started first, so the relay, once moved to it, handles its socket on that
        // thread.
        m_thread.start();
        m_relay = new MessageRelay;
        m_relay->moveToThread(&m_thread);
        // A direct connection runs the handler on the relay's thread. The 150 ms sleep makes a
        // send() that returned early visible, since the text would not yet be in m_received. The
        // mutex guards the list, which the test thread reads.
        QObject::connect(m_relay, &MessageRelay::textReceived, m_relay, [this](const QString &text) {
            QThread::msleep(150);
            QMutexLocker lock(&m_mutex);
            m_received.append(text);
        }, Qt::DirectConnection);
        // Blocking-queued, so listen() runs on the relay's thread and m_listening is set before
        // the constructor returns.
        QMetaObject::invokeMethod(m_relay, [this, title] { m_listening = m_relay->listen(title); },
                                  Qt::BlockingQueuedConnection);
    }
    ~ThreadedReceiver()
    {
        // The relay is deleted on its own thread before that thread's loop is stopped and joined.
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

// A socket file whose owner is gone: bound, never listened on, never removed.
bool makeDeadSocket(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // The folder is made owner-only because the relay refuses a folder open to others (see
    // socketFolder), so only the socket file stands in the way.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Paths that would fill sun_path are refused, so the zeroed address keeps a terminating NUL.
    if (size_t(p.size()) >= sizeof(address.sun_path))
        return false;
    memcpy(address.sun_path, p.constData(), size_t(p.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Closing without unlinking leaves a socket file that nobody listens on.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// A client that counts the answers to what it sent.
struct Client {
    explicit Client(const QString &title)
    {
        // Every byte read counts as one answer; the relay answers each record with a single byte.
        QObject::connect(&socket, &QLocalSocket::readyRead, &socket, [this] { acks += int(socket.readAll().size()); });
        socket.connectToServer(MessageRelay::serverNameFor(title));
    }
    QLocalSocket socket;
    int acks = 0;
};

// Sockets go to a temporary folder of the test's own, with no runtime
// folder, as on a system that sets no XDG_RUNTIME_DIR.
class TemporaryFolderOnly {
public:
    // Each variable is saved together with whether it was set, so the destructor can tell an unset
    // variable from an empty one and restore it exactly.
    TemporaryFolderOnly()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          m_tmp(qgetenv("TMPDIR")), m_hadTmp(qEnvironmentVariableIsSet("TMPDIR"))
    {
        // With XDG_RUNTIME_DIR unset and TMPDIR pointing at the test's own folder, socket folders
        // are created under that folder.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~TemporaryFolderOnly()
    {
        restore("XDG_RUNTIME_DIR", m_runtime, m_hadRuntime);
        restore("TMPDIR", m_tmp, m_hadTmp);
    }
    QString path() const { return m_dir.path(); }

private:
    static void restore(const char *name, const QByteArray &value, bool wasSet)
    {
        if (wasSet)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QTemporaryDir m_dir;
    QByteArray m_runtime;
    bool m_hadRuntime;
    QByteArray m_tmp;
    bool m_hadTmp;
};

// Notes the warnings of the code under test while they still reach the
// test's own message handling (QTest::ignoreMessage).
class WarningWatch {
public:
    explicit WarningWatch(const QString &pattern)
    {
        // The state is static because a Qt message handler is a plain function pointer, so only
        // one watch may exist at a time.
        s_pattern = pattern;
        s_seen = false;
        s_previous = qInstallMessageHandler(handler);
    }
    ~WarningWatch() { qInstallMessageHandler(s_previous); }
    static bool seen() { return s_seen; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.contains(s_pattern))
            s_seen = true;
        // Every message is passed on, so QTest::ignoreMessage and the test's own handling still
        // see it.
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QString s_pattern;
    static inline bool s_seen = false;
};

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
    void socketFolder_data();
    void socketFolder();
    void floodShowsOneBoxAtATime_data();
    void floodShowsOneBoxAtATime();
    void idleConnectionsAreClosed_data();
    void idleConnectionsAreClosed();
    void connectionsAreCapped();
    void acceptFailureListensAgain();
    void notice();
};

void TestMessageRelay::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("demo notice") << QStringLiteral("===== Demo Mode =====");
    QTest::newRow("non-ASCII") << QStringLiteral("演示模式 ►");
    // The empty text and the 20000-character text cover the size edges.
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
    // Each row gives the bytes to send, the size of the pieces they go in (0 for all at once), the
    // answers expected, the texts delivered and the raise requests.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("acks");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("raises");

    const QByteArray hanzi = QStringLiteral("演示").toUtf8(); // 2 characters, 6 bytes
    QTest::newRow("text") << record(9487, 5, "hello") << 0 << 1 << QStringList{"hello"} << 0;
    // Every record is answered, even a refused one: a count off by one, a character count, bytes
    // that are not UTF-8 and an unknown type each get one answer and deliver nothing.
    QTest::newRow("count one too many") << record(9487, 6, "hello") << 0 << 1 << QStringList{} << 0;
    QTest::newRow("count one too few") << record(9487, 4, "hello") << 0 << 1 << QStringList{} << 0;
    QTest::newRow("count is bytes") << record(9487, 6, hanzi) << 0 << 1 << QStringList{"演示"} << 0;
    QTest::newRow("count of characters") << record(9487, 2, hanzi) << 0 << 1 << QStringList{} << 0;
    QTest::newRow("not UTF-8") << record(9487, 2, "\xff\xfe") << 0 << 1 << QStringList{} << 0;
    QTest::newRow("another type") << record(1, 5, "hello") << 0 << 1 << QStringList{} << 0;
    // Only the little-endian type is recognised.
    QTest::newRow("type in the wrong byte order") << record(qToBigEndian(9487u), 5, "hello") << 0 << 1
                                                 << QStringList{} << 0;
    QTest::newRow("two records at once") << textRecord("one") + textRecord("two") << 0 << 2
                                        << QStringList{"one", "two"} << 0;
    // Three records give three answers; only the last one's text is delivered.
    QTest::newRow("dropped then accepted")
        << record(9487, 9, "one") + record(7, 0, QByteArray()) + textRecord("two") << 0 << 3
        << QStringList{"two"} << 0;
    // A record of type 9488 with no bytes asks for a raise and delivers no text.
    QTest::newRow("raise") << record(9488, 0, QByteArray()) << 0 << 1 << QStringList{} << 1;
    QTest::newRow("raise between texts") << textRecord("one") + record(9488, 0, QByteArray()) + textRecord("two") << 0
                                        << 3 << QStringList{"one", "two"} << 1;
    // Three-byte pieces split both the header and the text across writes, which the relay must
    // join.
    QTest::newRow("in pieces") << textRecord("===== Demo Mode =====") << 3 << 1
                              << QStringList{"===== Demo Mode ====="} << 0;
}

void TestMessageRelay::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunk);
    QFETCH(int, acks);
    QFETCH(QStringList, texts);
    QFETCH(int, raises);

    MessageRelay relay;
    const QString title = uniqueTitle("records");
    QVERIFY(relay.listen(title));
    QStringList received;
    connect(&relay, &MessageRelay::textReceived, &relay, [&](const QString &t) { received.append(t); });
    QSignalSpy raised(&relay, &MessageRelay::raiseRequested);

    QLocalSocket client;
    client.connectToServer(MessageRelay::serverNameFor(title));
    QVERIFY(client.waitForConnected(2000));
    QByteArray answer;
    connect(&client, &QLocalSocket::readyRead, &client, [&] { answer += client.readAll(); });

    // A chunk of 0 sends the whole byte array in one write.
    const int step = chunk > 0 ? chunk : int(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += step) {
        client.write(bytes.mid(i, step));
        client.flush();
        // The short wait lets each piece arrive on its own instead of merging with the next.
        QTest::qWait(5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(answer.size(), acks, 3000);
    // Each answer is the byte 1.
    QCOMPARE(answer, QByteArray(acks, '\1'));

    // The connection is still in step: a good text after the others goes through.
    client.write(textRecord("after"));
    QTRY_COMPARE_WITH_TIMEOUT(answer.size(), acks + 1, 3000);
    // The row's texts in order, then the good one: a refused record must not shift how the next
    // one is read.
    QCOMPARE(received, texts + QStringList{"after"});
    QCOMPARE(raised.size(), raises);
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
    // ignoreMessage also fails the test if this warning is never logged.
    QTest::ignoreMessage(QtWarningMsg, "Message relay: record without terminator, connection dropped");
    // A 70000-byte text whose final zero is cut off; the connection must end without any text
    // being delivered.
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
    // depth counts the handlers running at once; a maxDepth of 1 at the end shows the second text
    // was handled after the first box closed, not inside it.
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
    // Polls every 20 ms for a modal message box. On the first box it sends the second record, so
    // that record arrives while the box's nested loop runs. Each box is clicked closed after more
    // than five ticks, about 120 ms, which gives the second record time to arrive.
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
    // Two answers, one for each record.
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

    // The elapsed check tells a send that returned on delivery apart from one that waited out the
    // 120-second timeout.
    QElapsedTimer timer;
    timer.start();
    inSend = true;
    const bool sent = MessageRelay::send(title, QStringLiteral("===== Demo Mode ====="), kUnreachedTimeoutMs);
    inSend = false;
    QVERIFY(sent);
    QVERIFY2(timer.elapsed() < kUnreachedTimeoutMs / 2, "send waited for an answer it could never get");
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
    // The handler shows the notice under the relay's own title, which the caption check below
    // relies on.
    connect(&relay, &MessageRelay::textReceived, &relay,
            [&](const QString &t) { MessageRelay::showNotice(relay.title(), t); });

    QString caption, text;
    int boxes = 0;
    QTimer closer;
    closer.setInterval(20);
    // Each box found is read, counted and closed; exactly one must appear during send().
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
    // The closed row checks that close() leaves no receiver behind, not only that none was ever
    // started.
    if (listenFirst) {
        QVERIFY(relay.listen(title));
        relay.close();
        QVERIFY(!relay.isListening());
    }
    QElapsedTimer timer;
    timer.start();
    // send() must fail at once when nobody listens, well within the long timeout.
    QVERIFY(!MessageRelay::send(title, QStringLiteral("anyone?"), kUnreachedTimeoutMs));
    QVERIFY2(timer.elapsed() < kUnreachedTimeoutMs / 2, "send waited for a receiver that is not there");
    QCOMPARE(texts.size(), 0);
}

void TestMessageRelay::staleSocketFileReplaced()
{
    const QString title = uniqueTitle("stale");
    const QString name = MessageRelay::serverNameFor(title);
    // The server name is itself the path of the socket file.
    const QString path = name;
    QVERIFY(makeDeadSocket(path));
    {
        // The obstacle is real: a plain listen fails on it.
        QLocalServer plain;
        // A plain QLocalServer refuses the path with AddressInUseError, which shows the dead file
        // does block an ordinary listen.
        QVERIFY(!plain.listen(name));
        QCOMPARE(plain.serverError(), QAbstractSocket::AddressInUseError);
    }

    // The relay's own listen must succeed on the same title by replacing the dead file.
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
    // ignoreMessage also fails the test if this warning is not logged.
    QTest::ignoreMessage(QtWarningMsg, "Message relay: another program already receives texts for this title");
    // A second relay on a title that has a live receiver fails and stays not listening.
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
    // The socket sits directly in the runtime folder, and its name starts with r5conf-.
    QCOMPARE(QFileInfo(name).absolutePath(), QDir(runtime).absolutePath());
    QVERIFY(QFileInfo(name).fileName().startsWith(QLatin1String("r5conf-")));
    // Distinct titles, distinct addresses; the same title, the same address.
    QVERIFY(name != MessageRelay::serverNameFor(title + QLatin1Char(' ')));
    QCOMPARE(MessageRelay::serverNameFor(title), name);

    MessageRelay relay;
    QVERIFY(relay.listen(title));
    // The socket file exists only while the relay listens; close() removes it.
    QVERIFY(QFileInfo::exists(name));
    relay.close();
    QVERIFY(!QFileInfo::exists(name));
}

void TestMessageRelay::socketFolder_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("refusal");
    // Each row names an obstacle placed at the socket folder's path and the warning the relay must
    // give; both are empty for the row with no obstacle.
    QTest::newRow("none yet") << "" << "";
    QTest::newRow("another user's") << "foreign" << "belongs to another user";
    QTest::newRow("open to others") << "open" << "is open to other users";
    QTest::newRow("a link to a folder") << "link" << "is not a folder";
}

void TestMessageRelay::socketFolder()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, refusal);
    const TemporaryFolderOnly tmp;
    const QString title = uniqueTitle("folder");
    const QString name = MessageRelay::serverNameFor(title);
    const QString folder = QFileInfo(name).absolutePath();
    // Without a runtime folder, the socket folder is TMPDIR/r5conf-<uid>.
    QCOMPARE(folder, tmp.path() + "/r5conf-" + QString::number(::getuid()));
    const QByteArray path = QFile::encodeName(folder);
    if (obstacle == "foreign") {
        // Handing the folder to another user id needs root, so the row is skipped otherwise.
        if (::getuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QVERIFY(::mkdir(path, 0700) == 0);
        QVERIFY(::chown(path, 65534, 65534) == 0);
    } else if (obstacle == "open") {
        QVERIFY(::mkdir(path, 0700) == 0);
        // mkdir makes the folder owner-only; chmod then opens it to everyone.
        QVERIFY(::chmod(path, 0777) == 0);
    } else if (obstacle == "link") {
        QVERIFY(QDir().mkpath(tmp.path() + "/elsewhere"));
        QVERIFY(::chmod(QFile::encodeName(tmp.path() + "/elsewhere"), 0700) == 0);
        // A link to an owner-only folder: the target is acceptable, and only the link stands in
        // the way.
        QVERIFY(QFile::link(tmp.path() + "/elsewhere", folder));
    }

    MessageRelay relay;
    // On refusal, nothing is created at the socket path and send() finds no receiver.
    if (!refusal.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refusal));
        QVERIFY(!relay.listen(title));
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(!MessageRelay::send(title, QStringLiteral("to whom?")));
        return;
    }
    QVERIFY(relay.listen(title));
    struct stat status {};
    // lstat does not follow links, so this sees the folder itself: a real directory, owned by the
    // user, with mode 0700.
    QCOMPARE(::lstat(path, &status), 0);
    QVERIFY(S_ISDIR(status.st_mode));
    QCOMPARE(status.st_uid, ::getuid());
    QCOMPARE(status.st_mode & 0777, 0700u);
    QVERIFY(QFileInfo(name).exists());
}

void TestMessageRelay::floodShowsOneBoxAtATime_data()
{
    QTest::addColumn<int>("connections");
    QTest::addColumn<int>("recordsEach");
    // Either one connection sending 3000 records, or kMaxConnections connections of 375 records
    // each.
    QTest::newRow("one connection") << 1 << 3000;
    QTest::newRow("as many connections as are served") << MessageRelay::kMaxConnections << 375;
}

void TestMessageRelay::floodShowsOneBoxAtATime()
{
    // The shell's wiring: every accepted text goes to the queue, whose box
    // runs a nested event loop, as a modal box does.
    QFETCH(int, connections);
    QFETCH(int, recordsEach);
    const int total = connections * recordsEach;
    MessageRelay relay;
    const QString title = uniqueTitle("flood");
    QVERIFY(relay.listen(title));
    int received = 0;
    connect(&relay, &MessageRelay::textReceived, &relay, [&received] { ++received; });
    QStringList shown;
    int depth = 0;
    int maxDepth = 0;
    // The handler stands in for the modal box: a nested event loop that stays open until every
    // text has been received, or for 30 seconds, so the whole flood arrives while the first box is
    // showing.
    NoticeQueue notices([&](const QString &text) {
        shown.append(text);
        maxDepth = qMax(maxDepth, ++depth);
        // The box stays open until the whole flood has been received.
        QEventLoop box;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &box, [&] {
            if (received >= total)
                box.quit();
        });
        poll.start(5);
        QTimer::singleShot(30000, &box, &QEventLoop::quit);
        box.exec();
        --depth;
    });
    connect(&relay, &MessageRelay::textReceived, &notices, &NoticeQueue::post);

    // Exactly one dropping warning is allowed: ignoreMessage takes one occurrence, and
    // failOnWarning fails the test on any further one.
    QTest::ignoreMessage(QtWarningMsg, "Notices: too many texts at once, dropping the rest");
    QTest::failOnWarning(QRegularExpression("dropping"));
    std::vector<std::unique_ptr<Client>> clients;
    for (int c = 0; c < connections; ++c) {
        clients.push_back(std::make_unique<Client>(title));
        QByteArray flood;
        for (int r = 0; r < recordsEach; ++r)
            flood += textRecord(QStringLiteral("text %1.%2").arg(c).arg(r));
        clients.back()->socket.write(flood);
    }
    QTRY_COMPARE_WITH_TIMEOUT(received, total, 30000);
    // Waits until no box is open and at least one text has been shown.
    QTRY_VERIFY(depth == 0 && !shown.isEmpty());

    QCOMPARE(maxDepth, 1);
    // The first box plus what the queue held: between kMaxPending and kMaxPending + 1 texts are
    // shown, and the rest are dropped.
    QVERIFY2(shown.size() >= NoticeQueue::kMaxPending && shown.size() <= NoticeQueue::kMaxPending + 1,
             qPrintable(shown.join(", ")));
    // With one connection the order is kept, so the first box shows the first text.
    if (connections == 1)
        QCOMPARE(shown.first(), QStringLiteral("text 0.0"));
    // The queue takes texts again once the flood is over.
    QVERIFY(MessageRelay::send(title, QStringLiteral("after the flood")));
    QTRY_COMPARE(shown.last(), QStringLiteral("after the flood"));
}

void TestMessageRelay::idleConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Three ways to hold a connection without finishing a record: no bytes at all, three header
    // bytes, and a text missing its last four bytes.
    QTest::newRow("silent") << QByteArray();
    QTest::newRow("part of a header") << QByteArray("\x0f\x25\0", 3);
    QTest::newRow("text without its end") << textRecord("unfinished").chopped(4);
}

void TestMessageRelay::idleConnectionsAreClosed()
{
    QFETCH(QByteArray, bytes);
    MessageRelay relay;
    const QString title = uniqueTitle("idle");
    QVERIFY(relay.listen(title));
    QSignalSpy texts(&relay, &MessageRelay::textReceived);
    // A 50 ms idle limit closes the connection quickly; the default is restored before the next
    // client connects.
    relay.setIdleTimeout(50);

    Client idle(title);
    QVERIFY(idle.socket.waitForConnected(2000));
    idle.socket.write(bytes);
    QTRY_COMPARE_WITH_TIMEOUT(idle.socket.state(), QLocalSocket::UnconnectedState, 10000);
    QCOMPARE(texts.size(), 0);

    // The next sender is served as usual.
    relay.setIdleTimeout(MessageRelay::kDefaultIdleTimeoutMs);
    Client next(title);
    next.socket.write(textRecord("next"));
    QTRY_COMPARE(next.acks, 1);
    QCOMPARE(texts.size(), 1);
}

void TestMessageRelay::connectionsAreCapped()
{
    MessageRelay relay;
    const QString title = uniqueTitle("cap");
    QVERIFY(relay.listen(title));
    relay.setIdleTimeout(600000); // the silent ones must stay for this test
    std::vector<std::unique_ptr<Client>> silent;
    // Fills every place the relay serves with clients that send nothing.
    for (int i = 0; i < MessageRelay::kMaxConnections; ++i) {
        silent.push_back(std::make_unique<Client>(title));
        QVERIFY(silent.back()->socket.waitForConnected(2000));
    }
    Client waiting(title);
    waiting.socket.write(textRecord("behind the silent ones"));
    QVERIFY(waiting.socket.waitForBytesWritten(2000));
    // No answer after 300 ms shows that the extra client is kept waiting, not served.
    QTest::qWait(300);
    QCOMPARE(waiting.acks, 0);

    // A free place goes to the client that waited.
    silent.front()->socket.abort();
    QTRY_COMPARE(waiting.acks, 1);
}

void TestMessageRelay::acceptFailureListensAgain()
{
    MessageRelay relay;
    const QString title = uniqueTitle("no fds");
    QVERIFY(relay.listen(title));
    Client early(title);
    QVERIFY(early.socket.waitForConnected(2000));
    early.socket.write(textRecord("while out of descriptors"));
    QVERIFY(early.socket.waitForBytesWritten(2000));

    // No descriptor above the lowest free one: the receiver's accept fails.
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor, and closing it leaves it free again. All lower
    // descriptors are in use, so with the soft limit set to that number no new descriptor can be
    // opened, and the relay's accept of a new connection fails.
    const int lowestFree = ::dup(STDERR_FILENO);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    {
        // WarningWatch sees the warning, while ignoreMessage keeps it from counting against the
        // test.
        const WarningWatch watch(QStringLiteral("cannot accept a connection"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot accept a connection"));
        rlimit lowered = saved;
        lowered.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        const bool failed = QTest::qWaitFor([] { return WarningWatch::seen(); }, 10000);
        // The limit is restored before the check, so a failure does not leave the process short of
        // descriptors.
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        QVERIFY(failed);
    }

    // The waiting client is served, the socket is still there, and so are new ones.
    QTRY_COMPARE(early.acks, 1);
    // After the limit is lifted, the relay still listens and its socket file remains, and both the
    // early client and a new one are answered.
    QVERIFY(relay.isListening());
    QVERIFY(QFileInfo::exists(MessageRelay::serverNameFor(title)));
    Client late(title);
    late.socket.write(textRecord("later"));
    QTRY_COMPARE(late.acks, 1);
}

void TestMessageRelay::notice()
{
    // createNotice builds the box without showing it: no parent, a warning icon and a single Ok
    // button with no default button.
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
