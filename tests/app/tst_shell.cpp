/*
 * Tests the program shell around the window: the real r5conf binary started from another working
 * directory, a burst of device-change notices settling into one check, a missing device, demo
 * mode, the order in which the scene opens, and dragging the window by the scene. BoxCloser polls
 * for a modal message box, records its caption and text, and accepts it, so tests that raise boxes
 * never block. handshakes counts command exchanges in a wire trace; the device test clears the
 * trace after connecting so that every later exchange is a handshake. Most tests create a
 * ProgramFolder first and build a Widget over an emulated backend before calling Startup::run.
 */
#include "device_change_monitor.h"
#include "emulated_device.h"
#include "message_relay.h"
#include "myqquickview.h"
#include "notice_queue.h"
#include "program_folder.h"
#include "startup.h"
#include "ui_controler.h"
#include "widget.h"
#include "wire_exchanges.h"
#include "wire_trace.h"

#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Closes every message box that opens, remembering its caption and text.
struct BoxCloser : QObject {
    // One entry per accepted box: index 0 holds the caption and index 1 the text. Tests count
    // boxes through its size.
    QList<QStringList> seen;
    QTimer timer;
    BoxCloser()
    {
        // A box shown with exec() runs its own event loop, and timers still fire inside it, so a
        // box is closed within about 20 ms of opening.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            // When no box is open, activeModalWidget is null or some other widget, qobject_cast
            // gives null and the tick does nothing.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen << QStringList{box->windowTitle(), box->text()};
                box->accept();
            }
        });
        timer.start();
    }
};

// Command blocks sent: after connecting, every one is a handshake's.
size_t handshakes(const hid::WireTrace &trace)
{
    // The count is of the exchanges found in all entries recorded so far, so it grows only as new
    // command blocks are traced.
    return wire::exchanges(trace.entries(), nullptr).size();
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void startsFromAnotherFolder();
    void deviceChangesSettleIntoOneCheck();
    void missingDeviceShowsOneBoxAndNeverTheWindow();
    void demoModeShowsTheWindowAndTheNotice();
    void sceneStartsWithInitUiThenRun();
    void dragMovesTheWindow();
};

void TestShell::startsFromAnotherFolder()
{
    QProcess program;
    // The working directory is the temp folder and not the binary's folder, so a data path
    // resolved against the current directory shows up below as "Cannot open" on stderr.
    program.setWorkingDirectory(QDir::tempPath());
    // A window of another run on this machine would take the start over.
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runtime folder is private to this run and is removed when runtime goes out of scope.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    program.setProcessEnvironment(environment);
    // --quit-after makes the program end by itself, which lets waitForFinished return; 30 s bounds
    // the wait.
    program.start(QString(R5_BIN_DIR) + "/r5conf", {"--emulate", "--quit-after", "1500"});
    QVERIFY(program.waitForFinished(30000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(errors.contains("Device Connect"), qPrintable(errors));
    QVERIFY2(!errors.contains("Cannot open"), qPrintable(errors));
    // Fails only when stderr both names a QML module URL and contains "Error"; a warning that
    // mentions the URL without "Error" passes.
    QVERIFY2(!errors.contains("qrc:/modules/qml") || !errors.contains("Error"), qPrintable(errors));
}

void TestShell::deviceChangesSettleIntoOneCheck()
{
    ProgramFolder folder;
    // The trace is shared, so the test reads what the wrapped backend sent while the window uses
    // it.
    auto trace = std::make_shared<hid::WireTrace>();
    auto emulated = std::make_unique<emu::EmulatedBackend>();
    emulated->add(emu::mouseConfig());
    // backend is declared before window, so it outlives the Widget that holds its raw pointer.
    auto backend = hid::traced(std::move(emulated), trace);
    Widget window(backend.get());
    window.checkDevice();
    QVERIFY(window.hid().isConnected());
    // Clearing after the connect leaves a count of 0, so every later exchange comes from a device
    // check.
    trace->clear();
    // The test runs the settle period's clock: each period in progress is
    // stretched to an hour, so only the test ends the last one.
    auto *settleTimer = window.deviceChanges().findChild<QTimer *>(QStringLiteral("settleTimer"));
    QVERIFY(settleTimer);
    for (int i = 0; i < 3; ++i) {
        window.deviceChanges().notify();
        // Restarting with an hour overrides whatever interval notify() set, so processEvents can
        // run queued work without the period ever ending.
        settleTimer->start(3600 * 1000);
        QCoreApplication::processEvents();
    }
    // Three notices and no handshake: nothing is checked while a period is running.
    QCOMPARE(handshakes(*trace), size_t(0));
    settleTimer->stop();
    // Invoking timeout emits the signal once, as if the period had elapsed.
    QVERIFY(QMetaObject::invokeMethod(settleTimer, "timeout"));
    // The check may run asynchronously, so the count is polled for up to 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(handshakes(*trace), size_t(1), 30000);
    QCoreApplication::processEvents();
    // The extra processEvents shows that no second check was queued: three notices give exactly
    // one handshake.
    QCOMPARE(handshakes(*trace), size_t(1));
}

void TestShell::missingDeviceShowsOneBoxAndNeverTheWindow()
{
    ProgramFolder folder;
    emu::EmulatedBackend nothingAttached;
    Widget window(&nothingAttached);
    bool closeRequested = false;
    // Records any Close event reaching the window; returning false leaves the event to the window
    // as usual.
    struct CloseWatch : QObject {
        bool *seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close)
                *seen = true;
            return false;
        }
    } watch;
    watch.seen = &closeRequested;
    window.installEventFilter(&watch);
    BoxCloser boxes;
    // With nothing attached, run reports failure and asks the window to close.
    QVERIFY(!Startup::run(window));
    // The close arrives as an event after run returns, so it is polled.
    QTRY_VERIFY(closeRequested);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0][0], window.windowTitle());
    // A non-empty title keeps the caption comparison above from passing with two empty strings.
    QVERIFY(!window.windowTitle().isEmpty());
    // The system's own line first; what to check follows it.
    const QString firstLine = boxes.seen[0][1].section('\n', 0, 0);
    QVERIFY(firstLine.startsWith("Can not detect "));
    QVERIFY(firstLine.endsWith(" !"));
    QVERIFY(!window.isVisible());
    // watch is declared after window and destroyed before it, so its filter is detached here
    // first.
    window.removeEventFilter(&watch);
}

