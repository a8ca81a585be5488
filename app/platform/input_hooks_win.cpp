#include "input_hooks_win.h"

namespace {

LowLevelInputHooks *g_installed = nullptr;

std::string systemError(const char *what, DWORD code)
{
    return std::string(what) + " failed (error " + std::to_string(code) + ")";
}

} // namespace

LowLevelInputHooks::LowLevelInputHooks(bool layoutFlag, InputHookSink &sink)
    : m_keys(layoutFlag), m_sink(sink)
{
}

LowLevelInputHooks::~LowLevelInputHooks()
{
    remove();
}

bool LowLevelInputHooks::install(std::string *error)
{
    remove();
    if (g_installed) {
        if (error)
            *error = "another capture is already installed";
        return false;
    }
    HMODULE module = GetModuleHandleW(nullptr);
    m_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &keyboardProc, module, 0);
    const DWORD keyboardError = m_keyboardHook ? 0 : GetLastError();
    m_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, &mouseProc, module, 0);
    const DWORD mouseError = m_mouseHook ? 0 : GetLastError();
    if (!isInstalled()) {
        if (error)
            *error = keyboardError ? systemError("SetWindowsHookExW(WH_KEYBOARD_LL)", keyboardError)
                                   : systemError("SetWindowsHookExW(WH_MOUSE_LL)", mouseError);
        // A half-installed pair would report keys without buttons: take out
        // the one that went in.
        remove();
        return false;
    }
    g_installed = this;
    return true;
}

void LowLevelInputHooks::remove()
{
    if (m_keyboardHook)
        UnhookWindowsHookEx(m_keyboardHook);
    if (m_mouseHook)
        UnhookWindowsHookEx(m_mouseHook);
    m_keyboardHook = nullptr;
    m_mouseHook = nullptr;
    if (g_installed == this)
        g_installed = nullptr;
}

LRESULT CALLBACK LowLevelInputHooks::keyboardProc(int code, WPARAM message, LPARAM data)
{
    // Any code but HC_ACTION must be passed on untouched; its record may not be valid.
    if (code == HC_ACTION && g_installed && data) {
        const auto *event = reinterpret_cast<const KBDLLHOOKSTRUCT *>(data);
        const bool isDown = WinKeyMap::isKeyDownMessage(std::uint32_t(message));
        // Windows sends the system-key messages while Alt is held; Wine sends
        // them too but never sets LLKHF_ALTDOWN.
        const bool altMessage = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
        const std::uint32_t flags = event->flags | (altMessage ? WinKeyMap::kAltDownFlag : 0u);
        const int usage = g_installed->m_keys.keyEvent(isDown, event->scanCode, flags);
        if (usage != 0)
            g_installed->m_sink.keyChanged(isDown, usage);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK LowLevelInputHooks::mouseProc(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION && g_installed && data) {
        bool isDown = false;
        const int button = WinKeyMap::mouseButton(std::uint32_t(message), &isDown);
        if (button != 0) {
            const auto *event = reinterpret_cast<const MSLLHOOKSTRUCT *>(data);
            g_installed->m_sink.buttonChanged(isDown, button, int(event->pt.x), int(event->pt.y));
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}
