// The low-level hooks under Wine: SendInput key and button events, injected
// from a second thread while the hooking thread runs its message loop, must
// arrive translated to keyboard usages and button codes, state changes only.
#include "input_hooks_win.h"
#include "wine_check.h"

#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// One recorded state change; key events leave x and y at zero, so an expected key entry written as
// {isDown, usage} matches only a recorded key event.
struct Event {
    bool isDown;
    int code;
    int x = 0;
    int y = 0;
    bool operator==(const Event &o) const { return isDown == o.isDown && code == o.code && x == o.x && y == o.y; }
};

// Lists are compared as text so a mismatch shows both whole sequences; codes print in lowercase
// hex and positions in decimal, for example {true, 0x04} prints " down 0x4@0,0" and an empty list
// prints "[ ]".
std::ostream &operator<<(std::ostream &out, const std::vector<Event> &events)
{
    out << '[';
    for (const Event &e : events)
        out << ' ' << (e.isDown ? "down " : "up ") << std::hex << "0x" << e.code << std::dec << '@' << e.x << ','
            << e.y;
    return out << " ]";
}

// The hook callbacks run on the hooking thread while take is called from the injector thread, so
// both sides go through the mutex.
class RecordingSink : public InputHookSink {
public:
    void keyChanged(bool isDown, int usage) override { add({isDown, usage}); }
    void buttonChanged(bool isDown, int code, int x, int y) override { add({isDown, code, x, y}); }

    // Moves the recorded events out under the lock, so each comparison is meant to see what
    // arrived since the previous take.
    std::vector<Event> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_events);
    }

private:
    void add(const Event &e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(e);
    }

    std::mutex m_mutex;
    std::vector<Event> m_events;
};

struct Key {
    WORD scanCode;
    bool extended;
    bool down;
};

// Builds one SendInput keyboard record: the scan code is always filled in, and the extended and
// key-up flags come straight from the Key.
INPUT keyInput(const Key &key)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = key.scanCode;
    // Wine knows Alt to be held (and sends the system-key messages) only from
    // the virtual key; every other key goes by its scan code alone.
    const bool leftAlt = key.scanCode == 0x38 && !key.extended;
    // Only non-extended 0x38 counts as left Alt; extended 0x38, the right Alt case, stays
    // scan-code only like every other key.
    input.ki.wVk = leftAlt ? VK_LMENU : 0;
    input.ki.dwFlags = (leftAlt ? 0u : KEYEVENTF_SCANCODE) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0u)
        | (key.down ? 0u : KEYEVENTF_KEYUP);
    return input;
}

// The move flag gets dx = 5 without MOUSEEVENTF_ABSOLUTE, so it is a relative move that takes the
// cursor away from kX, kY; the wheel amount travels in mouseData.
INPUT mouseInput(DWORD flags, DWORD wheel = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = wheel;
    if (flags & MOUSEEVENTF_MOVE)
        input.mi.dx = 5;
    return input;
}

// Keys are non-extended unless the second argument says otherwise.
Key down(WORD sc, bool extended = false) { return {sc, extended, true}; }
Key up(WORD sc, bool extended = false) { return {sc, extended, false}; }

struct KeyCase {
    const char *name;
    std::vector<Key> keys;
    std::vector<Event> expected;
};

