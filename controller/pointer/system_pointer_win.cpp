/*
 * Wraps SystemParametersInfoW for mouse speed, wheel lines, double-click time and acceleration,
 * turning each failure into a message with the action name and the GetLastError code. Setters pass
 * SPIF_UPDATEINIFILE | SPIF_SENDCHANGE, and getters pass no flags. Acceleration writes first read
 * the three SPI_GETMOUSE values, so the thresholds are kept.
 */
#include "system_pointer_win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

constexpr UINT kUpdateAndBroadcast = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;

bool call(const char *action, UINT code, UINT number, void *pointer, UINT flags, std::string *error)
{
    if (SystemParametersInfoW(code, number, pointer, flags))
        return true;
    // GetLastError is read right after the failing call, before another API call can overwrite it.
    if (error)
        *error = std::string("SystemParametersInfoW(") + action + ") failed (error "
            + std::to_string(GetLastError()) + ")";
    return false;
}

} // namespace

bool SystemPointer::setMouseSpeed(int speed, std::string *error)
{
    // Windows refuses other speeds; Wine would store them.
    if (speed < 1 || speed > 20) {
        if (error)
            *error = "SystemParametersInfoW(SPI_SETMOUSESPEED) not called: speed " + std::to_string(speed)
                + " is outside 1..20";
        return false;
    }
    // Windows takes the speed in the pointer parameter itself, not behind
    // it; Wine takes it in the integer parameter, which Windows ignores.
    return call("SPI_SETMOUSESPEED", SPI_SETMOUSESPEED, UINT(speed),
                reinterpret_cast<void *>(static_cast<INT_PTR>(speed)), kUpdateAndBroadcast, error);
}

bool SystemPointer::mouseSpeed(int *speed, std::string *error)
{
    // speed must point to a writable int; the system writes the value there.
    return call("SPI_GETMOUSESPEED", SPI_GETMOUSESPEED, 0, speed, 0, error);
}

bool SystemPointer::setWheelScrollLines(int lines, std::string *error)
{
    return call("SPI_SETWHEELSCROLLLINES", SPI_SETWHEELSCROLLLINES, UINT(lines), nullptr,
                kUpdateAndBroadcast, error);
}

bool SystemPointer::wheelScrollLines(int *lines, std::string *error)
{
    // The value is read into a UINT and converted, so *lines is written only on success.
    UINT value = 0;
    const bool ok = call("SPI_GETWHEELSCROLLLINES", SPI_GETWHEELSCROLLLINES, 0, &value, 0, error);
    if (ok)
        *lines = int(value);
    return ok;
}

bool SystemPointer::setDoubleClickTime(int ms, std::string *error)
{
    return call("SPI_SETDOUBLECLICKTIME", SPI_SETDOUBLECLICKTIME, UINT(ms), nullptr,
                kUpdateAndBroadcast, error);
}

int SystemPointer::doubleClickTime()
{
    // Unlike the other getters, this asks GetDoubleClickTime and cannot report a failure.
    return int(GetDoubleClickTime());
}

bool SystemPointer::acceleration(bool *on, std::string *error)
{
    int mouse[3] = {0, 0, 0};
    const bool ok = call("SPI_GETMOUSE", SPI_GETMOUSE, 0, mouse, 0, error);
    if (ok)
        *on = mouse[2] != 0;
    return ok;
}

bool SystemPointer::setAcceleration(bool on, std::string *error)
{
    int mouse[3] = {0, 0, 0};
    if (!call("SPI_GETMOUSE", SPI_GETMOUSE, 0, mouse, 0, error))
        return false;
    // Only the third value changes; the two thresholds from the read are written back unchanged.
    mouse[2] = on ? 1 : 0;
    return call("SPI_SETMOUSE", SPI_SETMOUSE, 0, mouse, kUpdateAndBroadcast, error);
}
