// A device link wired to emulated devices through a traced seam: the test
// bench for everything that talks to a device. One sane setup (the R5 mouse
// attached, shipped device table, default secrecy code); a test changes one
// thing before connect().
#pragma once

#include "app_config.h"
#include "channel_on_progress.h"
#include "emulated_device.h"
#include "hid_thread.h"
#include "wire_exchanges.h"
#include "wire_trace.h"

#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <vector>

// The channel is the link's own business; tests that must hold it get at it here.
class BenchLink : public Hid_Thread {
public:
    using Hid_Thread::Hid_Thread;
    using DeviceLink::releaseChannel;
    using DeviceLink::tryTakeChannel;
};

struct NotDetected : LinkObserver {
    QStringList names, reasons;
    void deviceNotDetected(const QString &name, const QString &reason) override
    {
        names << name;
        reasons << reason;
    }
};

struct LinkBench {
    QTemporaryDir dir;
    std::shared_ptr<hid::WireTrace> trace = std::make_shared<hid::WireTrace>();
    emu::EmulatedBackend *emulator = nullptr;
    std::unique_ptr<hid::Backend> backend;
    std::unique_ptr<BenchLink> link;
    NotDetected notDetected;
    QString tablePath = DeviceTable::resourcePath;
    QString configPath;
    std::unique_ptr<AppConfig> config;

    explicit LinkBench(bool withMouse = true)
    {
        auto owned = std::make_unique<emu::EmulatedBackend>();
        emulator = owned.get();
        if (withMouse)
            emulator->add(emu::mouseConfig());
        backend = hid::traced(std::move(owned), trace);
        link = std::make_unique<BenchLink>(backend.get());
        link->setTrace(trace.get());
        link->setObserver(&notDetected);
        pollChannelOnProgress(*link);
        config = std::make_unique<AppConfig>(dir.path());
        configPath = config->livePath();
        setConfig("common/product_name", QStringList{"Test Keyboard", "Test Mouse"});
        link->setSettingsSource([this] { return LinkSettings{config->productNames(), config->secrecyCodes()}; });
    }
    ~LinkBench() { link.reset(); }

    emu::EmulatedDevice &mouse() { return emulator->device(0); }

    // Row 1 of the table describes the keyboard, so that the link talks to it.
    void useKeyboardTable()
    {
        const emu::DeviceConfig k = emu::keyboardConfig();
        auto hex = [](int v) { return QString::number(v, 16).rightJustified(4, '0'); };
        setTable({{"1/type", "0"}, {"1/pid", hex(k.productId)}, {"1/usagePage", hex(k.commandUsagePage)},
                  {"1/usage", hex(k.commandUsage)}, {"1/usagePage2", hex(k.eventUsagePage)},
                  {"1/usage2", hex(k.eventUsage)}, {"1/reportLength", QString::number(k.reportLength)}});
    }

    void setConfig(const QString &key, const QVariant &value)
    {
        QSettings config(configPath, QSettings::IniFormat);
        config.setValue(key, value);
    }

    // A device table of our own: the shipped one with changes.
    void setTable(const QMap<QString, QString> &changes)
    {
        tablePath = dir.filePath("DevInfo.ini");
        QFile::remove(tablePath);
        QFile::copy(DeviceTable::resourcePath, tablePath);
        QFile::setPermissions(tablePath, QFile::ReadOwner | QFile::WriteOwner);
        QSettings table(tablePath, QSettings::IniFormat);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                table.remove(it.key());
            else
                table.setValue(it.key(), it.value());
        }
    }

    void connect()
    {
        link->checkDevice(tablePath);
        trace->clear();
    }

    bool idle() { return link->waitForIdle(5000); }

    // Holds the channel as an exchange that never ends would: the polls of a
    // command's wait then pass at once, and it gives up without the clock.
    bool holdChannel()
    {
        link->setChannelPause([](int) {});
        return link->tryTakeChannel();
    }

    std::vector<hid::WireTrace::Entry> entries(hid::WireTrace::Op op) const
    {
        std::vector<hid::WireTrace::Entry> out;
        for (const auto &e : trace->entries())
            if (e.op == op)
                out.push_back(e);
        return out;
    }

    // Command blocks as the program built them, unscrambled with the link's code.
    std::vector<std::array<uint8_t, 8>> blocksSent() const
    {
        std::vector<std::array<uint8_t, 8>> blocks;
        for (const wire::Exchange &x : wire::exchanges(trace->entries(), link->isEncode() ? link->secrecyCode() : nullptr))
            blocks.push_back(x.block);
        return blocks;
    }

    // Every report written, report id and length as they went out.
    std::vector<std::vector<uint8_t>> reportsWritten() const
    {
        std::vector<std::vector<uint8_t>> reports;
        for (const auto &e : entries(hid::WireTrace::Op::Write))
            reports.push_back(e.bytes);
        return reports;
    }

    bool touchedSeam() const
    {
        for (const auto &e : trace->entries())
            if (e.op != hid::WireTrace::Op::Enumerate)
                return true;
        return false;
    }
};

inline std::array<uint8_t, 8> block(std::initializer_list<int> bytes)
{
    std::array<uint8_t, 8> b{};
    int i = 0;
    for (int v : bytes)
        b[size_t(i++)] = uint8_t(v);
    return b;
}
