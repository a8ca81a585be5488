/*
 * Exercises GnomePointerSettings against a real GSettings store. main re-runs the binary under
 * dbus-run-session with its own config and runtime folders, so writes reach a private dconf
 * database. Each check acts through the backend, then reads the key back with a separate gsettings
 * process through stored(), so a value passes only if it really persisted; store() seeds keys the
 * same way. initTestCase skips when a needed tool, bus, schema or persistent backend is absent,
 * and init resets the whole schema before every test so no row sees another's writes. The last
 * tests break the bus, the tool or the schema path to check failures and the choice of backend.
 */
#include "pointer_settings.h"
#include "pointer_settings_x11.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <unistd.h>
#include <vector>

// Runs inside a private session bus with a private dconf store (see main), so
// the settings written here are real, persist across processes, and vanish
// with the test.
class PointerGnomeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cursorSpeedRoundTrip_data();
    void cursorSpeedRoundTrip();
    void doubleClickRoundTrip_data();
    void doubleClickRoundTrip();
    void refusedValuesChangeNothing_data();
    void refusedValuesChangeNothing();
    void accelerationRoundTrip_data();
    void accelerationRoundTrip();
    void unreachableStoreIsAFailure();
    void stuckToolIsCutShort();
    void factoryFollowsTheDesktop();

private:
    // The store as an independent `gsettings` process sees it.
    QString stored(const QString &key, QString *err = nullptr) const;
    // Uses QVERIFY and QCOMPARE, which on failure return only from this helper; the failure is
    // still recorded, but the calling test goes on running.
    void store(const QString &key, const QString &value) const;

    // Absolute path found in initTestCase; both helpers start it directly.
    QString m_gsettings;
    // Holds paths that must not exist (a bus socket, a data folder) and the fake stuck tool; it is
    // deleted with the test object.
    QTemporaryDir m_scratch;
};

// Every gsettings call here names this schema, so the keys the tests read are the ones the backend
// writes.
static const QString kSchema = QString::fromLatin1(GnomePointerSettings::Schema);

