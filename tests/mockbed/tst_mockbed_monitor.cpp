// The connection monitor on the real hidraw path, in this process: hidapi's
// hidraw backend inside r5-mockbed's mocked kernel, the emulated firmware
// answering at the nodes. The monitor starts when the device is switched and
// reads the ready report from the event node.
#include "app_config.h"
#include "hid_thread.h"
#include "run_inside.h"
#include "wire_exchanges.h"
#include "wire_trace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Reads of the event node that brought the ready report.
int readyReportsOn(const hid::WireTrace &trace, const std::string &eventPath)
{
    int count = 0;
    for (const hid::WireTrace::Entry &e : trace.entries())
        count += wire::isReadyReport(e, eventPath);
    return count;
}

int firstCommandBlock(const hid::WireTrace &trace, const std::string &commandPath)
{
    const std::vector<hid::WireTrace::Entry> entries = trace.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].op == hid::WireTrace::Op::SendFeature && entries[i].path == commandPath)
            return int(i);
    }
    return -1;
}

} // namespace

class TestMockbedMonitor : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::shared_ptr<hid::WireTrace> m_trace = std::make_shared<hid::WireTrace>();
    std::unique_ptr<hid::Backend> m_backend;

    static void request(const QByteArray &line)
    {
        QFile control(qEnvironmentVariable("R5_MOCKBED_CONTROL"));
        QVERIFY(control.open(QIODevice::WriteOnly));
        control.write(line + '\n');
    }

    void connectTo(Hid_Thread &link)
    {
        link.setSettingsSource([this] {
            const AppConfig config(m_dir.path());
            return LinkSettings{config.productNames(), config.secrecyCodes()};
        });
        link.setTrace(m_trace.get());
        link.checkDevice();
        QVERIFY(link.isConnected());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        std::string error;
        std::unique_ptr<hid::Backend> hidapi = hid::createHidapiBackend(&error);
        QVERIFY2(hidapi, error.c_str());
        m_backend = hid::traced(std::move(hidapi), m_trace);
    }

    void readyReportArrivesOnTheEventNodeOnceTheMonitorRuns()
    {
        Hid_Thread link(m_backend.get());
        connectTo(link);
        // The mouse is the device at start: no switch, no monitor yet.
        QVERIFY(!link.isMonitorRunning());
        link.swichCurDevice(0);
        link.swichCurDevice(1);
        QVERIFY(link.isMonitorRunning());
        const std::string eventPath = link.devices().at(1).eventPath.toStdString();
        const std::string commandPath = link.devices().at(1).commandPath.toStdString();
        QCOMPARE(eventPath, std::string("/dev/hidraw1"));

        m_trace->clear();
        uchar stages[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        link.hid_11H_SetDPISet(4, stages);
        QVERIFY(link.waitForIdle(60000));
        // The ready report is the device's answer to the command block, read
        // by the monitor from the event node. The trace was empty before the
        // block went out; the two threads' entries may land in either order,
        // since the monitor's read can return before the send call does.
        QTRY_VERIFY_WITH_TIMEOUT(readyReportsOn(*m_trace, eventPath) >= 1, 30000);
        QVERIFY(firstCommandBlock(*m_trace, commandPath) >= 0);
        link.stopMonitor();
        QVERIFY(!link.isMonitorRunning());
    }

    // The mouse goes after its node opened, before the first call on it (the
    // node's first ioctl finds it gone): the open fails with the reason and
    // the program goes on. The request reaches the test bed in its own time;
    // the opens before it go through.
    void nodeThatFailsItsFirstCallAfterOpeningIsNotOpened()
    {
        Hid_Thread link(m_backend.get());
        connectTo(link);
        const DeviceInstance mouse = link.devices().at(1);
        request("fault unplug-at-ioctl=1 0");
        // Stops at the first failed open: the error says why that one failed.
        std::string error;
        QTRY_VERIFY_WITH_TIMEOUT(!error.empty() || !m_backend->open(mouse.commandPath.toStdString(), &error), 30000);
        QCOMPARE(QString::fromStdString(error), "cannot use " + mouse.commandPath + " as a HID device: No such device");
        request("replug 0");
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend->enumerate(0, 0).empty(), 30000);
    }

    // Runs last: the mouse stays unplugged.
    void monitorEndsWhenTheMouseIsUnplugged()
    {
        Hid_Thread link(m_backend.get());
        connectTo(link);
        link.swichCurDevice(0);
        link.swichCurDevice(1);
        QVERIFY(link.isMonitorRunning());
        request("unplug 0");
        QTRY_VERIFY_WITH_TIMEOUT(!link.isMonitorRunning(), 30000);
        // The row lost its event path: a later switch starts no monitor.
        QVERIFY(link.devices().at(1).eventPath.isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (!mockbed::runInside(R5_BIN_DIR "/r5-mockbed", argc, argv))
        return 127;
    QCoreApplication app(argc, argv);
    TestMockbedMonitor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mockbed_monitor.moc"
