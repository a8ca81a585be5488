// The low-level keyboard and mouse hooks of the global input capture, in
// plain Win32: the hook procedures translate each event through WinKeyMap
// and hand it to a sink. Free of Qt so that it is built and run under Wine.
#pragma once

#include "keymap_win.h"

#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

class InputHookSink {
public:
    virtual void keyChanged(bool isDown, int usage) = 0;
    virtual void buttonChanged(bool isDown, int code, int x, int y) = 0;

protected:
    ~InputHookSink() = default;
};

class LowLevelInputHooks {
public:
    // layoutFlag as for WinKeyMap. The sink must outlive the installed hooks.
    LowLevelInputHooks(bool layoutFlag, InputHookSink &sink);
    ~LowLevelInputHooks();
    LowLevelInputHooks(const LowLevelInputHooks &) = delete;
    LowLevelInputHooks &operator=(const LowLevelInputHooks &) = delete;

    // Installs both hooks on the calling thread, which must run a message
    // loop for them to be called. Low-level hooks carry no context, so only
    // one instance can be installed per process; false, with error set,
    // when another is or when the system refuses (nothing stays installed).
    bool install(std::string *error = nullptr);
    void remove();
    bool isInstalled() const { return m_keyboardHook && m_mouseHook; }

    // The hook procedures as the system calls them; they pass every event
    // on and never swallow one.
    static LRESULT CALLBACK keyboardProc(int code, WPARAM message, LPARAM data);
    static LRESULT CALLBACK mouseProc(int code, WPARAM message, LPARAM data);

private:
    WinKeyMap m_keys;
    InputHookSink &m_sink;
    HHOOK m_keyboardHook = nullptr;
    HHOOK m_mouseHook = nullptr;
};
