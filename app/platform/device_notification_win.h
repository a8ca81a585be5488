// Device arrivals and removals on Windows, in plain Win32: a hidden top-level
// window of its own, registered for HID device-interface notifications, whose
// window procedure passes every WM_DEVICECHANGE to a callback (the shell's
// settle timer). Top-level so that the system's broadcasts reach it too.
// Free of Qt so that it is built and run under Wine; the thread that opens it
// must run a message loop.
#pragma once

#include <functional>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

class DeviceNotificationWindow {
public:
    explicit DeviceNotificationWindow(std::function<void()> onDeviceChange);
    ~DeviceNotificationWindow();
    DeviceNotificationWindow(const DeviceNotificationWindow &) = delete;
    DeviceNotificationWindow &operator=(const DeviceNotificationWindow &) = delete;

    // Creates the window and registers it; false, with error set and nothing
    // left behind, when either fails.
    bool open(std::string *error = nullptr);
    void close();
    bool isOpen() const { return m_window != nullptr; }
    HWND window() const { return m_window; }

    // The filter: runs the callback for a device change. Never consumes a
    // message; returns whether it was one.
    bool filter(UINT message);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> m_onDeviceChange;
    HWND m_window = nullptr;
    HDEVNOTIFY m_registration = nullptr;
};
