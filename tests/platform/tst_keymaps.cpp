// Key translation of both capture paths: the Windows hook's scan codes and the
// X server's evdev keycodes must both land on the keyboard usages that the key
// names stand for.
#include "keymap_win.h"
#include "key_names.h"
#ifndef Q_OS_WIN
#include "keymap_evdev.h"
#include <linux/input-event-codes.h>
#endif

#include <QSet>
#include <QtTest>

namespace {

// Shorthands for the flag bits the rows combine: E selects the extended form of a scan code, and
// Alt marks the Alt key as held.
constexpr std::uint32_t E = WinKeyMap::kExtendedFlag;
constexpr std::uint32_t Alt = WinKeyMap::kAltDownFlag;

// Usages that have a display name (mouse buttons aside): a captured key
// is shown and stored by its name.
QSet<int> namedKeyUsages()
{
    // Key-name entries at 0xF0 and above are left out; the hook rows below give the mouse buttons
    // as 0xF0 to 0xF2.
    QSet<int> usages;
    for (const KeyNames::Entry &entry : KeyNames::entries())
        if (entry.code < 0xF0)
            usages.insert(entry.code);
    return usages;
}

} // namespace

// Checks WinKeyMap's scan-code translation, its press and release tracking and its hook-message
// decoding. On non-Windows builds it also checks the evdev table against the same key names.
class TestKeymaps : public QObject {
    Q_OBJECT
private slots:
    void scanCodes_data();
    void scanCodes();
    void tableSizes();
    void scanCodesGiveNamedKeys();
    void layoutFlag_data();
    void layoutFlag();
    void heldKeyReportedOnce();
    void hookMessages_data();
    void hookMessages();
#ifndef Q_OS_WIN
    void evdevKeys_data();
    void evdevKeys();
    void evdevCoversEveryNamedKey();
#endif
};

void TestKeymaps::scanCodes_data()
{
    // Each row is a scan code, its flags and the expected usage, with 0 meaning no key. Many rows
    // come in pairs where the extended flag splits one scan code into two keys: 0x1C gives Enter
    // without E and keypad Enter with it.
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("usage");

    QTest::newRow("A") << 0x1Eu << 0u << 0x04;
    // Alt alone does not change an ordinary key; among the rows it matters only for 0x54, which
    // gives Print Screen with Alt and nothing without it.
    QTest::newRow("A with Alt held") << 0x1Eu << Alt << 0x04;
    QTest::newRow("0") << 0x0Bu << 0u << 0x27;
    QTest::newRow("Enter") << 0x1Cu << 0u << 0x28;
    QTest::newRow("keypad Enter 1Ce") << 0x1Cu << E << 0x58;
    QTest::newRow("left Ctrl") << 0x1Du << 0u << 0xE0;
    QTest::newRow("right Ctrl 1De") << 0x1Du << E << 0xE4;
    QTest::newRow("left Alt") << 0x38u << 0u << 0xE2;
    QTest::newRow("right Alt 38e") << 0x38u << E << 0xE6;
    QTest::newRow("right Shift 36e") << 0x36u << E << 0xE5;
    QTest::newRow("left Windows 5Be") << 0x5Bu << E << 0xE3;
    QTest::newRow("right Windows 5Ce reports nothing") << 0x5Cu << E << 0;
    QTest::newRow("App 5De") << 0x5Du << E << 0x65;
    QTest::newRow("Print Screen 37e") << 0x37u << E << 0x46;
    QTest::newRow("Alt+Print Screen 54") << 0x54u << Alt << 0x46;
    QTest::newRow("54 without Alt") << 0x54u << 0u << 0;
    QTest::newRow("Break 46e") << 0x46u << E << 0x48;
    // Adding Alt does not change the extended 0x46 either.
    QTest::newRow("Break 46e with Alt") << 0x46u << (E | Alt) << 0x48;
    QTest::newRow("Scroll Lock 46") << 0x46u << 0u << 0x47;
    QTest::newRow("Pause 45") << 0x45u << 0u << 0x48;
    QTest::newRow("Num Lock 45e") << 0x45u << E << 0x53;
    QTest::newRow("keypad * 37") << 0x37u << 0u << 0x55;
    QTest::newRow("keypad / 35e") << 0x35u << E << 0x54;
    QTest::newRow("slash 35") << 0x35u << 0u << 0x38;
    QTest::newRow("keypad 8") << 0x48u << 0u << 0x60;
    QTest::newRow("Up 48e") << 0x48u << E << 0x52;
    QTest::newRow("Delete 53e") << 0x53u << E << 0x4C;
    QTest::newRow("keypad . 53") << 0x53u << 0u << 0x63;
    QTest::newRow("F1") << 0x3Bu << 0u << 0x3A;
    QTest::newRow("F11 57") << 0x57u << 0u << 0x44;
    QTest::newRow("F12 58") << 0x58u << 0u << 0x45;
    QTest::newRow("ISO key 56") << 0x56u << 0u << 0x64;
    QTest::newRow("6E is F23") << 0x6Eu << 0u << 0x72;
    QTest::newRow("grave 29") << 0x29u << 0u << 0x35;
    QTest::newRow("unmapped 60") << 0x60u << 0u << 0;
    // E on a code that has no extended row gives no key rather than falling back to the plain one.
    QTest::newRow("extended A has no row") << 0x1Eu << E << 0;
    // Codes above 0xFF give 0 instead of being truncated to a byte.
    QTest::newRow("scan code beyond a byte") << 0x11Eu << 0u << 0;
}

