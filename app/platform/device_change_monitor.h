// Device arrivals and removals. Plugging a device in or out produces a burst
// of notifications (one per interface, each seen more than once); the shell
// re-checks its device once the burst has settled: kSettleMs after the last
// notification.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

class DeviceChangeMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 2048;

    explicit DeviceChangeMonitor(QObject *parent = nullptr);
    ~DeviceChangeMonitor() override;

    // Starts listening to the system's notifications (hidraw nodes coming and
    // going on Linux, WM_DEVICECHANGE on Windows); false, with a warning,
    // when they cannot be had. notify() works either way.
    bool start();
    void stop();
    bool isWatching() const;

    // Whether a settle period is running.
    bool isSettling() const { return m_settleTimer.isActive(); }

public slots:
    // One notification: (re)starts the settle period.
    void notify();

signals:
    void changed();
    void settled();

private:
    void setUpTimer();

    struct Backend;
    std::unique_ptr<Backend> m_backend;
    QTimer m_settleTimer;
};