// Each case ends with every key up again, so the next starts from a clear state.
const std::vector<KeyCase> kKeyCases = {
    {"letter A", {down(0x1E), up(0x1E)}, {{true, 0x04}, {false, 0x04}}},
    {"letter Z", {down(0x2C), up(0x2C)}, {{true, 0x1D}, {false, 0x1D}}},
    {"digit 1", {down(0x02), up(0x02)}, {{true, 0x1E}, {false, 0x1E}}},
    {"digit 0", {down(0x0B), up(0x0B)}, {{true, 0x27}, {false, 0x27}}},
    {"held key reported once", {down(0x1E), down(0x1E), down(0x1E), up(0x1E)}, {{true, 0x04}, {false, 0x04}}},
    {"left and right Control", {down(0x1D), down(0x1D, true), up(0x1D, true), up(0x1D)},
     {{true, 0xE0}, {true, 0xE4}, {false, 0xE4}, {false, 0xE0}}},
    {"left and right Shift", {down(0x2A), up(0x2A), down(0x36, true), up(0x36, true)},
     {{true, 0xE1}, {false, 0xE1}, {true, 0xE5}, {false, 0xE5}}},
    {"left and right Alt", {down(0x38), up(0x38), down(0x38, true), up(0x38, true)},
     {{true, 0xE2}, {false, 0xE2}, {true, 0xE6}, {false, 0xE6}}},
    {"left Windows key", {down(0x5B, true), up(0x5B, true)}, {{true, 0xE3}, {false, 0xE3}}},
    {"right Windows key has no row", {down(0x5C, true), up(0x5C, true)}, {}},
    {"Enter and keypad Enter", {down(0x1C), up(0x1C), down(0x1C, true), up(0x1C, true)},
     {{true, 0x28}, {false, 0x28}, {true, 0x58}, {false, 0x58}}},
    {"Print Screen", {down(0x37, true), up(0x37, true)}, {{true, 0x46}, {false, 0x46}}},
    {"keypad star", {down(0x37), up(0x37)}, {{true, 0x55}, {false, 0x55}}},
    {"Alt with Print Screen (SysRq)", {down(0x38), down(0x54), up(0x54), up(0x38)},
     {{true, 0xE2}, {true, 0x46}, {false, 0x46}, {false, 0xE2}}},
    {"Alt released before Print Screen", {down(0x38), down(0x54), up(0x38), up(0x54), down(0x37, true), up(0x37, true)},
     {{true, 0xE2}, {true, 0x46}, {false, 0xE2}, {false, 0x46}, {true, 0x46}, {false, 0x46}}},
    {"Pause", {down(0x45), up(0x45)}, {{true, 0x48}, {false, 0x48}}},
    {"Num Lock", {down(0x45, true), up(0x45, true)}, {{true, 0x53}, {false, 0x53}}},
    {"Control with Pause (Break)", {down(0x1D), down(0x46, true), up(0x46, true), up(0x1D)},
     {{true, 0xE0}, {true, 0x48}, {false, 0x48}, {false, 0xE0}}},
    {"Scroll Lock", {down(0x46), up(0x46)}, {{true, 0x47}, {false, 0x47}}},
    {"arrow up and keypad 8", {down(0x48, true), up(0x48, true), down(0x48), up(0x48)},
     {{true, 0x52}, {false, 0x52}, {true, 0x60}, {false, 0x60}}},
    {"Delete and keypad point", {down(0x53, true), up(0x53, true), down(0x53), up(0x53)},
     {{true, 0x4C}, {false, 0x4C}, {true, 0x63}, {false, 0x63}}},
    {"keypad slash and slash", {down(0x35, true), up(0x35, true), down(0x35), up(0x35)},
     {{true, 0x54}, {false, 0x54}, {true, 0x38}, {false, 0x38}}},
};

// The cursor is put here before the mouse cases, and every expected button event carries this
// position.
constexpr int kX = 120;
constexpr int kY = 80;

struct MouseCase {
    const char *name;
    std::vector<INPUT> inputs;
    std::vector<Event> expected;
};

std::vector<MouseCase> mouseCases()
{
    // Left, right and middle buttons are expected as codes 0xF0, 0xF1 and 0xF2; a double click
    // gives two separate down/up pairs and a wheel step gives nothing.
    return {
        {"left button", {mouseInput(MOUSEEVENTF_LEFTDOWN), mouseInput(MOUSEEVENTF_LEFTUP)},
         {{true, 0xF0, kX, kY}, {false, 0xF0, kX, kY}}},
        {"right button", {mouseInput(MOUSEEVENTF_RIGHTDOWN), mouseInput(MOUSEEVENTF_RIGHTUP)},
         {{true, 0xF1, kX, kY}, {false, 0xF1, kX, kY}}},
        {"middle button", {mouseInput(MOUSEEVENTF_MIDDLEDOWN), mouseInput(MOUSEEVENTF_MIDDLEUP)},
         {{true, 0xF2, kX, kY}, {false, 0xF2, kX, kY}}},
        {"double click is two pairs",
         {mouseInput(MOUSEEVENTF_LEFTDOWN), mouseInput(MOUSEEVENTF_LEFTUP), mouseInput(MOUSEEVENTF_LEFTDOWN),
          mouseInput(MOUSEEVENTF_LEFTUP)},
         {{true, 0xF0, kX, kY}, {false, 0xF0, kX, kY}, {true, 0xF0, kX, kY}, {false, 0xF0, kX, kY}}},
        {"wheel reports nothing", {mouseInput(MOUSEEVENTF_WHEEL, DWORD(WHEEL_DELTA))}, {}},
    };
}