void TestKeymaps::scanCodes()
{
    QFETCH(uint, scanCode);
    QFETCH(uint, flags);
    QFETCH(int, usage);

    // A fresh map for each row, so the press below is never taken for an auto-repeat of an earlier
    // row.
    WinKeyMap map;
    QCOMPARE(map.usage(scanCode, flags), usage);
    // Through the hook path: the press and the release both report it.
    QCOMPARE(map.keyEvent(true, scanCode, flags), usage);
    QCOMPARE(map.keyEvent(false, scanCode, flags), usage);
}

void TestKeymaps::tableSizes()
{
    WinKeyMap map;
    // Pins both table sizes, so a row added to or dropped from either table fails here.
    QCOMPARE(map.scanCodeMapSize(), 105);
    QCOMPARE(map.usageMapSize(), 121);
}

void TestKeymaps::scanCodesGiveNamedKeys()
{
    const QSet<int> named = namedKeyUsages();
    // Guards against an empty name table, which would let the loop below pass without checking
    // anything.
    QVERIFY(named.size() > 100);
    // The program runs with the layout flag clear; set, it gives the ISO
    // usage 0x32, which has no name.
    const WinKeyMap map;
    // All 256 byte scan codes under all four flag combinations, 1024 lookups in all: each must
    // give no key or a usage that has a name.
    for (std::uint32_t sc = 0; sc <= 0xFF; ++sc) {
        for (std::uint32_t flags : {0u, E, Alt, E | Alt}) {
            const int usage = map.usage(sc, flags);
            QVERIFY2(usage == 0 || named.contains(usage),
                     qPrintable(QStringLiteral("scan code 0x%1 flags %2 gives unnamed usage 0x%3")
                                    .arg(sc, 0, 16).arg(flags).arg(usage, 0, 16)));
        }
    }
}

void TestKeymaps::layoutFlag_data()
{
    QTest::addColumn<bool>("layoutFlag");
    QTest::addColumn<int>("usage");
    // The flag moves only the backslash key's usage, to 0x31 when clear and 0x32 when set.
    QTest::newRow("clear") << false << 0x31;
    QTest::newRow("set") << true << 0x32;
}

void TestKeymaps::layoutFlag()
{
    QFETCH(bool, layoutFlag);
    QFETCH(int, usage);

    WinKeyMap map(layoutFlag);
    // Scan code 0x2B maps to virtual key 0xDC whatever the flag; only that virtual key's usage
    // follows the flag, and keyEvent goes through the same lookup.
    QCOMPARE(map.virtualKey(0x2B, 0), 0xDC);
    QCOMPARE(map.usageOfVirtualKey(0xDC), usage);
    QCOMPARE(map.keyEvent(true, 0x2B, 0), usage);
    // Only the backslash key moves.
    QCOMPARE(map.usageOfVirtualKey(0xDD), 0x30);
    QCOMPARE(map.usageOfVirtualKey(0xE2), 0x64);

#ifndef Q_OS_WIN
    // The evdev path takes the same flag and must agree with the Windows one.
    QCOMPARE(evdevKeyToUsage(KEY_BACKSLASH, layoutFlag), usage);
    QCOMPARE(evdevKeyToUsage(KEY_102ND, layoutFlag), 0x64);
#endif
}

