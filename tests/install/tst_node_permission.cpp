// A mouse that is plugged in but whose hidraw node the user may not open:
// the usual state of a fresh installation before its udev rule is loaded.
// The link must say why it failed, and the box must tell the user which rule
// to install and how to load it - the rule the package really installs.
//
// The nodes here are plain files behind a backend that opens them with
// open(2) as the hidraw backend does; hidapi itself cannot be pointed at a
// file. Root opens any file, so as root the checks run with the effective
// user switched to nobody.
#include "device_table.h"
#include "hid_thread.h"
#include "node_access.h"
#include "widget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Interfaces that exist as files; a failed open() is worded by the hidraw
// backend's own mapping.
class NodeFileBackend : public hid::Backend {
public:
    std::vector<hid::InterfaceInfo> nodes;

    std::vector<hid::InterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override
    {
        std::vector<hid::InterfaceInfo> found;
        for (const hid::InterfaceInfo &node : nodes)
            if ((!vendorId || node.vendorId == vendorId) && (!productId || node.productId == productId))
                found.push_back(node);
        return found;
    }

    std::unique_ptr<hid::Device> open(const std::string &path, std::string *error) override
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            if (error)
                *error = "opened " + path + ", which is no HID node";
            return nullptr;
        }
        if (error)
            *error = NodeAccess::openError(path, errno);
        return nullptr;
    }
};

struct NotDetected : LinkObserver {
    QStringList names, reasons;
    void deviceNotDetected(const QString &name, const QString &reason) override
    {
        names << name;
        reasons << reason;
    }
};

// Root reads and writes every file: act as nobody while the node is opened.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (::geteuid() == 0)
            m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    bool ok() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

} // namespace

class TestNodePermission : public QObject {
    Q_OBJECT

private slots:
    void unusableNodeIsExplained_data();
    void unusableNodeIsExplained();
};

void TestNodePermission::unusableNodeIsExplained_data()
{
    QTest::addColumn<bool>("nodeExists");
    QTest::addColumn<bool>("permissionProblem");
    QTest::newRow("node there, not openable") << true << true;
    QTest::newRow("node gone after enumeration") << false << false;
}

void TestNodePermission::unusableNodeIsExplained()
{
    QFETCH(bool, nodeExists);
    QFETCH(bool, permissionProblem);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const LinkSettings settings{{"Node Keyboard", "Node Mouse"}, {}};

    // The mouse row of the shipped table, its two interfaces as files.
    const QList<DeviceEntry> rows = DeviceTable::read(DeviceTable::resourcePath, settings.productNames);
    QVERIFY(rows.size() > 1);
    const DeviceEntry mouse = rows.at(1);
    NodeFileBackend backend;
    const QString commandNode = dir.filePath("hidraw3"), eventNode = dir.filePath("hidraw4");
    for (const auto &[path, page, usage] : {std::tuple{commandNode, mouse.usagePage, mouse.usage},
                                            std::tuple{eventNode, mouse.usagePage2, mouse.usage2}}) {
        if (nodeExists) {
            QFile node(path);
            QVERIFY(node.open(QIODevice::WriteOnly));
            node.close();
            QVERIFY(node.setPermissions({}));
        }
        hid::InterfaceInfo info;
        info.path = path.toStdString();
        info.vendorId = mouse.vid;
        info.productId = mouse.pid;
        info.usagePage = page;
        info.usage = usage;
        info.physicalDevice = "usb-1";
        backend.nodes.push_back(info);
    }

    Hid_Thread link(&backend);
    link.setSettingsSource([settings] { return settings; });
    NotDetected observer;
    link.setObserver(&observer);
    {
        AsOrdinaryUser user;
        if (!user.ok())
            QSKIP("running as root and cannot act as an ordinary user");
        link.checkDevice();
    }

    QVERIFY(!link.isConnected());
    QVERIFY(!link.isDemo());
    QCOMPARE(observer.names, QStringList{"Node Mouse"});
    const QString reason = link.lastOpenError();
    QCOMPARE(observer.reasons, QStringList{reason});
    QVERIFY2(reason.contains(commandNode), qPrintable(reason));
    QCOMPARE(reason.contains("permission denied"), permissionProblem);

    const QString text = Widget::notDetectedText(observer.names.value(0), observer.reasons.value(0));
    QVERIFY2(text.startsWith("Can not detect Node Mouse !"), qPrintable(text));
    // The advice names the rule where the package puts it, and how to load it.
    QCOMPARE(text.contains(QString::fromStdString(NodeAccess::udevRule())), permissionProblem);
    QCOMPARE(text.contains("udevadm control --reload"), permissionProblem);
    QCOMPARE(text.contains(commandNode), permissionProblem);
}

QTEST_GUILESS_MAIN(TestNodePermission)
#include "tst_node_permission.moc"