// Returns once the hooking thread has handled everything sent before: its
// hook calls and this message come through the same queue of sent messages.
void syncWith(HWND hookThreadWindow)
{
    DWORD_PTR answer = 0;
    // The ten-second timeout keeps a stuck hooking thread from hanging the test; the comparison
    // that follows then reports whatever has been recorded so far.
    SendMessageTimeoutW(hookThreadWindow, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
}

// Takes the inputs by value so the brace lists in runCases can be passed directly; the whole case
// goes out in one SendInput call.
void injectAndCompare(RecordingSink &sink, HWND hookThreadWindow, std::vector<INPUT> inputs,
                      const std::vector<Event> &expected, const std::string &name)
{
    const UINT sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    // SendInput returns how many events it inserted, so any shortfall fails here before the events
    // are compared.
    wine_check::equal(sent, UINT(inputs.size()), name + ": SendInput");
    syncWith(hookThreadWindow);
    std::ostringstream want;
    want << expected;
    std::ostringstream got;
    got << sink.take();
    wine_check::equal(got.str(), want.str(), name);
}

void runCases(RecordingSink &sink, HWND hookThreadWindow)
{
    // Each key case ends with all keys released, so the cases can run back to back without state
    // carrying over.
    for (const KeyCase &c : kKeyCases) {
        std::vector<INPUT> inputs;
        for (const Key &key : c.keys)
            inputs.push_back(keyInput(key));
        injectAndCompare(sink, hookThreadWindow, inputs, c.expected, c.name);
    }

    // Set once, before the mouse cases; the button cases do not move the cursor, so every one of
    // them reports kX, kY.
    SetCursorPos(kX, kY);
    for (const MouseCase &c : mouseCases())
        injectAndCompare(sink, hookThreadWindow, c.inputs, c.expected, c.name);
    // Moving reports nothing either; its position would differ from the
    // others', so it runs last.
    injectAndCompare(sink, hookThreadWindow, {mouseInput(MOUSEEVENTF_MOVE)}, {}, "a move reports nothing");
}

// Calls the hook procedures directly on the main thread after the message loop has ended; a code
// other than HC_ACTION must produce no event.
void checkOtherHookCodesPassedOn(RecordingSink &sink)
{
    KBDLLHOOKSTRUCT key = {};
    // Scan code 0x1E with zero flags is expected to come out as "down 0x4", and the mouse point
    // 7,9 as "down 0xf0@7,9".
    key.scanCode = 0x1E;
    MSLLHOOKSTRUCT mouse = {};
    mouse.pt = {7, 9};
    // The HC_ACTION row shows that this very record is translated when its code allows.
    const struct {
        int code;
        const char *expected;
    } rows[] = {{-1, "[ ]"}, {3 /* HC_NOREMOVE */, "[ ]"}, {HC_ACTION, "[ down 0x4@0,0 down 0xf0@7,9 ]"}};
    for (const auto &row : rows) {
        LowLevelInputHooks::keyboardProc(row.code, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
        LowLevelInputHooks::mouseProc(row.code, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&mouse));
        std::ostringstream actual;
        actual << sink.take();
        wine_check::equal(actual.str(), std::string(row.expected), "hook code " + std::to_string(row.code));
    }
}

} // namespace

int main()
{
    RecordingSink sink;
    // Installing on this thread means the hook calls are delivered to this thread, which is why it
    // has to run the message loop below.
    LowLevelInputHooks hooks(false, sink);
    std::string error;
    wine_check::isTrue(hooks.install(&error), "hooks installed " + error);

    // A second object on the same sink must fail to install and fill in an error, while leaving
    // the first object installed.
    LowLevelInputHooks second(false, sink);
    wine_check::equal(second.install(&error), false, "a second capture is refused");
    wine_check::isTrue(!error.empty(), "refusal says why");
    wine_check::isTrue(hooks.isInstalled(), "the first stays installed");

    // A window of the hooking thread, only to learn when its queue has been worked off.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const DWORD hookThread = GetCurrentThreadId();
    // Input is injected from another thread because this thread must stay inside GetMessageW for
    // the low-level hook callbacks to run.
    std::thread injector([&] {
        runCases(sink, window);
        // WM_QUIT makes GetMessageW return 0, ending the loop only after every case has been
        // compared.
        PostThreadMessageW(hookThread, WM_QUIT, 0, 0);
    });
    MSG msg;
    // The > 0 test also leaves the loop if GetMessageW fails and returns -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The join comes before the direct hook calls, so only one thread uses the sink from then on.
    injector.join();
    checkOtherHookCodesPassedOn(sink);

    hooks.remove();
    wine_check::isTrue(!hooks.isInstalled(), "hooks removed");
    DestroyWindow(window);
    return wine_check::report();
}
