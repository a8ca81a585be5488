// Linux input (evdev) key codes to USB HID keyboard usages (page 0x07). An X
// server's keycode is the evdev code + 8 on every evdev/libinput setup, so the
// raw-event capture needs no keysym lookup and is independent of the layout.
#pragma once

// Usage of an evdev key code, 0 for keys that have no name in the key-name
// table (and so could never be assigned). layoutFlag sends the backslash key
// to the ISO usage 0x32 instead of 0x31, as on the Windows side.
int evdevKeyToUsage(int code, bool layoutFlag = false);

// X keycode offset of the evdev/libinput drivers.
constexpr int kXKeycodeOffset = 8;
