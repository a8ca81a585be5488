// The program in a Wayland session: a headless compositor with XWayland,
// started here with a private runtime folder. The compositor offers no seat,
// so keys on the Wayland side are delivered to the window as the platform
// delivers them (native scan code = evdev code + 8); on the X11 side they are
// injected into the X server with XTest, as a keyboard would type them.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kStartMs = 60000;
constexpr int kAnswerMs = 20000;
const QString kCaptureOff = QStringLiteral("Global key capture is off");

// A helper program started by the test, its stdout read line by line.
class Child {
public:
    Child(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(program, args);
    }
    ~Child()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    QProcess &process() { return m_process; }
    void send(const QByteArray &line) { m_process.write(line + '\n'); }

    // The next line of stdout starting with prefix; lines before it are
    // skipped. Empty when the program ended or nothing came in time.
    QString nextLine(const QString &prefix, int waitMs = kAnswerMs)
    {
        QDeadlineTimer deadline(waitMs);
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(200);
        }
    }
    QString errors()
    {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

private:
    QProcess m_process;
    QString m_errors;
};

// Windows come and go while the test walks the tree (the window manager's
// frames, Qt's short-lived helper windows): a query on one that just vanished
// fails with BadWindow, which only means "not this one".
int ignoreVanishedWindow(Display *, XErrorEvent *event)
{
    if (event->error_code != BadWindow)
        qWarning("X error %d on request %d", event->error_code, event->request_code);
    return 0;
}

// The viewable X window of a process (weston's window manager may frame it).
Window windowOfPid(Display *display, Window parent, qint64 pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0;
    Window up = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (pidAtom == None || !XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        XWindowAttributes attributes;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success && data && items == 1
            && *reinterpret_cast<unsigned long *>(data) == static_cast<unsigned long>(pid)
            && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (data)
            XFree(data);
        if (!found)
            found = windowOfPid(display, children[i], pid);
    }
    if (children)
        XFree(children);
    return found;
}

QPoint rootPosition(Display *display, Window window)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
}

} // namespace

class TestWaylandSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultIsAnX11Window();
    void x11DragAndKeysComeThroughTheXServer();
    void windowKeysReachAssignmentAndRecording_data();
    void windowKeysReachAssignmentAndRecording();
    void waylandDragIsHandedToCompositor();
    void startsWithoutGlobalCapture_data();
    void startsWithoutGlobalCapture();

private:
    QProcessEnvironment sessionEnvironment() const;
    Child *waylandClient();

    QTemporaryDir m_runtime;
    QProcess m_weston;
    QByteArray m_display;
    Display *m_x = nullptr;
    std::unique_ptr<Child> m_waylandClient;
};

void TestWaylandSession::initTestCase()
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        QSKIP("weston and Xwayland are not installed");
    QVERIFY(m_runtime.isValid());
    QVERIFY(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700) == 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    m_weston.setProcessEnvironment(env);
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    m_weston.start(weston, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
                            QStringLiteral("--socket=r5-session"), QStringLiteral("--idle-time=0")});
    QVERIFY2(m_weston.waitForStarted(), qPrintable(m_weston.errorString()));
    // The X display is whichever number was free; the log names it.
    const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
    QByteArray log;
    QDeadlineTimer deadline(kStartMs);
    while (m_display.isEmpty() && !deadline.hasExpired() && m_weston.state() == QProcess::Running) {
        m_weston.waitForReadyRead(200);
        log += m_weston.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(log));
        if (match.hasMatch())
            m_display = match.captured(1).toUtf8();
    }
    QVERIFY2(!m_display.isEmpty(), log.constData());

    m_x = XOpenDisplay(m_display.constData());
    QVERIFY2(m_x, "XWayland does not accept connections");
    XSetErrorHandler(ignoreVanishedWindow);
    int event = 0, error = 0, major = 0, minor = 0;
    QVERIFY(XTestQueryExtension(m_x, &event, &error, &major, &minor));
}

