// The relay's WM_COPYDATA transport in plain Win32: reading a received
// record within its bounds and sending a text to the window found by title.
// Free of Qt so that it is built and run under Wine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace RelayCopyData {

constexpr ULONG_PTR kTextType = 9487;
// A record without bytes asking the window to come to the front.
constexpr ULONG_PTR kRaiseType = 9488;
// Longest text accepted; a longer record is refused before any byte is read.
constexpr DWORD kMaxTextBytes = 64 * 1024;

// The UTF-8 text of a received record, or nothing (with error set) when it
// is refused: another type, a missing buffer, a byte count beyond
// kMaxTextBytes, a terminator inside the counted bytes (the count disagrees
// with the text), or bytes that are not UTF-8. Only the text's own bytes
// are read: never a byte past cbData, nor past a terminator within it.
std::optional<std::string> readText(const COPYDATASTRUCT &record, std::string *error = nullptr);

// Sends utf8 to the top-level window titled title and returns once that
// window has handled it, or after timeoutMs; false (with error set) when
// there is no such window or it did not answer in time.
bool sendText(const std::wstring &title, const std::string &utf8, unsigned timeoutMs,
              std::string *error = nullptr);
// Sends a kRaiseType record the same way.
bool sendRaise(const std::wstring &title, unsigned timeoutMs, std::string *error = nullptr);

} // namespace RelayCopyData
