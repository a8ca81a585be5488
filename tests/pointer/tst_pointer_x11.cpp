/*
 * Tests X11PointerSettings against a private Xvfb server started once in initTestCase. The test
 * keeps its own Xlib connection to set up the server's pointer acceleration ratio and threshold
 * before each case and to read them after, independent of the connection the backend opens. The
 * rows show that acceleration reads as on when the numerator exceeds the denominator, that turning
 * it off writes 1/1, and that the threshold is kept. The backend also refuses speed, wheel and
 * double-click writes here, and reports failure when no server answers at the display.
 */
#include "pointer_settings_x11.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <X11/Xlib.h>

// The X11 backend against a private Xvfb; the server's own pointer control is
// read and set directly through Xlib to prepare and check each case.
class PointerX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void serverDefaultReadsAsOn();
    void setAcceleration_data();
    void setAcceleration();
    void settingsWithoutAHomeFail();
    void missingDisplayIsAFailure();

private:
    // The three values that XGetPointerControl reports and XChangePointerControl sets:
    // acceleration as numerator/denominator, and the threshold.
    struct Control { int numerator, denominator, threshold; };
    Control control() const;
    void setControl(const Control &c) const;

    QProcess m_xvfb;
    QByteArray m_display;
    // Opened in initTestCase and closed in cleanupTestCase; it stays null if the server never
    // started.
    Display *m_dpy = nullptr;
};

void PointerX11Test::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is missing (package xvfb)");
    // Xvfb picks a free display itself and tells its number on stdout.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("320x240x24")});
    QVERIFY(m_xvfb.waitForStarted(5000));
    // Waits for the number or for the server to exit, so a server that dies at start fails within
    // 10 s instead of hanging.
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning, 10000);
    const QByteArray number = m_xvfb.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb gave no display number");
    // Xlib's form of a local display name, for example ":99" when Xvfb printed 99.
    m_display = ':' + number;
    m_dpy = XOpenDisplay(m_display.constData());
    QVERIFY(m_dpy);
}

void PointerX11Test::cleanupTestCase()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
    // A polite stop first; kill only if the server is still running after 5 s.
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished(2000);
        }
    }
}

PointerX11Test::Control PointerX11Test::control() const
{
    Control c{};
    // Fields are zero-initialised so a failed query leaves known values.
    XGetPointerControl(m_dpy, &c.numerator, &c.denominator, &c.threshold);
    return c;
}

void PointerX11Test::setControl(const Control &c) const
{
    // Both True flags apply the acceleration and the threshold. XSync waits until the server has
    // applied them, so the backend's own connection sees the new values.
    XChangePointerControl(m_dpy, True, True, c.numerator, c.denominator, c.threshold);
    XSync(m_dpy, False);
}

void PointerX11Test::serverDefaultReadsAsOn()
{
    const Control c = control();
    // The server's unmodified ratio must already count as acceleration on.
    QVERIFY(c.numerator > c.denominator);
    X11PointerSettings settings(m_display);
    bool ok = false;
    QVERIFY(settings.acceleration(&ok));
    QVERIFY(ok);
}

void PointerX11Test::setAcceleration_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("request");
    QTest::addColumn<int>("expectedNumerator");
    QTest::addColumn<int>("expectedDenominator");

    // A ratio above 1 counts as on and is kept when on is asked for (3/1). 1/1 turned on becomes
    // 2/1, the same ratio the server started with. Off always writes 1/1.
    QTest::newRow("2/1 off") << 2 << 1 << 4 << false << 1 << 1;
    QTest::newRow("1/1 on gives the server default") << 1 << 1 << 4 << true << 2 << 1;
    QTest::newRow("3/1 on is kept") << 3 << 1 << 6 << true << 3 << 1;
    QTest::newRow("5/2 off") << 5 << 2 << 9 << false << 1 << 1;
    QTest::newRow("1/1 off stays") << 1 << 1 << 6 << false << 1 << 1;
}

void PointerX11Test::setAcceleration()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, threshold);
    QFETCH(bool, request);
    QFETCH(int, expectedNumerator);
    QFETCH(int, expectedDenominator);

    setControl({numerator, denominator, threshold});
    X11PointerSettings settings(m_display);
    QVERIFY(settings.setAcceleration(request));

    const Control c = control();
    QCOMPARE(c.numerator, expectedNumerator);
    QCOMPARE(c.denominator, expectedDenominator);
    // The threshold passes through untouched in every row.
    QCOMPARE(c.threshold, threshold);
    bool ok = false;
    QCOMPARE(settings.acceleration(&ok), request);
    QVERIFY(ok);
}

void PointerX11Test::settingsWithoutAHomeFail()
{
    X11PointerSettings settings(m_display);
    // All three writes are expected to report failure for this backend in this setup.
    QVERIFY(!settings.setCursorSpeed(10));
    QVERIFY(!settings.setWheelScrollLines(3));
    QVERIFY(!settings.setDoubleClickTime(500));
}

void PointerX11Test::missingDisplayIsAFailure()
{
    // A display number far above any a test or a desktop takes: no server behind it.
    X11PointerSettings settings(QByteArray("unix:") + QByteArray::number(60000 + (QCoreApplication::applicationPid() % 1000)));
    bool ok = true;
    QVERIFY(!settings.acceleration(&ok));
    QVERIFY(!ok);
    QVERIFY(!settings.setAcceleration(true));
}

QTEST_GUILESS_MAIN(PointerX11Test)
#include "tst_pointer_x11.moc"