void TestWaylandSession::cleanupTestCase()
{
    m_waylandClient.reset();
    if (m_x)
        XCloseDisplay(m_x);
    if (m_weston.state() != QProcess::NotRunning) {
        m_weston.terminate();
        if (!m_weston.waitForFinished(5000))
            m_weston.kill();
        m_weston.waitForFinished(5000);
    }
}

QProcessEnvironment TestWaylandSession::sessionEnvironment() const
{
    // The desktop's own environment, not the offscreen one the tests run in.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QT_IM_MODULE"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("r5-session"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(m_display));
    return env;
}

Child *TestWaylandSession::waylandClient()
{
    if (!m_waylandClient) {
        QProcessEnvironment env = sessionEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        m_waylandClient = std::make_unique<Child>(QStringLiteral(R5_SESSION_CLIENT), QStringList(), env);
        if (m_waylandClient->nextLine(QStringLiteral("PLATFORM"), kStartMs) != QLatin1String("PLATFORM wayland")
            || m_waylandClient->nextLine(QStringLiteral("MAPPED"), kStartMs).isEmpty())
            qWarning().noquote() << m_waylandClient->errors();
    }
    return m_waylandClient.get();
}

void TestWaylandSession::defaultIsAnX11Window()
{
    Child program(QStringLiteral(R5_BIN_DIR "/r5conf"), {QStringLiteral("--emulate")}, sessionEnvironment());
    QTRY_VERIFY2_WITH_TIMEOUT(windowOfPid(m_x, DefaultRootWindow(m_x), program.pid()) != 0,
                              qPrintable(program.errors()), kStartMs);
}

void TestWaylandSession::x11DragAndKeysComeThroughTheXServer()
{
    Child client(QStringLiteral(R5_SESSION_CLIENT), {}, sessionEnvironment());
    QCOMPARE(client.nextLine(QStringLiteral("PLATFORM"), kStartMs), QStringLiteral("PLATFORM xcb"));
    QVERIFY2(!client.nextLine(QStringLiteral("MAPPED"), kStartMs).isEmpty(), qPrintable(client.errors()));
    Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = windowOfPid(m_x, DefaultRootWindow(m_x), client.pid())) != 0, kStartMs);

    // An empty spot of the scene, pressed and dragged by (20, 15). Where the
    // window lands is the window manager's call (weston's keeps X11 windows
    // where it put them); what the client asked for is its own position.
    client.send("pos");
    const QStringList before = client.nextLine(QStringLiteral("POS")).split(' ');
    QCOMPARE(before.size(), 3);
    const QPoint origin = rootPosition(m_x, window);
    const int screen = DefaultScreen(m_x);
    XTestFakeMotionEvent(m_x, screen, origin.x() + 10, origin.y() + 10, CurrentTime);
    XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
    XTestFakeMotionEvent(m_x, screen, origin.x() + 30, origin.y() + 25, CurrentTime);
    XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
    XSync(m_x, False);
    const QString expected =
        QStringLiteral("POS %1 %2").arg(before[1].toInt() + 20).arg(before[2].toInt() + 15);
    QString now;
    QTRY_COMPARE_WITH_TIMEOUT((client.send("pos"), now = client.nextLine(QStringLiteral("POS"))), expected,
                              kAnswerMs);

    constexpr unsigned kKeycodeA = 38; // evdev KEY_A + 8
    XTestFakeKeyEvent(m_x, kKeycodeA, True, CurrentTime);
    XTestFakeKeyEvent(m_x, kKeycodeA, False, CurrentTime);
    XSync(m_x, False);
    QCOMPARE(client.nextLine(QStringLiteral("KEY")), QStringLiteral("KEY 1 4"));
    QCOMPARE(client.nextLine(QStringLiteral("KEY")), QStringLiteral("KEY 0 4"));
}