// Returns gsettings' printed form of the value, trimmed, so strings come back quoted, for example
// 'flat'. If the process fails or times out, the result is empty and the error text goes to err
// when it is given.
QString PointerGnomeTest::stored(const QString &key, QString *err) const
{
    QProcess p;
    p.start(m_gsettings, {QStringLiteral("get"), kSchema, key});
    // The result of the wait is not checked here; a hung read shows up as an empty or wrong value
    // in the caller's comparison.
    p.waitForFinished(5000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void PointerGnomeTest::store(const QString &key, const QString &value) const
{
    QProcess p;
    p.start(m_gsettings, {QStringLiteral("set"), kSchema, key, value});
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
}

// The checks run in order from the cheapest to the costliest, and each missing piece skips the
// whole test case instead of failing it.
void PointerGnomeTest::initTestCase()
{
    m_gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (m_gsettings.isEmpty())
        QSKIP("gsettings is missing (package libglib2.0-bin)");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no session bus: dbus-run-session is missing (package dbus)");
    if (!GnomePointerSettings::isAvailable())
        QSKIP("the GNOME mouse schema is missing (package gsettings-desktop-schemas)");

    QProcess probe;
    // Written without store() because its stderr must be inspected: GLib warns there when it falls
    // back to the in-memory backend, which would make every round trip meaningless.
    probe.start(m_gsettings, {QStringLiteral("set"), kSchema, QStringLiteral("double-click"), QStringLiteral("401")});
    QVERIFY(probe.waitForFinished(5000));
    if (probe.readAllStandardError().contains("'memory' GSettings backend"))
        QSKIP("no persistent GSettings backend (package dconf-gsettings-backend)");
    // Reading 401 back from a second process proves the write persisted past the writer's exit.
    QCOMPARE(stored(QStringLiteral("double-click")), QStringLiteral("401"));
    QVERIFY(m_scratch.isValid());
}

// Clears every key in the schema to its default, so the tests below always start from a known
// state whatever order they run in.
void PointerGnomeTest::init()
{
    QProcess p;
    p.start(m_gsettings, {QStringLiteral("reset-recursively"), kSchema});
    QVERIFY(p.waitForFinished(5000));
    // A speed of 0.0 is the schema's default; seeing it confirms the reset reached the store.
    QCOMPARE(stored(QStringLiteral("speed")), QStringLiteral("0.0"));
}

// The rows fit GNOME speed = (system speed − 10) / 10, with system speed = 2 × index except index
// 0, which gives 1. For example, index 8 → 16 → 0.6, and index 0 → 1 → −0.9.
void PointerGnomeTest::cursorSpeedRoundTrip_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<double>("gnomeSpeed");

    QTest::newRow("index 0 → speed 1") << 0u << -0.9;
    QTest::newRow("index 1 → speed 2") << 1u << -0.8;
    QTest::newRow("index 5 → speed 10") << 5u << 0.0;
    QTest::newRow("index 8 → speed 16") << 8u << 0.6;
    QTest::newRow("index 10 → speed 20") << 10u << 1.0;
}

void PointerGnomeTest::cursorSpeedRoundTrip()
{
    QFETCH(uint, index);
    QFETCH(double, gnomeSpeed);

    // Start away from the target, so an ignored write cannot look right.
    store(QStringLiteral("speed"), gnomeSpeed > 0.5 ? QStringLiteral("-0.5") : QStringLiteral("0.7"));
    // A fresh backend per row, so nothing cached from an earlier row can affect the write.
    GnomePointerSettings settings;
    QVERIFY(applyCursorSpeedIndex(settings, index));
    bool ok = false;
    const double value = stored(QStringLiteral("speed")).toDouble(&ok);
    QVERIFY(ok);
    // Allows 1e-9 for float text round trips, and prints the stored value when the check fails.
    QVERIFY2(qAbs(value - gnomeSpeed) < 1e-9, qPrintable(QString::number(value)));
}

void PointerGnomeTest::doubleClickRoundTrip_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("ms");

    // The rows fit 900 − 70 × index milliseconds: index 5 → 900 − 350 = 550.
    QTest::newRow("index 0 → 900 ms") << 0u << "900";
    QTest::newRow("index 5 → 550 ms") << 5u << "550";
    QTest::newRow("index 10 → 200 ms") << 10u << "200";
}

void PointerGnomeTest::doubleClickRoundTrip()
{
    QFETCH(uint, index);
    QFETCH(QString, ms);

    GnomePointerSettings settings;
    QVERIFY(applyDoubleClickSpeedIndex(settings, index));
    QCOMPARE(stored(QStringLiteral("double-click")), ms);
}

// Covers values just outside the accepted ranges (speed below 1 or above 20, a click time of zero
// or below) and the wheel-lines call, which this backend refuses outright.
void PointerGnomeTest::refusedValuesChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("value");

    QTest::newRow("speed 0") << "speed" << 0;
    QTest::newRow("speed 21") << "speed" << 21;
    QTest::newRow("double-click 0 ms") << "double-click" << 0;
    QTest::newRow("double-click −50 ms") << "double-click" << -50;
    // GNOME keeps no scroll line count: nothing to write it to.
    QTest::newRow("wheel lines 3") << "lines" << 3;
}

void PointerGnomeTest::refusedValuesChangeNothing()
{
    QFETCH(QString, operation);
    QFETCH(int, value);

    // Known non-default values are seeded first, so any stray write, even one that restored a
    // default, would show up in the checks below.
    store(QStringLiteral("speed"), QStringLiteral("0.3"));
    store(QStringLiteral("double-click"), QStringLiteral("450"));
    GnomePointerSettings settings;
    bool result = true;
    if (operation == QLatin1String("speed"))
        result = settings.setCursorSpeed(value);
    else if (operation == QLatin1String("double-click"))
        result = settings.setDoubleClickTime(value);
    else
        result = settings.setWheelScrollLines(value);
    // The refusal must come back as false and leave both keys as seeded; the speed compares as a
    // double because gsettings prints it in its own float form.
    QVERIFY(!result);
    QCOMPARE(stored(QStringLiteral("speed")).toDouble(), 0.3);
    QCOMPARE(stored(QStringLiteral("double-click")), QStringLiteral("450"));
}

