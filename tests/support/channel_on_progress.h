#pragma once

#include "hid_thread.h"

#include <atomic>
#include <memory>

// A command's wait for the channel, run on the link's progress instead of
// the clock: a poll passes once the exchange in progress has ended, so a
// Set never gives up on a link that a loaded machine only slowed down (its
// transfer sleeps through real-time acknowledge polls and payload pauses).
// A transfer that has not ended after kStuckMs still makes it give up.
inline void pollChannelOnProgress(Hid_Thread &link)
{
    constexpr int kStuckMs = 60000;
    auto stuck = std::make_shared<std::atomic<bool>>(false);
    link.setChannelPause([&link, stuck](int) {
        if (!*stuck)
            *stuck = !link.waitForIdle(kStuckMs);
    });
}
