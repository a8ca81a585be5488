// The pointer settings on Windows: system_pointer_win behind the interface.
#include "pointer_settings.h"
#include "system_pointer_win.h"

namespace {

class WinPointerSettings : public PointerSettings
{
public:
    QString backendName() const override { return QStringLiteral("windows"); }

    // Each setter passes the value on unchanged; range checks such as the 1..20 mouse speed are
    // done in SystemPointer.
    bool setCursorSpeed(int systemSpeed) override { return SystemPointer::setMouseSpeed(systemSpeed); }
    bool setWheelScrollLines(int lines) override { return SystemPointer::setWheelScrollLines(lines); }
    bool setDoubleClickTime(int ms) override { return SystemPointer::setDoubleClickTime(ms); }

    bool acceleration(bool *ok) const override
    {
        bool on = false;
        const bool read = SystemPointer::acceleration(&on);
        if (ok)
            *ok = read;
        // On is reported only when the system call succeeded and the flag was set, so a failed
        // read gives false with *ok false.
        return read && on;
    }

    bool setAcceleration(bool on) override { return SystemPointer::setAcceleration(on); }
};

} // namespace

std::unique_ptr<PointerSettings> createPointerSettings()
{
    // The Windows build has no desktop check and always returns this backend.
    return std::make_unique<WinPointerSettings>();
}