void PointerGnomeTest::accelerationRoundTrip_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QString>("expected");

    // Only 'flat' reads as acceleration off. Turning it on from 'flat' writes 'default', an
    // existing 'adaptive' is kept when on is asked for, and any profile becomes 'flat' when off is
    // asked for.
    QTest::newRow("default, off") << "'default'" << false << "'flat'";
    QTest::newRow("flat, on") << "'flat'" << true << "'default'";
    QTest::newRow("adaptive stays when on") << "'adaptive'" << true << "'adaptive'";
    QTest::newRow("adaptive, off") << "'adaptive'" << false << "'flat'";
    QTest::newRow("flat stays when off") << "'flat'" << false << "'flat'";
}

void PointerGnomeTest::accelerationRoundTrip()
{
    QFETCH(QString, initial);
    QFETCH(bool, request);
    QFETCH(QString, expected);

    store(QStringLiteral("accel-profile"), initial);
    GnomePointerSettings settings;
    bool ok = false;
    // Checks the read before the write, using the same rule: anything but 'flat' counts as on.
    QCOMPARE(settings.acceleration(&ok), initial != QLatin1String("'flat'"));
    QVERIFY(ok);

    QVERIFY(settings.setAcceleration(request));
    QCOMPARE(stored(QStringLiteral("accel-profile")), expected);
    ok = false;
    // Reads back through the same backend object after the write, which must agree with the
    // request.
    QCOMPARE(settings.acceleration(&ok), request);
    QVERIFY(ok);
}

// gsettings exits 0 even when dconf cannot take the write; that must not
// pass for success.
void PointerGnomeTest::unreachableStoreIsAFailure()
{
    // Seeds known values through the working bus before it is broken, so the checks at the end can
    // tell whether anything was written.
    store(QStringLiteral("speed"), QStringLiteral("0.3"));
    store(QStringLiteral("double-click"), QStringLiteral("450"));
    store(QStringLiteral("accel-profile"), QStringLiteral("'default'"));

    // Both variables are saved here and restored before any QVERIFY. A failing check returns at
    // once and would otherwise leave the process with a broken bus for the tests after it.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray display = qgetenv("DISPLAY");
    // Points the session bus at a socket path inside the scratch folder that was never created, so
    // every connection attempt fails.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_scratch.filePath(QStringLiteral("no-bus")).toLocal8Bit());
    qunsetenv("DISPLAY");

    GnomePointerSettings settings;
    QElapsedTimer timer;
    timer.start();
    const bool speed = settings.setCursorSpeed(15);
    const bool click = settings.setDoubleClickTime(300);
    const bool accel = settings.setAcceleration(false);
    // All three calls together must finish within the 20 s checked below.
    const qint64 elapsed = timer.elapsed();

    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);

    QVERIFY(!speed);
    QVERIFY(!click);
    QVERIFY(!accel);
    QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
    // These reads run over the restored bus and confirm the failed calls left the store untouched.
    QCOMPARE(stored(QStringLiteral("speed")).toDouble(), 0.3);
    QCOMPARE(stored(QStringLiteral("double-click")), QStringLiteral("450"));
    QCOMPARE(stored(QStringLiteral("accel-profile")), QStringLiteral("'default'"));
}