void TestShell::demoModeShowsTheWindowAndTheNotice()
{
    ProgramFolder folder;
    folder.setConfig("common/sCode1", "r-kestan");
    emu::EmulatedBackend nothingAttached;
    Widget window(&nothingAttached);
    // Wired as main() wires it.
    NoticeQueue notices([&window](const QString &text) { MessageRelay::showNotice(window.windowTitle(), text); });
    MessageRelay relay;
    QObject::connect(&relay, &MessageRelay::textReceived, &notices, &NoticeQueue::post);
    // The relay listens under the window title; each text it receives is posted to the queue.
    QVERIFY(relay.listen(window.windowTitle()));
    BoxCloser boxes;
    // With no device attached, this config value lets run succeed and puts the hid side in demo
    // mode.
    QVERIFY(Startup::run(window));
    QVERIFY(window.isVisible());
    QVERIFY(window.hid().isDemo());
    // The notice comes through the relay after run returns, so the box count is polled.
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0], (QStringList{window.windowTitle(), Startup::kDemoNotice}));
}

void TestShell::sceneStartsWithInitUiThenRun()
{
    ProgramFolder folder;
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    // The scene is loaded by the Widget's constructor, before run.
    QQuickItem *root = window.view()->rootObject();
    QVERIFY2(root, "the scene did not load");
    QCOMPARE(window.size(), QSize(1000, 600));
    // The root stays hidden until startup shows it.
    QVERIFY(!root->isVisible());
    QSignalSpy openingEnded(window.view(), &myQQuickView::openingEnded);
    bool openedWhenEnded = false;
    // The lambda captures the state at the moment openingEnded fires: the root must already be
    // visible with isOpened true.
    connect(window.view(), &myQQuickView::openingEnded, root,
            [&] { openedWhenEnded = root->isVisible() && root->property("isOpened").toBool(); });
    QVERIFY(Startup::run(window));
    // Neither has run yet: both are queued behind the caller.
    QVERIFY(!root->isVisible());
    QTRY_VERIFY(root->isVisible());
    // The opening ends exactly once; up to 30 s are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(openingEnded.count(), 1, 30000);
    QVERIFY(openedWhenEnded);
}

void TestShell::dragMovesTheWindow()
{
    ProgramFolder folder;
    emu::EmulatedBackend backend;
    backend.add(emu::mouseConfig());
    Widget window(&backend);
    QVERIFY(Startup::run(window));
    QTRY_VERIFY(window.view()->rootObject()->isVisible());
    QTest::qWait(100);
    // A press on an empty spot of the scene and a move drag the window.
    const QPoint start = window.pos();
    QWidget *view = window.view();
    // Press at (10, 10) in view coordinates.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // The move reports the left button as held, at (30, 25) with its global position: 20 right and
    // 15 down from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), view->mapToGlobal(QPointF(30, 25)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    // sendEvent delivers the move synchronously, so the window has already moved by (30-10, 25-10)
    // = (20, 15).
    QCOMPARE(window.pos() - start, QPoint(20, 15));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 25));
}

// QTEST_MAIN creates the QApplication that the widgets and message boxes need.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
