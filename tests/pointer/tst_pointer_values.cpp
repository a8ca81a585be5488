/*
 * Checks the pure conversions from slider index to system value and the helpers that apply or read
 * settings and log failures, without touching any real desktop. RecordingSettings stands in for a
 * backend: it keeps the last value each setter received and answers success or failure as its
 * succeed flag says. captureMessage, installed by init and removed by cleanup, collects every
 * logged line into g_messages, so each test can compare the exact log a helper produced. Rows pass
 * the helper under test and the field to inspect as std::function values.
 */
#include "pointer_settings.h"
#include "pointer_settings_x11.h"

#include <QtTest>

#include <functional>

namespace {

// Records what reaches the system and answers as told.
class RecordingSettings : public PointerSettings
{
public:
    QString backendName() const override { return QStringLiteral("recording"); }
    bool setCursorSpeed(int v) override { speed = v; return succeed; }
    bool setWheelScrollLines(int v) override { lines = v; return succeed; }
    bool setDoubleClickTime(int v) override { ms = v; return succeed; }
    bool acceleration(bool *ok) const override
    {
        if (ok)
            *ok = succeed;
        return accel;
    }
    bool setAcceleration(bool on) override
    {
        if (succeed)
            accel = on;
        return succeed;
    }

    bool succeed = true;
    bool accel = true;
    // Set to −1 so a setter that was never called cannot match any expected value.
    int speed = -1, lines = -1, ms = -1;
};

// A global because a Qt message handler is a plain function with no place to hold state.
QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

} // namespace

class PointerValuesTest : public QObject
{
    Q_OBJECT

private slots:
    // Cleared and installed before every test so each compares only its own log lines. The
    // previous handler is kept and put back in cleanup.
    void init() { g_messages.clear(); m_previous = qInstallMessageHandler(captureMessage); }
    void cleanup() { qInstallMessageHandler(m_previous); }

    void indexToSystemValue_data();
    void indexToSystemValue();
    void gnomeSpeedScale_data();
    void gnomeSpeedScale();
    void applyPassesSystemValueAndLogsFailure_data();
    void applyPassesSystemValueAndLogsFailure();
    void accelerationHelpers_data();
    void accelerationHelpers();

private:
    QtMessageHandler m_previous = nullptr;
};

// The rows fit speed = 2 × index except index 0, which gives 1; lines = index + 1; and click = 900
// − 70 × index ms. Index 11 gives 22, 12 and 130: nothing clamps to the slider's range.
void PointerValuesTest::indexToSystemValue_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("doubleClickMs");

    QTest::newRow("0: slowest, one line, slowest click") << 0u << 1 << 1 << 900;
    QTest::newRow("1") << 1u << 2 << 2 << 830;
    QTest::newRow("2") << 2u << 4 << 3 << 760;
    QTest::newRow("5: middle") << 5u << 10 << 6 << 550;
    QTest::newRow("10: fastest") << 10u << 20 << 11 << 200;
    QTest::newRow("11: past the slider, same formula") << 11u << 22 << 12 << 130;
}

void PointerValuesTest::indexToSystemValue()
{
    QFETCH(uint, index);
    QFETCH(int, speed);
    QFETCH(int, lines);
    QFETCH(int, doubleClickMs);

    QCOMPARE(cursorSpeedForIndex(index), speed);
    QCOMPARE(wheelScrollLinesForIndex(index), lines);
    QCOMPARE(doubleClickTimeForIndex(index), doubleClickMs);
}

// The rows fit (system speed − 10) / 10, for example 4 → −0.6.
void PointerValuesTest::gnomeSpeedScale_data()
{
    QTest::addColumn<int>("systemSpeed");
    QTest::addColumn<double>("gnomeSpeed");

    QTest::newRow("1") << 1 << -0.9;
    QTest::newRow("4") << 4 << -0.6;
    QTest::newRow("10 is the desktop default") << 10 << 0.0;
    QTest::newRow("16") << 16 << 0.6;
    QTest::newRow("20 is the top of the scale") << 20 << 1.0;
}

void PointerValuesTest::gnomeSpeedScale()
{
    QFETCH(int, systemSpeed);
    QFETCH(double, gnomeSpeed);
    QVERIFY(qAbs(GnomePointerSettings::gnomeSpeedFromSystemSpeed(systemSpeed) - gnomeSpeed) < 1e-9);
}

