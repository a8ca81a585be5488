#include "pointer_settings.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// Changes are saved in the user's profile and announced to every window.
constexpr UINT kUpdateAndBroadcast = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;

class WinPointerSettings : public PointerSettings
{
public:
    QString backendName() const override { return QStringLiteral("windows"); }

    bool setCursorSpeed(int systemSpeed) override
    {
        // The speed travels in the pointer parameter itself, not behind it.
        return SystemParametersInfoW(SPI_SETMOUSESPEED, 0,
                                     reinterpret_cast<PVOID>(static_cast<INT_PTR>(systemSpeed)),
                                     kUpdateAndBroadcast) != FALSE;
    }

    bool setWheelScrollLines(int lines) override
    {
        return SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, static_cast<UINT>(lines), nullptr,
                                     kUpdateAndBroadcast) != FALSE;
    }

    bool setDoubleClickTime(int ms) override
    {
        return SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, static_cast<UINT>(ms), nullptr,
                                     kUpdateAndBroadcast) != FALSE;
    }

    // SPI_GETMOUSE gives two thresholds and the acceleration; only the third matters.
    bool acceleration(bool *ok) const override
    {
        int mouse[3] = {0, 0, 0};
        const bool read = SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0) != FALSE;
        if (ok)
            *ok = read;
        return read && mouse[2] != 0;
    }

    bool setAcceleration(bool on) override
    {
        int mouse[3] = {0, 0, 0};
        if (!SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0))
            return false;
        mouse[2] = on ? 1 : 0;
        return SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, kUpdateAndBroadcast) != FALSE;
    }
};

} // namespace

std::unique_ptr<PointerSettings> createPointerSettings()
{
    return std::make_unique<WinPointerSettings>();
}