void TestKeymaps::heldKeyReportedOnce()
{
    WinKeyMap map;
    // Auto-repeat sends key-downs for as long as the key is held.
    QCOMPARE(map.keyEvent(true, 0x1E, 0), 0x04);
    // Repeated presses of a held key report 0 until it is released.
    QCOMPARE(map.keyEvent(true, 0x1E, 0), 0);
    QCOMPARE(map.keyEvent(true, 0x1E, 0), 0);
    // Another key while A is held is its own business.
    QCOMPARE(map.keyEvent(true, 0x30, 0), 0x05);
    QCOMPARE(map.keyEvent(false, 0x30, 0), 0x05);
    // The first release reports the usage; a second release, with the key already up, reports 0.
    QCOMPARE(map.keyEvent(false, 0x1E, 0), 0x04);
    QCOMPARE(map.keyEvent(false, 0x1E, 0), 0);
    // A release whose press was never seen reports nothing.
    QCOMPARE(map.keyEvent(false, 0x2C, 0), 0);
    // And the next press is reported again.
    QCOMPARE(map.keyEvent(true, 0x1E, 0), 0x04);

    // Left and right Ctrl are separate usages with separate states.
    QCOMPARE(map.keyEvent(true, 0x1D, 0), 0xE0);
    // Extended 0x1D is right Ctrl, tracked on its own, so it reports even though left Ctrl is
    // down.
    QCOMPARE(map.keyEvent(true, 0x1D, E), 0xE4);
    QCOMPARE(map.keyEvent(false, 0x1D, 0), 0xE0);
    // Releasing left Ctrl left right Ctrl held, so this repeated press reports 0.
    QCOMPARE(map.keyEvent(true, 0x1D, E), 0);
}

void TestKeymaps::hookMessages_data()
{
    QTest::addColumn<uint>("message");
    QTest::addColumn<bool>("keyDown");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("buttonDown");

    // Key messages give no button. Among mouse messages, only left, right and middle press and
    // release map to a button; move, double click, wheel and the extra-button message give 0.
    QTest::newRow("WM_KEYDOWN") << 0x0100u << true << 0 << false;
    QTest::newRow("WM_KEYUP") << 0x0101u << false << 0 << false;
    QTest::newRow("WM_SYSKEYDOWN") << 0x0104u << true << 0 << false;
    QTest::newRow("WM_SYSKEYUP") << 0x0105u << false << 0 << false;
    QTest::newRow("WM_LBUTTONDOWN") << 0x0201u << false << 0xF0 << true;
    QTest::newRow("WM_LBUTTONUP") << 0x0202u << false << 0xF0 << false;
    QTest::newRow("WM_RBUTTONDOWN") << 0x0204u << false << 0xF1 << true;
    QTest::newRow("WM_RBUTTONUP") << 0x0205u << false << 0xF1 << false;
    QTest::newRow("WM_MBUTTONDOWN") << 0x0207u << false << 0xF2 << true;
    QTest::newRow("WM_MBUTTONUP") << 0x0208u << false << 0xF2 << false;
    QTest::newRow("WM_MOUSEMOVE") << 0x0200u << false << 0 << false;
    QTest::newRow("WM_LBUTTONDBLCLK") << 0x0203u << false << 0 << false;
    QTest::newRow("WM_MOUSEWHEEL") << 0x020Au << false << 0 << false;
    QTest::newRow("WM_XBUTTONDOWN") << 0x020Bu << false << 0 << false;
    QTest::newRow("WM_MOUSEHWHEEL") << 0x020Eu << false << 0 << false;
}

void TestKeymaps::hookMessages()
{
    QFETCH(uint, message);
    QFETCH(bool, keyDown);
    QFETCH(int, button);
    QFETCH(bool, buttonDown);

    QCOMPARE(WinKeyMap::isKeyDownMessage(message), keyDown);
    // Seeded with the opposite of the expected state, so the later comparison proves mouseButton
    // wrote it rather than left it unchanged.
    bool isDown = !buttonDown;
    QCOMPARE(WinKeyMap::mouseButton(message, &isDown), button);
    // The down state is checked only for messages that give a button.
    if (button != 0)
        QCOMPARE(isDown, buttonDown);
}

