#include "relay_copydata_win.h"

namespace {

void setError(std::string *error, const char *why)
{
    if (error)
        *error = why;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// A text that a decoder would have to repair is not the text that was sent.
bool isUtf8(const std::string &bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned min = 0;
        unsigned codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, min = 0x80, codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, min = 0x800, codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

std::optional<std::string> RelayCopyData::readText(const COPYDATASTRUCT &record, std::string *error)
{
    const char *why = nullptr;
    std::string text;
    if (record.dwData != kTextType)
        why = "not a text record";
    else if (record.cbData > kMaxTextBytes)
        why = "text longer than the relay accepts";
    else if (!record.lpData && record.cbData != 0)
        why = "record without its bytes";
    if (why) {
        setError(error, why);
        return std::nullopt;
    }
    // The sender counts the text without its terminator, and only cbData
    // bytes are copied into this process; the scan stops at the first zero
    // so that a count larger than the buffer is caught at the buffer's
    // terminator instead of read past it.
    const char *bytes = static_cast<const char *>(record.lpData);
    for (DWORD i = 0; i < record.cbData && !why; ++i) {
        if (bytes[i] == '\0')
            why = "byte count disagrees with the text";
        else
            text.push_back(bytes[i]);
    }
    if (!why && !isUtf8(text))
        why = "text is not UTF-8";
    if (why) {
        setError(error, why);
        return std::nullopt;
    }
    return text;
}

namespace {

bool sendRecord(const std::wstring &title, ULONG_PTR type, std::string bytes, unsigned timeoutMs, std::string *error)
{
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window || !IsWindow(window)) {
        setError(error, "no window bears the title");
        return false;
    }
    COPYDATASTRUCT record;
    record.dwData = type;
    record.cbData = DWORD(bytes.size());
    record.lpData = bytes.empty() ? nullptr : bytes.data(); // lpData is not const
    DWORD_PTR answer = 0;
    // Within the same thread the message is handled directly whatever the timeout.
    if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL,
                            timeoutMs, &answer) == 0) {
        setError(error, "the window did not answer in time");
        return false;
    }
    return true;
}

} // namespace

bool RelayCopyData::sendText(const std::wstring &title, const std::string &utf8, unsigned timeoutMs,
                             std::string *error)
{
    if (utf8.size() > kMaxTextBytes) {
        setError(error, "text longer than the relay accepts");
        return false;
    }
    return sendRecord(title, kTextType, utf8, timeoutMs, error);
}

bool RelayCopyData::sendRaise(const std::wstring &title, unsigned timeoutMs, std::string *error)
{
    return sendRecord(title, kRaiseType, {}, timeoutMs, error);
}