// Replaces gsettings with a script that sleeps 30 s, then checks that each call gives up after the
// 300 ms passed to the constructor and to isAvailable, and reports failure.
void PointerGnomeTest::stuckToolIsCutShort()
{
    const QString tool = m_scratch.filePath(QStringLiteral("stuck-gsettings"));
    QFile f(tool);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec sleep 30\n");
    f.close();
    // Only the owner needs to run the script; without the execute bit QProcess could not start it,
    // and the test would only measure a start failure, not a timeout.
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    GnomePointerSettings settings(tool, 300);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!GnomePointerSettings::isAvailable(tool, 300));
    QVERIFY(!settings.setCursorSpeed(10));
    bool ok = true;
    // The returned value is not checked; only ok matters, since a timed-out read has no value.
    settings.acceleration(&ok);
    QVERIFY(!ok);
    QVERIFY(!settings.setAcceleration(true));
    // Below one uncut call (the tool sleeps 30 s), far above four cut ones
    // however loaded the machine.
    QVERIFY2(timer.elapsed() < 25000, qPrintable(QString::number(timer.elapsed())));
}

// With the private bus and installed schema the factory must pick the GNOME backend. With the
// schema search paths emptied it must fall back to X11.
void PointerGnomeTest::factoryFollowsTheDesktop()
{
    QCOMPARE(createPointerSettings()->backendName(), QStringLiteral("gnome"));

    // Without the schema the desktop keeps none of these: plain X11 it is.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray schemaDir = qgetenv("GSETTINGS_SCHEMA_DIR");
    // A data folder that does not exist, and no schema override, leave GLib with no schema to
    // find.
    qputenv("XDG_DATA_DIRS", m_scratch.filePath(QStringLiteral("no-data")).toLocal8Bit());
    qunsetenv("GSETTINGS_SCHEMA_DIR");
    // The name is taken first and the environment restored before the comparison, so a failed
    // QCOMPARE cannot leave the schema paths broken.
    const QString fallback = createPointerSettings()->backendName();
    if (dataDirs.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", dataDirs);
    if (!schemaDir.isEmpty())
        qputenv("GSETTINGS_SCHEMA_DIR", schemaDir);
    QCOMPARE(fallback, QStringLiteral("x11"));
}

// Re-runs itself under dbus-run-session with a private settings store and
// runtime folder; where that tool is missing the tests above skip.
int main(int argc, char **argv)
{
    // Set only in the re-run child, so the child can tell that it is already inside the private
    // session and must not re-run again.
    const char *marker = "R5_POINTER_TEST_STORE";
    if (!std::getenv(marker)) {
        // mkdtemp replaces the trailing XXXXXX in place, so the template is copied into a
        // writable, NUL-terminated buffer.
        std::string base = QDir::tempPath().toStdString() + "/r5-pointer-XXXXXX";
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) {
            const std::string dir = buf.data();
            setenv(marker, dir.c_str(), 1);
            // dconf keeps its user database under XDG_CONFIG_HOME, so pointing it into the temp
            // folder keeps every write away from the user's real settings.
            setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
            const std::string runtime = dir + "/runtime";
            QDir().mkpath(QString::fromStdString(runtime));
            // The runtime folder must be private to the user (mode 0700) for the session services
            // that use it.
            QFile::setPermissions(QString::fromStdString(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // The argument list becomes: dbus-run-session -- <this program> <its arguments>,
            // ending in the null pointer that execvp needs.
            std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
            for (int i = 0; i < argc; ++i)
                args.push_back(argv[i]);
            args.push_back(nullptr);
            // On success this never returns; the child inherits the marker and the XDG variables
            // set above.
            execvp("dbus-run-session", args.data());
            // Reached only when execvp failed: the folder is removed because no child will use it.
            QDir(QString::fromStdString(dir)).removeRecursively();
        }
        // Without the private bus this run must not touch the caller's session, so the address is
        // cleared and initTestCase skips.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        PointerGnomeTest test;
        rc = QTest::qExec(&test, argc, argv);
    }
    // In the child the marker holds the store folder, so the process that ran the tests removes it
    // after they finish.
    if (const char *store = std::getenv(marker))
        QDir(QString::fromLocal8Bit(store)).removeRecursively();
    return rc;
}

#include "tst_pointer_gnome.moc"
