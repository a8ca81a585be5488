#include "device_notification_win.h"

#include <dbt.h>

namespace {

constexpr wchar_t kWindowClass[] = L"r5conf.DeviceNotification";

// GUID_DEVINTERFACE_HID, spelled out so that no import library is needed.
constexpr GUID kHidInterface = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

std::string systemError(const char *what)
{
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

} // namespace

DeviceNotificationWindow::DeviceNotificationWindow(std::function<void()> onDeviceChange)
    : m_onDeviceChange(std::move(onDeviceChange))
{
}

DeviceNotificationWindow::~DeviceNotificationWindow()
{
    close();
}

bool DeviceNotificationWindow::open(std::string *error)
{
    if (m_window)
        return true;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &windowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        if (error)
            *error = systemError("RegisterClassExW");
        return false;
    }
    // Never shown: WS_POPUP without WS_VISIBLE.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, module, this);
    if (!m_window) {
        if (error)
            *error = systemError("CreateWindowExW");
        return false;
    }
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterface;
    m_registration = RegisterDeviceNotificationW(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!m_registration) {
        if (error)
            *error = systemError("RegisterDeviceNotificationW");
        close();
        return false;
    }
    return true;
}

void DeviceNotificationWindow::close()
{
    if (m_registration)
        UnregisterDeviceNotification(m_registration);
    m_registration = nullptr;
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

bool DeviceNotificationWindow::filter(UINT message)
{
    if (message != WM_DEVICECHANGE)
        return false;
    if (m_onDeviceChange)
        m_onDeviceChange();
    return true;
}

LRESULT CALLBACK DeviceNotificationWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (auto *self = reinterpret_cast<DeviceNotificationWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        self->filter(message);
    }
    // WM_DEVICECHANGE answers TRUE by default, which grants any query.
    return DefWindowProcW(window, message, wParam, lParam);
}
