// The start order of the program once its window exists: check the device,
// then — only for an answering device or in demo mode — show the window,
// queue the scene's "initUI", post the event whose handling calls "run", and
// announce demo mode through the message relay.
#pragma once

class Widget;

namespace Startup {
inline constexpr const char *kDemoNotice = "===== Demo Mode =====";
// True when the window was shown.
bool run(Widget &window);
} // namespace Startup
