#include "keymap_win.h"

#include <iterator>

namespace {

struct ScanRow {
    std::uint8_t scanCode;
    bool extended;
    std::uint8_t virtualKey;
};

// Scan code (set 1, as the low-level hook reports it) to virtual key. The
// keypad Enter goes to the otherwise unused virtual key 0x0E so that it can
// get its own usage; the right Windows key (5C extended) has no row and is
// never reported.
constexpr ScanRow kScanRows[] = {
    {0x01, false, 0x1B}, {0x02, false, 0x31}, {0x03, false, 0x32}, {0x04, false, 0x33},
    {0x05, false, 0x34}, {0x06, false, 0x35}, {0x07, false, 0x36}, {0x08, false, 0x37},
    {0x09, false, 0x38}, {0x0A, false, 0x39}, {0x0B, false, 0x30}, {0x0C, false, 0xBD},
    {0x0D, false, 0xBB}, {0x0E, false, 0x08}, {0x0F, false, 0x09}, {0x10, false, 0x51},
    {0x11, false, 0x57}, {0x12, false, 0x45}, {0x13, false, 0x52}, {0x14, false, 0x54},
    {0x15, false, 0x59}, {0x16, false, 0x55}, {0x17, false, 0x49}, {0x18, false, 0x4F},
    {0x19, false, 0x50}, {0x1A, false, 0xDB}, {0x1B, false, 0xDD}, {0x1C, false, 0x0D},
    {0x1C, true, 0x0E},  {0x1D, false, 0xA2}, {0x1D, true, 0xA3},  {0x1E, false, 0x41},
    {0x1F, false, 0x53}, {0x20, false, 0x44}, {0x21, false, 0x46}, {0x22, false, 0x47},
    {0x23, false, 0x48}, {0x24, false, 0x4A}, {0x25, false, 0x4B}, {0x26, false, 0x4C},
    {0x27, false, 0xBA}, {0x28, false, 0xDE}, {0x29, false, 0xC0}, {0x2A, false, 0xA0},
    {0x2B, false, 0xDC}, {0x2C, false, 0x5A}, {0x2D, false, 0x58}, {0x2E, false, 0x43},
    {0x2F, false, 0x56}, {0x30, false, 0x42}, {0x31, false, 0x4E}, {0x32, false, 0x4D},
    {0x33, false, 0xBC}, {0x34, false, 0xBE}, {0x35, false, 0xBF}, {0x35, true, 0x6F},
    {0x36, true, 0xA1},  {0x37, false, 0x6A}, {0x37, true, 0x2C},  {0x38, false, 0xA4},
    {0x38, true, 0xA5},  {0x39, false, 0x20}, {0x3A, false, 0x14}, {0x3B, false, 0x70},
    {0x3C, false, 0x71}, {0x3D, false, 0x72}, {0x3E, false, 0x73}, {0x3F, false, 0x74},
    {0x40, false, 0x75}, {0x41, false, 0x76}, {0x42, false, 0x77}, {0x43, false, 0x78},
    {0x44, false, 0x79}, {0x45, false, 0x13}, {0x45, true, 0x90},  {0x46, false, 0x91},
    {0x47, false, 0x67}, {0x47, true, 0x24},  {0x48, false, 0x68}, {0x48, true, 0x26},
    {0x49, false, 0x69}, {0x49, true, 0x21},  {0x4A, false, 0x6D}, {0x4B, false, 0x64},
    {0x4B, true, 0x25},  {0x4C, false, 0x65}, {0x4D, false, 0x66}, {0x4D, true, 0x27},
    {0x4E, false, 0x6B}, {0x4F, false, 0x61}, {0x4F, true, 0x23},  {0x50, false, 0x62},
    {0x50, true, 0x28},  {0x51, false, 0x63}, {0x51, true, 0x22},  {0x52, false, 0x60},
    {0x52, true, 0x2D},  {0x53, false, 0x6E}, {0x53, true, 0x2E},  {0x56, false, 0xE2},
    {0x57, false, 0x7A}, {0x58, false, 0x7B}, {0x5B, true, 0x5B},  {0x5D, true, 0x5D},
    {0x6E, false, 0x86},
};
static_assert(std::size(kScanRows) == 105);

struct UsageRow {
    std::uint8_t virtualKey;
    std::uint8_t usage;
};

// Virtual key to keyboard usage, except the letters and the function keys,
// which run in order and are filled in below.
constexpr UsageRow kUsageRows[] = {
    {0x08, 0x2A}, {0x09, 0x2B}, {0x0D, 0x28}, {0x0E, 0x58}, {0x13, 0x48}, {0x14, 0x39},
    {0x1B, 0x29}, {0x20, 0x2C}, {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D}, {0x24, 0x4A},
    {0x25, 0x50}, {0x26, 0x52}, {0x27, 0x4F}, {0x28, 0x51}, {0x2C, 0x46}, {0x2D, 0x49},
    {0x2E, 0x4C}, {0x30, 0x27}, {0x31, 0x1E}, {0x32, 0x1F}, {0x33, 0x20}, {0x34, 0x21},
    {0x35, 0x22}, {0x36, 0x23}, {0x37, 0x24}, {0x38, 0x25}, {0x39, 0x26}, {0x5B, 0xE3},
    {0x5C, 0xE7}, {0x5D, 0x65}, {0x60, 0x62}, {0x61, 0x59}, {0x62, 0x5A}, {0x63, 0x5B},
    {0x64, 0x5C}, {0x65, 0x5D}, {0x66, 0x5E}, {0x67, 0x5F}, {0x68, 0x60}, {0x69, 0x61},
    {0x6A, 0x55}, {0x6B, 0x57}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54}, {0x90, 0x53},
    {0x91, 0x47}, {0xA0, 0xE1}, {0xA1, 0xE5}, {0xA2, 0xE0}, {0xA3, 0xE4}, {0xA4, 0xE2},
    {0xA5, 0xE6}, {0xBA, 0x33}, {0xBB, 0x2E}, {0xBC, 0x36}, {0xBD, 0x2D}, {0xBE, 0x37},
    {0xBF, 0x38}, {0xC0, 0x35}, {0xC1, 0x87}, {0xC2, 0x85}, {0xDB, 0x2F}, {0xDD, 0x30},
    {0xDE, 0x34}, {0xE2, 0x64}, {0xEB, 0x8B}, {0xFF, 0x66},
};
constexpr int kLetters = 26;   // 0x41 'A' .. 0x5A 'Z' -> 0x04 .. 0x1D
constexpr int kFunctionKeys = 24; // 0x70 F1 .. 0x7B F12 -> 0x3A .. 0x45; 0x7C F13 .. 0x87 F24 -> 0x68 .. 0x73
constexpr std::uint8_t kBackslashKey = 0xDC;
static_assert(std::size(kUsageRows) + kLetters + kFunctionKeys + 1 == 121);

