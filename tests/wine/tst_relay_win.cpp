// The relay's WM_COPYDATA transport under Wine: a window bearing the
// program's title receives a text sent from another process, and records
// that break the rules are refused without a byte read past their bounds
// (the bytes sit at the end of a page followed by an inaccessible one, so a
// read beyond them ends the program).
#include "relay_copydata_win.h"
#include "wine_check.h"

#include <vector>

namespace {

const wchar_t kTitle[] = L"R5 设置";
const std::string kDemoNotice = "===== Demo Mode =====";
const std::string kChinese = "\xE6\x8C\x89\xE9\x94\xAE 1a"; // "按键 1a"

// Two pages, the second inaccessible; bytes are placed to end where it begins.
class GuardedBuffer {
public:
    // Commits two pages read-write, then makes the second no-access; place then puts bytes so that
    // they end exactly at the page boundary.
    GuardedBuffer()
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_pageSize = info.dwPageSize;
        m_base = static_cast<char *>(VirtualAlloc(nullptr, 2 * m_pageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(m_base + m_pageSize, m_pageSize, PAGE_NOACCESS, &old);
    }
    ~GuardedBuffer() { VirtualFree(m_base, 0, MEM_RELEASE); }

    char *place(const std::string &bytes)
    {
        // An empty string gives start == guard(), so an empty record points at the inaccessible
        // page itself and must be read as zero bytes.
        char *start = guard() - bytes.size();
        bytes.copy(start, bytes.size());
        return start;
    }
    char *guard() const { return m_base + m_pageSize; }

private:
    DWORD m_pageSize = 0;
    char *m_base = nullptr;
};

struct ReadCase {
    const char *name;
    ULONG_PTR type;
    std::string bytes; // what the buffer holds, right before the guard page
    // May differ from bytes.size(); "abc" plus a terminator is four bytes, so a count of 4096
    // reaches far into the guard page.
    DWORD cbData;
    bool accepted;
};

void checkReader()
{
    // Appending this string adds a real NUL byte, which a string literal would end at.
    const std::string zero(1, '\0');
    const std::vector<ReadCase> cases = {
        {"text without terminator, ending at the guard", 9487, kDemoNotice, DWORD(kDemoNotice.size()), true},
        {"UTF-8 text", 9487, kChinese, DWORD(kChinese.size()), true},
        {"empty text", 9487, "", 0, true},
        {"another type", 9488, kDemoNotice, DWORD(kDemoNotice.size()), false},
        {"terminator counted", 9487, kDemoNotice + zero, DWORD(kDemoNotice.size() + 1), false},
        {"count past the end of the buffer", 9487, "abc" + zero, 4096, false},
        {"count shorter than the text: only the counted bytes", 9487, kDemoNotice, 5, true},
        {"bytes that are not UTF-8", 9487, "a\xFF" "b", 3, false},
        {"cut four-byte sequence", 9487, "\xF0\x9F\x98", 3, false},
        {"encoded surrogate", 9487, "\xED\xA0\x80", 3, false},
        {"overlong slash", 9487, "\xC0\xAF", 2, false},
    };
    for (const ReadCase &c : cases) {
        // A fresh buffer for each case, so every case has its own guard page directly behind its
        // bytes.
        GuardedBuffer buffer;
        COPYDATASTRUCT record = {c.type, c.cbData, buffer.place(c.bytes)};
        std::string error;
        const std::optional<std::string> text = RelayCopyData::readText(record, &error);
        wine_check::equal(text.has_value(), c.accepted, c.name);
        wine_check::equal(error.empty(), c.accepted, std::string(c.name) + ": error text");
        // The expected text is the first cbData bytes; a count of 5 on the demo notice expects
        // just "=====".
        if (text && c.accepted)
            wine_check::equal(*text, c.bytes.substr(0, c.cbData), std::string(c.name) + ": text");
    }

    // Refused before a byte is read: both point right at the guard page.
    GuardedBuffer buffer;
    // The pointer sits on the guard page, so this can only pass if the count alone causes the
    // refusal.
    COPYDATASTRUCT tooLong = {9487, RelayCopyData::kMaxTextBytes + 1, buffer.guard()};
    wine_check::isTrue(!RelayCopyData::readText(tooLong), "longer than the relay accepts");
    COPYDATASTRUCT missing = {9487, 5, nullptr};
    wine_check::isTrue(!RelayCopyData::readText(missing), "no buffer");
}

struct Receiver {
    std::vector<std::string> texts;
    int refused = 0;
};

LRESULT CALLBACK receiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        // The pointer is stored only after the window exists, but WM_COPYDATA arrives only during
        // sendFromAnotherProcess, by which time it is set.
        auto *receiver = reinterpret_cast<Receiver *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto *record = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        if (const std::optional<std::string> text = RelayCopyData::readText(*record))
            receiver->texts.push_back(*text);
        else
            ++receiver->refused;
        // Returns 1 for refused records too, so the raw sender sees a nonzero reply and exits with
        // 0 even when its record is refused.
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs this program as the sender of text and serves the window meanwhile;
// returns the sender's exit status.
DWORD sendFromAnotherProcess(const std::string &mode)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The quoted path becomes argv[0] and the mode argv[1]; the mode is widened byte by byte,
    // which is enough for these ASCII modes.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + std::wstring(mode.begin(), mode.end());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return DWORD(-1);
    for (;;) {
        // WAIT_OBJECT_0 + 1 means input is waiting; process exit, the 30-second timeout and a
        // failure all end the loop.
        const DWORD woken = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        // The child's SendMessageW blocks until this thread handles it, and PeekMessageW is where
        // that cross-process message is delivered.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    DWORD status = DWORD(-1);
    // A child still running when the wait gave up reports STILL_ACTIVE, which is nonzero and so
    // fails the caller's check.
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

void checkWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &receiverProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"r5conf.RelayTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    Receiver receiver;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&receiver));

    wine_check::equal(sendFromAnotherProcess("--send-demo"), DWORD(0), "sender process found the window");
    wine_check::equal(sendFromAnotherProcess("--send-chinese"), DWORD(0), "second sender found the window");
    wine_check::equal(sendFromAnotherProcess("--send-counted-terminator"), DWORD(0), "raw sender found the window");
    // Three senders run, but only two of them deliver text; the third record is refused.
    wine_check::equal(receiver.texts.size(), std::size_t(2), "texts received across processes");
    if (receiver.texts.size() == 2) {
        wine_check::equal(receiver.texts[0], kDemoNotice, "demo notice");
        wine_check::equal(receiver.texts[1], kChinese, "UTF-8 text");
    }
    wine_check::equal(receiver.refused, 1, "a count including the terminator is refused");

    std::string error;
    // No window bears this title, so the send must fail within the one-second timeout and explain
    // why.
    wine_check::isTrue(!RelayCopyData::sendText(L"no such window title", kDemoNotice, 1000, &error),
                       "no window bears the title");
    wine_check::isTrue(!error.empty(), "failure says why");
    DestroyWindow(window);
}

int sender(const std::string &mode)
{
    if (mode == "--send-demo")
        return RelayCopyData::sendText(kTitle, kDemoNotice, 10000) ? 0 : 1;
    if (mode == "--send-chinese")
        return RelayCopyData::sendText(kTitle, kChinese, 10000) ? 0 : 1;
    // A record whose count includes the terminator, as a careless sender writes it.
    HWND window = FindWindowW(nullptr, kTitle);
    std::string bytes = kDemoNotice;
    // The count includes the NUL that std::string keeps after its data.
    COPYDATASTRUCT record = {RelayCopyData::kTextType, DWORD(bytes.size() + 1), bytes.data()};
    // Exits with 0 only if the window was found and SendMessageW returned nonzero.
    return window && SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Any argument selects sender mode, and an unrecognised one falls through to the raw-record
    // branch.
    if (argc > 1)
        return sender(argv[1]);
    checkReader();
    checkWindow();
    return wine_check::report();
}
