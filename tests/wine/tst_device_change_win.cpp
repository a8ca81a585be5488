// The device-notification window under Wine: it is a hidden top-level
// window registered for HID device-interface notifications, and every
// WM_DEVICECHANGE that reaches it restarts the settle timer, so that a burst
// of arrivals and removals starts one settle period.
#include "device_notification_win.h"
#include "wine_check.h"

#include <dbt.h>

#include <vector>

namespace {

// Stands in for the shell's single-shot timer: counts how often it is
// (re)started and how many settle periods begin, i.e. starts while idle.
struct SettleTimer {
    int restarts = 0;
    int periods = 0;
    bool running = false;

    void restart()
    {
        periods += running ? 0 : 1;
        running = true;
        ++restarts;
    }
    void expire() { running = false; }
};

DEV_BROADCAST_DEVICEINTERFACE_W hidInterface()
{
    DEV_BROADCAST_DEVICEINTERFACE_W record = {};
    record.dbcc_size = sizeof(record);
    record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    return record;
}

struct Message {
    const char *name;
    UINT message;
    WPARAM event;
    bool isDeviceChange;
};

const std::vector<Message> kBurst = {
    {"interface arrival", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, true},
    {"interface removal", WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, true},
    {"device nodes changed", WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, true},
    {"arrival again", WM_DEVICECHANGE, DBT_DEVICEARRIVAL, true},
    {"a timer message", WM_TIMER, 1, false},
    {"an application message", WM_APP, 0, false},
};

void sendBurst(HWND window, SettleTimer &timer)
{
    for (const Message &m : kBurst) {
        const int before = timer.restarts;
        DEV_BROADCAST_DEVICEINTERFACE_W record = hidInterface();
        const LPARAM data = m.event == DBT_DEVNODES_CHANGED || m.message != WM_DEVICECHANGE
            ? 0
            : reinterpret_cast<LPARAM>(&record);
        SendMessageW(window, m.message, m.event, data);
        wine_check::equal(timer.restarts - before, m.isDeviceChange ? 1 : 0, m.name);
    }
}

} // namespace

int main()
{
    SettleTimer timer;
    DeviceNotificationWindow notifications([&timer] { timer.restart(); });
    std::string error;
    wine_check::isTrue(notifications.open(&error), "window opened and registered " + error);
    HWND window = notifications.window();
    wine_check::equal(GetAncestor(window, GA_PARENT), GetDesktopWindow(), "a top-level window");
    wine_check::isTrue(!IsWindowVisible(window), "never shown");

    sendBurst(window, timer);
    wine_check::equal(timer.periods, 1, "first burst: one settle period");
    timer.expire();
    sendBurst(window, timer);
    wine_check::equal(timer.periods, 2, "second burst: a second period");
    timer.expire();

    // Broadcasts reach top-level windows only.
    const int before = timer.restarts;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    wine_check::equal(timer.restarts - before, 1, "a broadcast device change arrives");

    notifications.close();
    wine_check::isTrue(!IsWindow(window), "closing destroys the window");
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    wine_check::equal(timer.restarts - before, 1, "nothing arrives once closed");
    wine_check::isTrue(notifications.open(&error), "opened again " + error);
    return wine_check::report();
}