constexpr std::uint32_t kBreakScanCode = 0x46;
constexpr std::uint32_t kSysRqScanCode = 0x54;
constexpr int kPauseKey = 0x13;
constexpr int kSnapshotKey = 0x2C;

std::size_t scanIndex(std::uint32_t scanCode, bool extended)
{
    return std::size_t((scanCode << 1) | (extended ? 1u : 0u));
}

int countNonZero(const std::uint8_t *begin, const std::uint8_t *end)
{
    int n = 0;
    for (const std::uint8_t *p = begin; p != end; ++p)
        n += *p != 0 ? 1 : 0;
    return n;
}

} // namespace

WinKeyMap::WinKeyMap(bool layoutFlag)
{
    for (const ScanRow &row : kScanRows)
        m_virtualKeys[scanIndex(row.scanCode, row.extended)] = row.virtualKey;

    for (const UsageRow &row : kUsageRows)
        m_usages[row.virtualKey] = row.usage;
    for (int i = 0; i < kLetters; ++i)
        m_usages[std::size_t(0x41 + i)] = std::uint8_t(0x04 + i);
    for (int i = 0; i < 12; ++i) {
        m_usages[std::size_t(0x70 + i)] = std::uint8_t(0x3A + i);
        m_usages[std::size_t(0x7C + i)] = std::uint8_t(0x68 + i);
    }
    m_usages[kBackslashKey] = layoutFlag ? 0x32 : 0x31;
}

int WinKeyMap::virtualKey(std::uint32_t scanCode, std::uint32_t flags) const
{
    // The hook's scan code field is 32 bits wide; anything beyond a byte is
    // not a key of the map.
    const std::uint32_t sc = scanCode > 0xFF ? 0 : scanCode;
    const bool extended = (flags & kExtendedFlag) != 0;
    // Ctrl+Pause arrives as an extended Scroll Lock scan code.
    if (sc == kBreakScanCode && extended)
        return kPauseKey;
    // Alt+Print Screen arrives as the SysRq scan code.
    if (sc == kSysRqScanCode && (flags & kAltDownFlag) != 0)
        return kSnapshotKey;
    return m_virtualKeys[scanIndex(sc, extended)];
}

int WinKeyMap::usageOfVirtualKey(int virtualKey) const
{
    if (virtualKey <= 0 || virtualKey > 0xFF)
        return 0;
    return m_usages[std::size_t(virtualKey)];
}

int WinKeyMap::usage(std::uint32_t scanCode, std::uint32_t flags) const
{
    return usageOfVirtualKey(virtualKey(scanCode, flags));
}

int WinKeyMap::keyEvent(bool isDown, std::uint32_t scanCode, std::uint32_t flags)
{
    // The SysRq scan code comes only from Print Screen held with Alt. When
    // Alt goes up first, the release arrives without the Alt flag; dropping
    // it would leave Print Screen down for good and swallow its next press.
    if (!isDown && scanCode == kSysRqScanCode)
        flags |= kAltDownFlag;
    const int u = usage(scanCode, flags);
    return m_state.update(u, isDown) ? u : 0;
}

int WinKeyMap::mouseButton(std::uint32_t message, bool *isDown)
{
    int code = 0;
    bool down = false;
    switch (message) {
    case kWmLButtonDown: code = kButtonLeft; down = true; break;
    case kWmLButtonUp: code = kButtonLeft; break;
    case kWmRButtonDown: code = kButtonRight; down = true; break;
    case kWmRButtonUp: code = kButtonRight; break;
    case kWmMButtonDown: code = kButtonMiddle; down = true; break;
    case kWmMButtonUp: code = kButtonMiddle; break;
    default: break;
    }
    if (isDown)
        *isDown = down;
    return code;
}

int WinKeyMap::scanCodeMapSize() const
{
    return countNonZero(m_virtualKeys.data(), m_virtualKeys.data() + m_virtualKeys.size());
}

int WinKeyMap::usageMapSize() const
{
    return countNonZero(m_usages.data(), m_usages.data() + m_usages.size());
}