#ifndef Q_OS_WIN
void TestKeymaps::evdevKeys_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("usage");

    // Each row is an evdev key code and its expected usage. Keys without a name, KEY_RESERVED,
    // negative codes and codes beyond any key must give 0.
    QTest::newRow("A") << KEY_A << 0x04;
    QTest::newRow("Z") << KEY_Z << 0x1D;
    QTest::newRow("1") << KEY_1 << 0x1E;
    QTest::newRow("0") << KEY_0 << 0x27;
    QTest::newRow("Enter") << KEY_ENTER << 0x28;
    QTest::newRow("keypad Enter") << KEY_KPENTER << 0x58;
    QTest::newRow("right Ctrl") << KEY_RIGHTCTRL << 0xE4;
    QTest::newRow("right Alt") << KEY_RIGHTALT << 0xE6;
    QTest::newRow("right Meta") << KEY_RIGHTMETA << 0xE7;
    QTest::newRow("Print") << KEY_SYSRQ << 0x46;
    QTest::newRow("Scroll Lock") << KEY_SCROLLLOCK << 0x47;
    QTest::newRow("Pause") << KEY_PAUSE << 0x48;
    QTest::newRow("Right") << KEY_RIGHT << 0x4F;
    QTest::newRow("Up") << KEY_UP << 0x52;
    QTest::newRow("keypad 7") << KEY_KP7 << 0x5F;
    QTest::newRow("keypad =") << KEY_KPEQUAL << 0x67;
    QTest::newRow("App") << KEY_COMPOSE << 0x65;
    QTest::newRow("Power") << KEY_POWER << 0x66;
    QTest::newRow("F12") << KEY_F12 << 0x45;
    QTest::newRow("F13") << KEY_F13 << 0x68;
    QTest::newRow("F24") << KEY_F24 << 0x73;
    QTest::newRow("keypad comma") << KEY_KPCOMMA << 0x85;
    QTest::newRow("Int'l 1") << KEY_RO << 0x87;
    QTest::newRow("Int'l 2") << KEY_KATAKANAHIRAGANA << 0x88;
    QTest::newRow("Int'l 3") << KEY_YEN << 0x89;
    QTest::newRow("Int'l 4") << KEY_HENKAN << 0x8A;
    QTest::newRow("Int'l 5") << KEY_MUHENKAN << 0x8B;
    QTest::newRow("Lang 1") << KEY_HANGEUL << 0x90;
    QTest::newRow("Lang 2") << KEY_HANJA << 0x91;
    QTest::newRow("no name: Mute") << KEY_MUTE << 0;
    QTest::newRow("no name: reserved") << KEY_RESERVED << 0;
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("beyond any key") << 100000 << 0;
}

void TestKeymaps::evdevKeys()
{
    QFETCH(int, code);
    QFETCH(int, usage);
    QCOMPARE(evdevKeyToUsage(code), usage);
}

void TestKeymaps::evdevCoversEveryNamedKey()
{
    // X keycodes run 8..255: evdev 0..247.
    const QSet<int> named = namedKeyUsages();
    QSet<int> produced;
    // Covers every evdev code an X keycode can carry. Each nonzero usage must have a name and come
    // from one code only, and the set difference after the loop must be empty, so each named key
    // is reachable exactly once.
    for (int code = 0; code <= 247; ++code) {
        const int usage = evdevKeyToUsage(code);
        if (usage == 0)
            continue;
        QVERIFY2(named.contains(usage), qPrintable(QStringLiteral("evdev %1 gives unnamed usage 0x%2")
                                                       .arg(code).arg(usage, 0, 16)));
        QVERIFY2(!produced.contains(usage), qPrintable(QStringLiteral("usage 0x%1 twice").arg(usage, 0, 16)));
        produced.insert(usage);
    }
    const QSet<int> missing = named - produced;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 named keys unreachable").arg(missing.size())));
}
#endif

// QTEST_APPLESS_MAIN creates no application object; the key maps are used without one.
QTEST_APPLESS_MAIN(TestKeymaps)
#include "tst_keymaps.moc"