void TestWaylandSession::windowKeysReachAssignmentAndRecording_data()
{
    QTest::addColumn<int>("evdevCode");
    QTest::addColumn<int>("usage");
    QTest::addColumn<QString>("name"); // as the macro records it
    QTest::newRow("A") << 30 << 0x04 << QStringLiteral("A");
    QTest::newRow("Z") << 44 << 0x1D << QStringLiteral("Z");
    QTest::newRow("1") << 2 << 0x1E << QStringLiteral("1");
    QTest::newRow("0") << 11 << 0x27 << QStringLiteral("0");
    QTest::newRow("left control") << 29 << 0xE0 << QStringLiteral("L Ctrl");
    QTest::newRow("right control") << 97 << 0xE4 << QStringLiteral("R Ctrl");
    QTest::newRow("left shift") << 42 << 0xE1 << QStringLiteral("L Shift");
    QTest::newRow("right shift") << 54 << 0xE5 << QStringLiteral("R Shift");
    QTest::newRow("left alt") << 56 << 0xE2 << QStringLiteral("L Alt");
    QTest::newRow("right alt") << 100 << 0xE6 << QStringLiteral("R Alt");
    QTest::newRow("keypad enter") << 96 << 0x58 << QStringLiteral("KP Enter");
    QTest::newRow("keypad 7") << 71 << 0x5F << QStringLiteral("KP 7");
    QTest::newRow("F1") << 59 << 0x3A << QStringLiteral("F1");
    QTest::newRow("F12") << 88 << 0x45 << QStringLiteral("F12");
}

void TestWaylandSession::windowKeysReachAssignmentAndRecording()
{
    QFETCH(int, evdevCode);
    QFETCH(int, usage);
    QFETCH(QString, name);
    Child *client = waylandClient();
    const QByteArray scanCode = QByteArray::number(evdevCode + 8);
    for (const bool down : {true, false}) {
        client->send("key " + scanCode + (down ? " 1" : " 0"));
        QCOMPARE(client->nextLine(QStringLiteral("KEY")), QStringLiteral("KEY %1 %2").arg(down).arg(usage));
        const QString tag = down ? QStringLiteral("[按下]") : QStringLiteral("[松开]");
        // The tag keeps the blanks that part it from the value in the macro text.
        QCOMPARE(client->nextLine(QStringLiteral("STEP")).simplified(), QStringLiteral("STEP %1 %2").arg(tag, name));
    }
}

void TestWaylandSession::waylandDragIsHandedToCompositor()
{
    Child *client = waylandClient();
    client->send("pos");
    const QString before = client->nextLine(QStringLiteral("POS"));
    QVERIFY(!before.isEmpty());
    client->send("drag");
    QVERIFY(!client->nextLine(QStringLiteral("DRAGGED")).isEmpty());
    client->send("pos");
    // The client cannot place itself; the move was asked of the compositor,
    // which has no pointer to move it with here.
    QCOMPARE(client->nextLine(QStringLiteral("POS")), before);
    QTRY_VERIFY(client->errors().contains(QLatin1String("The compositor refused to move the window")));
}

void TestWaylandSession::startsWithoutGlobalCapture_data()
{
    QTest::addColumn<bool>("xServer");
    QTest::addColumn<QString>("platform");
    QTest::newRow("no X server") << false << QString();
    QTest::newRow("wayland chosen by the user") << true << QStringLiteral("wayland");
}

void TestWaylandSession::startsWithoutGlobalCapture()
{
    QFETCH(bool, xServer);
    QFETCH(QString, platform);
    QProcessEnvironment env = sessionEnvironment();
    if (!xServer)
        env.remove(QStringLiteral("DISPLAY"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The compositor offers no seat: the scene's text fields must not take
    // the program down while it loads.
    Child program(QStringLiteral(R5_BIN_DIR "/r5conf"), {QStringLiteral("--emulate"), QStringLiteral("--quit-after"),
                                                          QStringLiteral("2000")},
                  env);
    QVERIFY(program.process().waitForFinished(kStartMs));
    const QString errors = program.errors();
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QVERIFY2(errors.contains(QLatin1String("Device Connect")), qPrintable(errors));
    QCOMPARE(errors.count(kCaptureOff), 1);
    QVERIFY2(errors.contains(QLatin1String("Input methods are off")), qPrintable(errors));
}

QTEST_MAIN(TestWaylandSession)
#include "tst_wayland_session.moc"
