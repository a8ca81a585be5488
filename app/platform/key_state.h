// The last up/down state reported for each keyboard usage. Both the hook and
// the raw-event capture feed every press through it, so a key held down (and
// auto-repeated) reaches the scene as one down and, on release, one up.
#pragma once

#include <array>
#include <cstdint>

class KeyStateTable {
public:
    // True when the state of usage changed and the event is to be reported.
    // Usage 0 means "no key" and is never reported.
    bool update(int usage, bool isDown)
    {
        if (usage <= 0 || usage >= int(m_down.size()))
            return false;
        const std::uint8_t state = isDown ? 1 : 0;
        if (m_down[std::size_t(usage)] == state)
            return false;
        m_down[std::size_t(usage)] = state;
        return true;
    }

    bool isDown(int usage) const
    {
        return usage > 0 && usage < int(m_down.size()) && m_down[std::size_t(usage)] != 0;
    }

    void clear() { m_down.fill(0); }

private:
    std::array<std::uint8_t, 256> m_down{};
};
