// One exchange with a physical device at a time, across programs: an
// advisory lock (flock) on a file named from the device's identity in the
// user's runtime folder. The file holds the holder's program name and pid,
// so that a program that waits can say who has the device.
//
// Within one process the lock is re-entrant: a hold taken while the process
// already holds the device (an apply holding it while its Set tasks run
// their transfers on other threads) only counts; the in-process channel
// orders those exchanges among themselves.
#pragma once

#include <QString>

#include <functional>

class DeviceLock {
public:
    // How long a waiter waits before it says who holds the device.
    static constexpr int kNoticeAfterMs = 3000;

    // A hold ends when the object does. An empty identity holds nothing.
    class Hold {
    public:
        Hold() = default;
        ~Hold();
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

        bool held() const { return !m_identity.isEmpty(); }
        // Why the lock could not be taken (the exchange goes on unlocked).
        QString error() const { return m_error; }

    private:
        friend class DeviceLock;
        void release();
        QString m_identity;
        QString m_error;
    };

    // Blocks until this process holds the device.
    static Hold hold(const QString &identity);

    // The folder of the lock files: $XDG_RUNTIME_DIR/r5conf, else a private
    // (0700) folder in the user's cache folder. Empty with *error set when
    // neither can be made.
    static QString folder(QString *error);
    static QString filePath(const QString &identity, QString *error);
    // "r5ctl (pid 1234)": who holds the device now, empty when nobody does.
    static QString holder(const QString &identity);

    // Told once per wait that lasts longer than kNoticeAfterMs; the default
    // writes a warning to the log (standard error).
    static void setWaitNotice(std::function<void(const QString &message)> notice);
};
