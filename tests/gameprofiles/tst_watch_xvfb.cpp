// r5ctl watch end to end: a private Xvfb, this test in the window manager's
// place (it sets _NET_ACTIVE_WINDOW on the root window), and the mouse under
// r5-mockbed. Asserts which profiles were applied, in which order.
#include "shipped_data.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

class TestWatchXvfb : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QString m_displayName;
    Display *m_display = nullptr;

    QString modules() const { return m_dir.filePath("modules"); }

    int r5ctl(const QStringList &args)
    {
        QProcess process;
        process.start(R5_BIN_DIR "/r5ctl", QStringList{"--modules", modules()} + args);
        process.waitForFinished(60000);
        return process.exitCode();
    }

    Window makeWindow(const char *instance, const char *windowClass)
    {
        const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XClassHint hint{const_cast<char *>(instance), const_cast<char *>(windowClass)};
        XSetClassHint(m_display, window, &hint);
        const long pid = long(QCoreApplication::applicationPid());
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
        XMapWindow(m_display, window);
        XFlush(m_display);
        return window;
    }

    void focus(Window window)
    {
        const long id = long(window);
        XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW,
                        32, PropModeReplace, reinterpret_cast<const unsigned char *>(&id), 1);
        XFlush(m_display);
    }

    // The next switch line of the watcher: {profile, applied, window}.
    static QJsonObject nextSwitch(QProcess &watch)
    {
        while (!watch.canReadLine()) {
            if (!watch.waitForReadyRead(60000)) {
                qWarning().noquote() << "the watcher said:" << watch.readAllStandardError();
                return {};
            }
        }
        return QJsonDocument::fromJson(watch.readLine()).object();
    }

    // Empty when the watcher's next line applied `profile` for a window of `windowClass`.
    static QString nextSwitchMismatch(QProcess &watch, const QString &profile, const QString &windowClass)
    {
        const QJsonObject line = nextSwitch(watch);
        if (line["profile"].toString() == profile && line["window"].toObject()["class"].toString() == windowClass
            && line["applied"].toBool())
            return QString();
        return QStringLiteral("expected %1 applied for %2, the watcher said: %3")
            .arg(profile, windowClass, QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
    }

    // r5ctl watch --json under r5-mockbed (with `mockbedOptions`), past its first line.
    bool startWatch(QProcess &watch, const QStringList &mockbedOptions = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_displayName);
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        watch.setProcessEnvironment(env);
        watch.setReadChannel(QProcess::StandardOutput);
        watch.start(R5_BIN_DIR "/r5-mockbed",
                    mockbedOptions + QStringList{"--", R5_BIN_DIR "/r5ctl", "--modules", modules(), "--json", "watch"});
        if (!watch.waitForStarted() || !watch.waitForReadyRead(60000))
            return false;
        return QString::fromUtf8(watch.readLine()).startsWith("watching");
    }

    static bool stop(QProcess &watch)
    {
        watch.terminate();
        return watch.waitForFinished(30000) && watch.exitStatus() == QProcess::NormalExit && watch.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (!m_xvfb.waitForStarted(10000))
            QSKIP("no Xvfb");
        QVERIFY(m_xvfb.waitForReadyRead(20000));
        m_displayName = ":" + QString::fromLatin1(m_xvfb.readLine().trimmed());
        m_display = XOpenDisplay(m_displayName.toLatin1().constData());
        QVERIFY(m_display);
        copyShippedData(R5_SOURCE_MODULES, modules());
        for (const char *slot : {"1", "3"})
            QCOMPARE(r5ctl({"profile", "reset", slot}), 0);
        QCOMPARE(r5ctl({"rules", "add", "GameOne", "P03"}), 0);
        QCOMPARE(r5ctl({"rules", "default", "P01"}), 0);
    }

    void cleanupTestCase()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    void followsTheFocus()
    {
        const Window desktop = makeWindow("desktop", "Desktop");
        const Window game = makeWindow("gameone", "GameOne");
        const Window editor = makeWindow("editor", "Editor"); // no rule: the default, like the desktop
        focus(desktop);

        QProcess watch;
        QVERIFY(startWatch(watch));

        // The window focused at the start has its profile.
        QString mismatch = nextSwitchMismatch(watch, "P01", "Desktop");
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        // To the game and back at once (well within the settle time): the
        // focus did not stay, nothing is applied.
        focus(game);
        focus(desktop);
        // Another window whose profile the mouse holds already: nothing is sent.
        focus(editor);
        // So the next line is the next real switch, and the switches after
        // it come once each, in turn.
        const struct {
            Window window;
            QString profile, windowClass;
        } turns[] = {{game, "P03", "GameOne"}, {desktop, "P01", "Desktop"}, {game, "P03", "GameOne"}, {editor, "P01", "Editor"}};
        for (const auto &turn : turns) {
            focus(turn.window);
            mismatch = nextSwitchMismatch(watch, turn.profile, turn.windowClass);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }

        watch.terminate();
        QVERIFY(watch.waitForFinished(30000));
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
        // No switch after the last one: what is left is the closing summary.
        const QList<QByteArray> rest = watch.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(rest.size(), 1);
        const QJsonObject summary = QJsonDocument::fromJson(rest.first()).object();
        QCOMPARE(summary["command"].toString(), QStringLiteral("watch"));
        QVERIFY(summary["ok"].toBool());
    }

    void unplugDuringASwitch_data()
    {
        QTest::addColumn<bool>("focusMovesWhileAway");
        QTest::addColumn<QStringList>("failures");   // "profile class" of each switch that waits
        QTest::addColumn<QString>("appliedOnReturn"); // the same, for the switch when the mouse is back
        QTest::newRow("the game keeps the focus") << false << QStringList{"P03 GameOne"} << "P03 GameOne";
        QTest::newRow("the desktop takes it back") << true << QStringList{"P03 GameOne", "P01 Desktop"} << "P01 Desktop";
    }

    // The mouse leaves in the middle of a switch: the watcher says so in one
    // line, runs on, and when the mouse is back applies what the focused
    // window wants by then.
    void unplugDuringASwitch()
    {
        QFETCH(bool, focusMovesWhileAway);
        QFETCH(QStringList, failures);
        QFETCH(QString, appliedOnReturn);
        const Window desktop = makeWindow("desktop", "Desktop");
        const Window game = makeWindow("gameone", "GameOne");
        focus(desktop);

        // The payload writes of the start and the first switch; the one after
        // the next is in the middle of the switch to the game.
        const QString calibration = m_dir.filePath("calibration.log");
        {
            QProcess watch;
            QVERIFY(startWatch(watch, {"--command-log", calibration}));
            const QString mismatch = nextSwitchMismatch(watch, "P01", "Desktop");
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            QVERIFY(stop(watch));
        }
        QFile log(calibration);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const int writesBefore = QString::fromUtf8(log.readAll()).split('\n').count("write");
        QVERIFY(writesBefore > 0);

        const QString control = m_dir.filePath(QStringLiteral("control-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QProcess watch;
        QVERIFY(startWatch(watch, {"--fault", QStringLiteral("unplug-at-write=%1").arg(writesBefore + 2), "--control", control}));
        QString mismatch = nextSwitchMismatch(watch, "P01", "Desktop");
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        focus(game);
        for (const QString &failure : failures) {
            const QJsonObject line = nextSwitch(watch);
            const QString said = QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
            QCOMPARE(line["profile"].toString() + " " + line["window"].toObject()["class"].toString(), failure);
            QVERIFY2(!line["applied"].toBool(), qPrintable(said));
            QVERIFY2(!line["error"].toString().isEmpty(), qPrintable(said));
            if (focusMovesWhileAway && failure == failures.first())
                focus(desktop);
        }

        QFile fifo(control);
        QVERIFY(fifo.open(QIODevice::WriteOnly));
        fifo.write("replug 0\n");
        fifo.close();
        const QStringList back = appliedOnReturn.split(' ');
        mismatch = nextSwitchMismatch(watch, back[0], back[1]);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        // And it goes on following the focus.
        focus(focusMovesWhileAway ? game : desktop);
        mismatch = focusMovesWhileAway ? nextSwitchMismatch(watch, "P03", "GameOne") : nextSwitchMismatch(watch, "P01", "Desktop");
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        QVERIFY(stop(watch));
        // Each failure was said once, in its switch line: nothing on the error
        // stream beyond the mouse's absence while it was away.
        const QStringList errors = QString::fromUtf8(watch.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(errors.size() <= failures.size(), qPrintable(errors.join('\n')));
    }

    void noXServerIsExitCode3()
    {
        QProcess watch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":987");
        watch.setProcessEnvironment(env);
        watch.start(R5_BIN_DIR "/r5ctl", {"--modules", modules(), "--emulate", "watch"});
        QVERIFY(watch.waitForFinished(30000));
        QCOMPARE(watch.exitCode(), 3);
        QVERIFY(QString::fromUtf8(watch.readAllStandardError()).contains("XWayland"));
    }
};

QTEST_GUILESS_MAIN(TestWatchXvfb)
#include "tst_watch_xvfb.moc"