using Apply = std::function<bool(PointerSettings &, uint)>;
using Recorded = std::function<int(const RecordingSettings &)>;
Q_DECLARE_METATYPE(Apply)
Q_DECLARE_METATYPE(Recorded)

void PointerValuesTest::applyPassesSystemValueAndLogsFailure_data()
{
    QTest::addColumn<Apply>("apply");
    QTest::addColumn<Recorded>("recorded");
    QTest::addColumn<uint>("index");
    QTest::addColumn<bool>("succeed");
    QTest::addColumn<int>("systemValue");
    QTest::addColumn<QStringList>("log");

    // Plain helper functions convert to Apply, so the rows call the real helpers.
    const Apply speed = applyCursorSpeedIndex;
    const Apply lines = applyVerticalScrollLinesIndex;
    const Apply click = applyDoubleClickSpeedIndex;
    const Recorded gotSpeed = [](const RecordingSettings &s) { return s.speed; };
    const Recorded gotLines = [](const RecordingSettings &s) { return s.lines; };
    const Recorded gotMs = [](const RecordingSettings &s) { return s.ms; };
    const QStringList quiet;

    QTest::newRow("speed 0 sets 1") << speed << gotSpeed << 0u << true << 1 << quiet;
    QTest::newRow("speed 10 sets 20") << speed << gotSpeed << 10u << true << 20 << quiet;
    // With the backend refusing, index 3 must still arrive as 6, and the helper must log exactly
    // the named failure line.
    QTest::newRow("speed refused") << speed << gotSpeed << 3u << false << 6 << QStringList{"setCursorSpeed Failed"};
    QTest::newRow("lines 0 sets 1") << lines << gotLines << 0u << true << 1 << quiet;
    QTest::newRow("lines refused") << lines << gotLines << 2u << false << 3 << QStringList{"setVerticalScrollLines Failed"};
    QTest::newRow("click 10 sets 200") << click << gotMs << 10u << true << 200 << quiet;
    QTest::newRow("click 0 sets 900") << click << gotMs << 0u << true << 900 << quiet;
    QTest::newRow("click refused") << click << gotMs << 4u << false << 620 << QStringList{"setDoubleClickSpeed Failed"};
}

void PointerValuesTest::applyPassesSystemValueAndLogsFailure()
{
    QFETCH(Apply, apply);
    QFETCH(Recorded, recorded);
    QFETCH(uint, index);
    QFETCH(bool, succeed);
    QFETCH(int, systemValue);
    QFETCH(QStringList, log);

    RecordingSettings settings;
    settings.succeed = succeed;
    QCOMPARE(apply(settings, index), succeed);
    QCOMPARE(recorded(settings), systemValue);
    // The whole log is compared, so a successful apply must log nothing at all.
    QCOMPARE(g_messages, log);
}

// Each row runs a read then a write; readResult and setResult are what the two helpers return, and
// log is everything they logged together.
void PointerValuesTest::accelerationHelpers_data()
{
    QTest::addColumn<bool>("succeed");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("request");
    QTest::addColumn<bool>("readResult");
    QTest::addColumn<bool>("setResult");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("on, switched off") << true << true << false << true << true << QStringList();
    QTest::newRow("off, switched on") << true << false << true << false << true << QStringList();
    // A failed read must not pass for "on" even when the value left behind says so.
    QTest::newRow("service down") << false << true << false << false << false
                                  << QStringList{"getAcceleration Failed", "setAcceleration Failed"};
}

void PointerValuesTest::accelerationHelpers()
{
    QFETCH(bool, succeed);
    QFETCH(bool, current);
    QFETCH(bool, request);
    QFETCH(bool, readResult);
    QFETCH(bool, setResult);
    QFETCH(QStringList, log);

    RecordingSettings settings;
    settings.succeed = succeed;
    settings.accel = current;
    // The read result must be false whenever the read fails, even though accel was left true.
    QCOMPARE(readAccelerationLogged(settings), readResult);
    QCOMPARE(applyAccelerationLogged(settings, request), setResult);
    // A failed write leaves the fake's value as it was, so the expected value is the request only
    // when succeed is true.
    QCOMPARE(settings.accel, succeed ? request : current);
    QCOMPARE(g_messages, log);
}

QTEST_GUILESS_MAIN(PointerValuesTest)
#include "tst_pointer_values.moc"
